/*
 * Tests ElementEventCallback, which turns an engine event group and its parameter block into a
 * call on an ElementEventSink, and also tests NamedBehavior sinks attached to page elements.
 * RecordingSink writes each call it gets as a line of text, so a test can compare the whole
 * sequence against one vector. The direct tests call the callback with hand-built blocks. The page
 * test loads HTML whose style names a behavior, then drives it with mouse and key input and checks
 * what arrives, from attach to detach.
 */
#include "behaviors/element_event_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviors/named_behavior.h"
#include "behaviors/notification_sink.h"
#include "html/layout_fixture.h"

namespace kestrune::behaviors {
namespace {

namespace ev = html::events;
using html::HELEMENT;

// Writes down every "on" call with its arguments, and answers `answer`.
class RecordingSink : public ElementEventSink {
 public:
  // Subscribes to every group unless given a narrower mask.
  explicit RecordingSink(unsigned subscription = ev::kHandleAll) : ElementEventSink(subscription) {}

  bool OnMouse(HELEMENT, HELEMENT target, unsigned type, int x, int y, unsigned buttons,
               unsigned keys) override {
    return Note("mouse", target, {type, x, y, buttons, keys});
  }
  bool OnKey(HELEMENT, HELEMENT target, unsigned type, unsigned code, unsigned keys) override {
    return Note("key", target, {type, code, keys});
  }
  bool OnFocus(HELEMENT, HELEMENT target, unsigned type) override {
    return Note("focus", target, {type});
  }
  bool OnTimer(HELEMENT) override { return Note("timer", nullptr, {}); }
  bool OnDraw(HELEMENT, unsigned layer, void* canvas, const html::Rect& area) override {
    // The canvas pointer goes where Note takes an element, so the line shows @target only when the
    // block's canvas arrived unchanged.
    return Note("draw", static_cast<HELEMENT>(canvas),
                {layer, area.left, area.top, area.right, area.bottom});
  }
  void OnSize(HELEMENT) override { Note("size", nullptr, {}); }
  bool OnMethodCall(HELEMENT, unsigned id, ev::MethodParams& params) override {
    // Records 1 when the sink receives the very block the test built.
    return Note("method", nullptr, {id, &params == method});
  }
  bool OnEvent(HELEMENT, HELEMENT target, unsigned code, std::uintptr_t reason) override {
    return Note("event", target, {code, static_cast<long long>(reason)});
  }
  bool OnDataArrived(HELEMENT, HELEMENT initiator, const unsigned char* data, unsigned size,
                     unsigned type) override {
    // Only the first data byte is recorded, along with the size and type.
    return Note("data", initiator, {data[0], size, type});
  }
  bool OnScroll(HELEMENT, HELEMENT target, unsigned command, int position, bool vertical) override {
    return Note("scroll", target, {command, position, vertical});
  }

  // Builds one line from the call's name, then @target or @other when an element is given, then
  // each value. It returns `answer`, so a test decides what the sink reports.
  bool Note(const char* what, HELEMENT element, std::vector<long long> values) {
    std::string line = what;
    if (element) line += element == expected ? " @target" : " @other";
    for (long long v : values) line += " " + std::to_string(v);
    calls.push_back(line);
    return answer;
  }

  std::vector<std::string> calls;
  bool answer = true;
  HELEMENT expected = nullptr;
  // Set by a test to the block it passes, for the identity check in OnMethodCall.
  const ev::MethodParams* method = nullptr;
};

// Passes no element, because these tests need only the tag, group and block.
bool Deliver(void* tag, unsigned group, void* params) {
  return ElementEventCallback(tag, nullptr, group, params);
}

TEST(ElementEventCallbackTest, EachHandleOperationPassesItsBlocksFields) {
  RecordingSink sink;
  int stand;  // an address to stand for the elements and canvases of the blocks
  sink.expected = reinterpret_cast<HELEMENT>(&stand);
  HELEMENT target = sink.expected;

  // The two positions differ, so the recorded 7 9 shows which of them reaches OnMouse.
  ev::MouseParams mouse{ev::kMouseDown, target, {7, 9}, {70, 90}, 1, 2, 0, false, nullptr, 0};
  ev::KeyParams key{ev::kKeyDown, target, 0x41, 1};
  ev::FocusParams focus{ev::kFocusGot, target, true, false};
  ev::ScrollParams scroll{ev::kScrollPos, target, 42, true};
  ev::DrawParams draw{ev::kDrawContent, target, {1, 2, 3, 4}, 0};
  ev::MethodParams method{ev::kScrollBarSetValue};
  sink.method = &method;
  ev::BehaviorEventParams event{ev::kTableRowClick, target, nullptr, 17};
  const unsigned char bytes[] = {0x5A, 0};
  ev::DataArrivedParams data{target, bytes, 2, ev::kDataRaw, 0, nullptr};
  ev::TimerParams timer{0};

  // Every group reports handled here because `answer` is true.
  EXPECT_TRUE(Deliver(&sink, ev::kHandleMouse, &mouse));
  EXPECT_TRUE(Deliver(&sink, ev::kHandleKey, &key));
  EXPECT_TRUE(Deliver(&sink, ev::kHandleFocus, &focus));
  EXPECT_TRUE(Deliver(&sink, ev::kHandleScroll, &scroll));
  EXPECT_TRUE(Deliver(&sink, ev::kHandleDraw, &draw));
  EXPECT_TRUE(Deliver(&sink, ev::kHandleMethodCall, &method));
  EXPECT_TRUE(Deliver(&sink, ev::kHandleBehaviorEvent, &event));
  EXPECT_TRUE(Deliver(&sink, ev::kHandleDataArrived, &data));
  EXPECT_TRUE(Deliver(&sink, ev::kHandleTimer, &timer));
  // One line per delivery, in the same order as the calls above.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{
                            "mouse @target 4 7 9 1 2",  // the position relative to the target
                            "key @target 0 65 1",
                            "focus @target 1",
                            "scroll @target 6 42 1",
                            "draw @target 1 1 2 3 4",
                            "method 7 1",  // the same block
                            "event @target 130 17",
                            "data @target 90 2 5",
                            "timer",
                        }));
}

TEST(ElementEventCallbackTest, TheGroupTableDecidesWhatIsReportedHandled) {
  RecordingSink sink;
  ev::InitializationParams attach{ev::kBehaviorAttach};
  ev::KeyParams key{ev::kKeyDown, nullptr, 13, 0};

  sink.answer = true;
  // The sink is still called, since "size" is the first recorded line, but the callback reports
  // false.
  EXPECT_FALSE(Deliver(&sink, ev::kHandleSize, nullptr)) << "size is never handled";
  // This call and the next two stop before any sink method runs, so none of them adds a line.
  EXPECT_FALSE(Deliver(nullptr, ev::kHandleKey, &key)) << "no tag";
  EXPECT_FALSE(Deliver(&sink, 0x400, &key)) << "a group the engine does not have";
  EXPECT_FALSE(Deliver(&sink, ev::kHandleKey, nullptr)) << "a block missing";
  sink.answer = false;
  // The callback reports handled while the sink answers false, and the attach adds no line to
  // `calls`.
  EXPECT_TRUE(Deliver(&sink, ev::kHandleInitialization, &attach)) << "always handled";
  EXPECT_FALSE(Deliver(&sink, ev::kHandleKey, &key)) << "the on operation's answer";
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"size", "key 0 13 0"}));
}

// Counts the instances alive, and what each one was told.
struct Instance : ElementEventSink {
  // Logs when it is made and destroyed, so the test sees when an element-owned instance goes away.
  explicit Instance(std::vector<std::string>& to) : ElementEventSink(0x10F), log(to) {
    log.push_back("made");
  }
  ~Instance() override { log.push_back("gone"); }
  void Attached(HELEMENT) override { log.push_back("attached"); }
  void Detached(HELEMENT) override { log.push_back("detached"); }
  std::vector<std::string>& log;
};

TEST(ElementEventCallbackTest, AnInstanceOwnedByItsElementGoesAfterItsDetach) {
  std::vector<std::string> log;
  // The pool of ownership moves to the element: the callback destroys the instance while handling
  // its detach, so the test must not delete it.
  ElementEventSink* instance = ElementEventSink::AdoptedByElement(std::make_unique<Instance>(log));
  EXPECT_TRUE(instance->ownedByElement());
  ev::InitializationParams attach{ev::kBehaviorAttach};
  ev::InitializationParams detach{ev::kBehaviorDetach};
  EXPECT_TRUE(Deliver(instance, ev::kHandleInitialization, &attach));
  EXPECT_TRUE(Deliver(instance, ev::kHandleInitialization, &detach));
  // "gone" right after "detached" shows the instance was destroyed during the detach delivery.
  EXPECT_EQ(log, (std::vector<std::string>{"made", "attached", "detached", "gone"}));

  // A shared handler is only told.
  Instance shared(log);
  log.clear();
  EXPECT_FALSE(shared.ownedByElement());
  // No "gone" follows, so the shared instance lives on until the end of this scope.
  EXPECT_TRUE(Deliver(&shared, ev::kHandleInitialization, &detach));
  EXPECT_EQ(log, (std::vector<std::string>{"detached"}));
}

struct RecordingBehavior : NamedBehavior {
  explicit RecordingBehavior(const char* name)
      : NamedBehavior(ev::kHandleMouse | ev::kHandleKey | ev::kHandleFocus, name) {}
  bool OnMouse(HELEMENT element, HELEMENT, unsigned type, int x, int y, unsigned buttons,
               unsigned keys) override {
    // Only mouse-down is recorded, so the press's release leaves no line.
    if (type != ev::kMouseDown) return false;
    seen.push_back(element);
    lines.push_back("mouse " + std::to_string(type) + " " + std::to_string(x) + " " +
                    std::to_string(y) + " " + std::to_string(buttons) + " " + std::to_string(keys));
    return true;
  }
  bool OnKey(HELEMENT element, HELEMENT, unsigned type, unsigned code, unsigned keys) override {
    // Key events in their sinking phase are skipped, which leaves one line per key press.
    if (type & ev::kSinking) return false;
    seen.push_back(element);
    lines.push_back("key " + std::to_string(type) + " " + std::to_string(code) + " " +
                    std::to_string(keys));
    // Reports handled only for Q, which the page test checks through Key's return value.
    return code == 'Q';
  }
  void Attached(HELEMENT element) override { lines.push_back("attached " + Id(element)); }
  void Detached(HELEMENT element) override { lines.push_back("detached " + Id(element)); }
  // Narrows the UTF-16 id to char one unit at a time, and gives an empty string when the attribute
  // is missing.
  static std::string Id(HELEMENT element) {
    std::optional<std::u16string> id;
    html::HTMLayoutGetAttributeByName(element, "id", &id);
    const std::u16string text = id.value_or(u"");
    return std::string(text.begin(), text.end());
  }
  std::vector<std::string> lines;
  std::vector<HELEMENT> seen;
};

// A page whose elements get the behaviors of the registry through the window's notifications,
// driven by input as a user gives it.
class SinkOnPageTest : public html::test::LayoutTest {
 protected:
  // The window's notifications go to NotificationSink, so the behavior named in the page's style
  // reaches the box element.
  SinkOnPageTest() { html::HTMLayoutSetCallback(window_, &NotificationCallback, &notifications_); }
  NotificationSink notifications_;
  // Outlives the window, which detaches it as it closes.
  RecordingBehavior behavior{"test-recording"};
};

TEST_F(SinkOnPageTest, InputReachesTheBehaviorWithTheFieldsOfTheEngine) {
  Load(
      "<style>#box { behavior: test-recording; margin-left: 100px; width: 200px; height: 50px; "
      "}</style><body><div id=box>text</div><p id=other>other</p></body>");
  const html::Rect box = Box("#box");
  // The press lands 30 and 10 pixels inside the box, which the behavior receives as 30 10,
  // relative to the element.
  Press(box.left + 30, box.top + 10);
  // Shift shows up as keys 2 in the recorded line.
  EXPECT_TRUE(Key(ev::kKeyDown, 'Q', ev::kShiftKeyPressed)) << "the behavior's answer";
  EXPECT_FALSE(Key(ev::kKeyDown, 'R'));
  // Every recorded call reached the box element, not the paragraph.
  for (HELEMENT seen : behavior.seen) EXPECT_EQ(Id(seen), u"box");
  // Deleting the element detaches the behavior, which produces the last expected line.
  html::HTMLayoutDeleteElement(Find("#box"));
  EXPECT_EQ(behavior.lines, (std::vector<std::string>{"attached box", "mouse 4 30 10 1 0",
                                                      "key 0 81 2", "key 0 82 0", "detached box"}));
}

}  // namespace
}  // namespace kestrune::behaviors

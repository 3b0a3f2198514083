/*
 * A shared gtest fixture and helpers for tests that drive a page in a window on the headless host.
 * PageTest creates a window the size of the program's main window and loads UTF-8 pages. It finds
 * elements by selector and reads their state, text and id. It feeds mouse and key input, pumping
 * the host after each so the resulting work runs before the test checks anything. EventLog is an
 * element handler whose Probes record each event as "name:group:command" and answer handled or not
 * by their sinking and bubbling flags. The PrintTo overloads let gtest print Rect and Point values
 * in failure messages.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "html/api/htmlayout.h"
#include "html/host/headless_host.h"
#include "html/host/window.h"
#include "ui/main_window.h"

namespace kestrune::html {

// Defined in Rect's own namespace so gtest's argument-dependent lookup finds it.
inline void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
inline void PrintTo(const Point& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

}  // namespace kestrune::html

namespace kestrune::html::test {

// The pages under test are the program's, made for its window.
inline constexpr Size kWindowSize{ui::kMainWindowWidth, ui::kMainWindowHeight};
inline constexpr Rect kWholeWindow{0, 0, kWindowSize.width, kWindowSize.height};

// A window on the headless host with a page in it, and the input a user would give.
class PageTest : public ::testing::Test {
 protected:
  // host_ is declared before window_, so it is already constructed when HTMLayoutCreateWindow
  // receives it.
  PageTest() : window_(HTMLayoutCreateWindow(host_)) {}
  // Before the derived fixture's handlers go: the window detaches them as it closes.
  void TearDown() override { HTMLayoutDestroyWindow(window_); }

  void Load(std::string_view utf8) {
    // A failed gtest ASSERT returns only from Load itself, so the test goes on running after the
    // failure is recorded.
    ASSERT_EQ(HTMLayoutLoadHtml(window_, reinterpret_cast<const unsigned char*>(utf8.data()),
                                utf8.size()),
              DomResult::kOk);
  }

  HELEMENT Root() {
    HELEMENT root = nullptr;
    HTMLayoutGetRootElement(window_, &root);
    return root;
  }

  // The search starts at the root unless `under` is given. It returns null when nothing matches,
  // because `found` is written only from the match callback.
  HELEMENT Find(const char* selector, HELEMENT under = nullptr) {
    HELEMENT found = nullptr;
    HTMLayoutSelectElements(
        under ? under : Root(), selector,
        [](HELEMENT e, void* param) {
          *static_cast<HELEMENT*>(param) = e;
          return true;
        },
        &found);
    return found;
  }

  void Mouse(unsigned cmd, HELEMENT target, unsigned keys = 0) {
    events::MouseInput input;
    input.cmd = cmd;
    // The main button is down for every command except release, where no button is pressed.
    input.buttons = cmd == events::kMouseUp ? 0u : unsigned{events::kMainMouseButton};
    input.keys = keys;
    input.target = target;
    HTMLayoutMouseInput(window_, input);
    // Pumped after each input so timers and posted work it caused finish before the next step.
    Pump();
  }

  void Click(HELEMENT target, unsigned keys = 0) {
    Mouse(events::kMouseDown, target, keys);
    Mouse(events::kMouseUp, target, keys);
  }

  bool Key(unsigned cmd, unsigned code, unsigned keys = 0) {
    const bool handled = HTMLayoutKeyInput(window_, {cmd, code, keys});
    Pump();
    return handled;
  }

  void TypeText(std::u16string_view text) {
    // Each UTF-16 unit is sent as its own character key, so a surrogate pair arrives as two keys.
    for (char16_t c : text) Key(events::kKeyChar, c);
  }

  void Pump() { host_.Pump(*window_); }

  unsigned State(HELEMENT e) {
    unsigned state = 0;
    HTMLayoutGetElementState(e, &state);
    return state;
  }

  std::u16string Text(HELEMENT e) {
    std::u16string text;
    HTMLayoutGetElementInnerText16(e, &text);
    return text;
  }

  std::u16string Id(HELEMENT e) {
    std::optional<std::u16string> id;
    if (e) HTMLayoutGetAttributeByName(e, "id", &id);
    // Empty both for a null element and for an element without an id.
    return id.value_or(u"");
  }

  host::HeadlessHost host_{kWindowSize};
  HLWINDOW window_;
};

// A handler that writes down what reaches it, as "name:group:command", and answers as told.
struct EventLog {
  // Held through unique_ptr in `probes`, so the address passed as a handler tag stays valid as the
  // vector grows.
  struct Probe {
    EventLog* log;
    std::string name;
    bool handleSinking = false;
    bool handleBubbling = false;
  };

  // Pulls the command out of whichever parameter struct the group uses; for timers the timer id
  // stands in its place. An unlisted group records 0.
  static bool Proc(void* tag, HELEMENT element, unsigned group, void* params) {
    auto& probe = *static_cast<Probe*>(tag);
    unsigned cmd = 0;
    switch (group) {
      case events::kHandleInitialization:
        cmd = static_cast<events::InitializationParams*>(params)->cmd;
        break;
      case events::kHandleMouse:
        cmd = static_cast<events::MouseParams*>(params)->cmd;
        break;
      case events::kHandleKey:
        cmd = static_cast<events::KeyParams*>(params)->cmd;
        break;
      case events::kHandleFocus:
        cmd = static_cast<events::FocusParams*>(params)->cmd;
        break;
      case events::kHandleScroll:
        cmd = static_cast<events::ScrollParams*>(params)->cmd;
        break;
      case events::kHandleBehaviorEvent: {
        auto& event = *static_cast<events::BehaviorEventParams*>(params);
        cmd = event.cmd;
        probe.log->behaviorEvents.push_back(event);
        break;
      }
      case events::kHandleTimer:
        cmd = static_cast<unsigned>(static_cast<events::TimerParams*>(params)->timerId);
        break;
      default:
        break;
    }
    probe.log->entries.push_back(probe.name + ":" + std::to_string(group) + ":" +
                                 std::to_string(cmd));
    probe.log->elements.push_back(element);
    if (group == events::kHandleFocus)
      probe.log->focusTargets.push_back(static_cast<events::FocusParams*>(params)->target);
    // The kSinking bit in the command tells the sinking pass from the bubbling one.
    const bool sinking = (cmd & events::kSinking) != 0;
    // Initialization events are never reported as handled; any other event is handled only if the
    // probe's flag for its phase is set.
    return group != events::kHandleInitialization &&
           (sinking ? probe.handleSinking : probe.handleBubbling);
  }

  Probe& Make(std::string name) {
    // The probe starts with both flags false, so it records events without handling them until a
    // test sets a flag.
    probes.push_back(std::make_unique<Probe>(Probe{this, std::move(name)}));
    return *probes.back();
  }

  std::vector<std::unique_ptr<Probe>> probes;
  std::vector<std::string> entries;
  std::vector<HELEMENT> elements;
  std::vector<HELEMENT> focusTargets;
  std::vector<events::BehaviorEventParams> behaviorEvents;
};

}  // namespace kestrune::html::test

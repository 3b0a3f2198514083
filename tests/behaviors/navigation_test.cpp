// Access keys, actions, commands and links driven by keys and the mouse on a laid-out page; the
// records commands and links send their window are read back field by field.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>

#include "behaviors/access_keys.h"
#include "behaviors/host_records.h"
#include "library_page.h"

namespace kestrune::behaviors::test {
namespace {

namespace ev = html::events;
namespace dom = html::dom;
using html::HELEMENT;

constexpr unsigned kVkF5 = 0x74;

class NavigationTest : public LibraryPageTest {
 protected:
  void SetUp() override { LoadPage("navigation.html"); }

  // Keeps the low 32 bits of the handle, which is what a 32-bit host finds in a record's element
  // field.
  std::uint32_t Low32(HELEMENT element) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(element));
  }
  const std::vector<html::host::HeadlessHost::HostMessage>& Messages() {
    // These are the messages the behaviors sent their window, in order, as kept by the headless
    // host.
    return host_.hostMessages();
  }
};

TEST(AccessKeyNameTest, NamesKeysAsThePagesWriteThem) {
  // A "^" prefix marks Control and "!" marks no modifier. Shift, a modifier key alone, or a code
  // past the named ones gives the empty string, which names no access key.
  EXPECT_EQ(AccessKeyName('S', ev::kControlKeyPressed), u"^S");
  EXPECT_EQ(AccessKeyName(kVkF5, 0), u"!F5");
  EXPECT_EQ(AccessKeyName(0x87, 0), u"!F24");
  EXPECT_EQ(AccessKeyName(0x60, 0), u"!NUMPAD0");
  EXPECT_EQ(AccessKeyName(0x69, ev::kControlKeyPressed), u"^NUMPAD9");
  EXPECT_EQ(AccessKeyName(0x0D, 0), u"!RETURN");
  EXPECT_EQ(AccessKeyName('7', 0), u"!7");
  EXPECT_EQ(AccessKeyName('S', ev::kShiftKeyPressed), u"") << "Shift gives no name";
  EXPECT_EQ(AccessKeyName(0x12, 0), u"") << "Alt alone";
  EXPECT_EQ(AccessKeyName(0x88, 0), u"") << "a key without a name";
}

TEST_F(NavigationTest, AccessKeysClickTheElementTheyName) {
  // A matching access key clicks its element and KeyDown returns true. No match, or a hidden
  // target, returns false with no click. Alt combinations arrive as character events and are
  // matched against accesskey-alt.
  EXPECT_TRUE(KeyDown('S', ev::kControlKeyPressed));
  EXPECT_EQ(EventsOf(ev::kButtonClick), (std::vector<Event>{{ev::kButtonClick, Id("save"), 2}}))
      << "Control+S clicks ^S";
  events_.clear();
  EXPECT_TRUE(KeyDown(kVkF5));
  ASSERT_EQ(EventsOf(ev::kButtonClick).size(), 1u);
  EXPECT_EQ(EventsOf(ev::kButtonClick)[0].source, Id("refresh")) << "F5 alone clicks !F5";
  events_.clear();
  EXPECT_FALSE(KeyDown('S', ev::kShiftKeyPressed | ev::kControlKeyPressed));
  EXPECT_FALSE(KeyDown('S'));
  EXPECT_FALSE(KeyDown(0x75)) << "F6 names a hidden button, which is passed over";
  EXPECT_TRUE(EventsOf(ev::kButtonClick).empty());
  EXPECT_TRUE(Key(ev::kKeyChar, 'x', ev::kAltKeyPressed));
  ASSERT_EQ(EventsOf(ev::kButtonClick).size(), 1u);
  EXPECT_EQ(EventsOf(ev::kButtonClick)[0].source, Id("alt")) << "Alt+x clicks accesskey-alt x";
  events_.clear();
  EXPECT_FALSE(Key(ev::kKeyChar, '\'', ev::kAltKeyPressed));
  EXPECT_FALSE(Key(ev::kKeyChar, 'x')) << "a character without Alt";
  EXPECT_TRUE(EventsOf(ev::kButtonClick).empty());
}

TEST_F(NavigationTest, AnAlertActionShowsItsTextCaptionedAlert) {
  // Only hello's action shows an alert, with text Hello and caption alert!. plain's differently
  // cased prefix is not an alert action, so its click goes on to the window.
  ClickAt(Id("hello"));
  ClickAt(Id("plain"));
  EXPECT_EQ(desktop_.alerts,
            (std::vector<std::pair<std::u16string, std::u16string>>{{u"Hello", u"alert!"}}))
      << "\"Alert:\" is not \"alert:\"";
  EXPECT_EQ(EventsOf(ev::kButtonClick).size(), 1u) << "the alert took its click";
}

TEST_F(NavigationTest, ACommandReleasedInsideSendsItsRecordField) {
  HELEMENT command = Id("cmd");
  ClickAt(command);
  ASSERT_EQ(Messages().size(), 1u);
  const auto& message = Messages()[0];
  // A command sends one message with wParam 1 and a 4112-byte record. Its fields are the window
  // handle and control id set by the fixture's SetNativeIds, notification code 1, the id as up to
  // 2048 UTF-16 units from offset 12 (12 + 4096 = 4108), and the element field in the last 4
  // bytes. "cmd" takes 6 bytes, so zeros run from 18 to 4108.
  EXPECT_EQ(message.message, 0x464u);
  EXPECT_EQ(message.wParam, 1u);
  const auto& record = message.record;
  ASSERT_EQ(record.size(), 4112u);
  EXPECT_EQ(Word(record, 0), 0x00C0FFEEu) << "window handle";
  EXPECT_EQ(Word(record, 4), 0x65u) << "dialog control id";
  EXPECT_EQ(Word(record, 8), 1u) << "notification code";
  EXPECT_EQ(WideText(record, 12, 2048), u"cmd");
  EXPECT_TRUE(Zero(record, 12 + 6, 4108)) << "the id field is zero-padded";
  EXPECT_EQ(ElementOfRecordField(Word(record, 4108)).get(), command) << "the element";
  // Once released, the command drops the current state it carried while pressed.
  EXPECT_EQ(State(command) & dom::kStateCurrent, 0u);
}

// The element field is 32 bits wide: the handle itself where it fits, else a number of the
// program's that finds the element back, and finds nothing once the element is forgotten.
TEST_F(NavigationTest, TheRecordsElementFieldFindsItsElementBackAndNoOther) {
  HELEMENT command = Id("cmd");
  ClickAt(command);
  // Two clicks on one element must give the same field value.
  ClickAt(command);
  ASSERT_EQ(Messages().size(), 2u);
  const std::uint32_t field = Word(Messages()[0].record, 4108);
  EXPECT_NE(field, 0u);
  if constexpr (sizeof(HELEMENT) == 4) {
    EXPECT_EQ(field, Low32(command)) << "the handle, as a 32-bit host reads it";
  }
  EXPECT_EQ(Word(Messages()[1].record, 4108), field) << "one element, one value";
  EXPECT_EQ(ElementOfRecordField(field).get(), command);
  EXPECT_FALSE(ElementOfRecordField(0));

  std::vector<engine::ElementHandle> others;
  std::set<std::uint32_t> values{field};
  std::vector<unsigned char> record(command_record::kSize);
  // Each new element written into a record gets a distinct, non-zero value that finds it. After
  // kRememberedRecordElements newer elements the first command's value finds nothing, while the
  // latest one is still found.
  for (std::size_t i = 0; i < kRememberedRecordElements; ++i) {
    others.push_back(engine::CreateElement("div", u""));
    WriteRecordElement(record.data(), command_record::kElement, others.back());
    values.insert(Word(record, command_record::kElement));
    EXPECT_EQ(ElementOfRecordField(Word(record, command_record::kElement)), others.back());
  }
  EXPECT_EQ(values.size(), kRememberedRecordElements + 1) << "no value names two elements";
  EXPECT_FALSE(values.count(0));
  EXPECT_FALSE(ElementOfRecordField(field)) << "forgotten after as many other elements";
  EXPECT_EQ(ElementOfRecordField(Word(record, command_record::kElement)), others.back());
}

TEST_F(NavigationTest, ACommandReleasedOutsideOrWithoutIdSendsNothing) {
  HELEMENT command = Id("cmd");
  // The press sets current. Releasing 200 pixels below the command clears it and sends nothing. A
  // command without an id sends nothing even when released inside it.
  Input(ev::kMouseDown, Centre(command), ev::kMainMouseButton, 0);
  EXPECT_EQ(State(command) & dom::kStateCurrent, dom::kStateCurrent) << "pressed";
  Input(ev::kMouseMove, {Centre(command).x, Centre(command).y + 200}, ev::kMainMouseButton, 0);
  Input(ev::kMouseUp, {Centre(command).x, Centre(command).y + 200}, 0, 0);
  EXPECT_EQ(State(command) & dom::kStateCurrent, 0u) << "released outside";
  ClickAt(Find("div.command:not([id])"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NavigationTest, ALongIdIsCutSoItsFieldStillEndsInZero) {
  // 3000 units overflow the 2048-unit field, so the id is cut to 2047 units. The bytes from 12 +
  // 4094 = 4106 up to 4108 stay zero.
  const std::u16string longId(3000, u'q');
  html::HTMLayoutSetAttributeByName(Id("cmd"), "id", longId.c_str());
  ClickAt(Find("div.command"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(WideText(Messages()[0].record, 12, 2048), std::u16string(2047, u'q'));
  EXPECT_TRUE(Zero(Messages()[0].record, 12 + 2 * 2047, 4108));
}

class LinkTest : public NavigationTest {
 protected:
  void SetUp() override {
    std::ifstream file(std::string(KESTRUNE_BEHAVIOR_PAGES) + "/navigation.html");
    const std::string page((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    ASSERT_EQ(
        html::HTMLayoutLoadHtmlEx(window_, reinterpret_cast<const unsigned char*>(page.data()),
                                  page.size(), u"http://pages.test/help/index.html"),
        html::DomResult::kOk);
    Pump();
  }
};

TEST_F(LinkTest, EnteringLeavingAndClickingALinkSendsTheLinkRecordField) {
  HELEMENT link = Id("away");
  Input(ev::kMouseMove, Centre(link), 0, 0);
  Input(ev::kMouseMove, {Centre(link).x, Centre(link).y + 300}, 0, 0);
  ClickAt(link);
  std::vector<std::uint32_t> reasons;
  // Link records have wParam 2 and 8212 bytes: the reason at 12, the URL in 2048 units from 16 to
  // 4112, the target in 2048 units from 4112 to 8208, and the element field at 8208. Entering
  // gives reason 1, leaving gives 2, and activation gives 3. The URL is 37 units long, so zeros
  // start at byte 16 + 74.
  for (const auto& message : Messages()) {
    EXPECT_EQ(message.message, 0x464u);
    EXPECT_EQ(message.wParam, 2u);
    ASSERT_EQ(message.record.size(), 8212u);
    reasons.push_back(Word(message.record, 12));
  }
  // The click enters the link again before pressing it.
  EXPECT_EQ(reasons, (std::vector<std::uint32_t>{1, 2, 1, 3}));
  const auto& record = Messages().back().record;
  EXPECT_EQ(Word(record, 0), 0x00C0FFEEu);
  EXPECT_EQ(Word(record, 4), 0x65u);
  EXPECT_EQ(Word(record, 8), 2u);
  EXPECT_EQ(WideText(record, 16, 2048), u"http://pages.test/help/page2.html?x=1");
  EXPECT_TRUE(Zero(record, 16 + 2 * 37, 4112));
  EXPECT_EQ(WideText(record, 4112, 2048), u"_blank");
  EXPECT_TRUE(Zero(record, 4112 + 2 * 6, 8208));
  EXPECT_EQ(ElementOfRecordField(Word(record, 8208)).get(), link);
  EXPECT_EQ(EventsOf(ev::kHyperlinkClick),
            (std::vector<Event>{{ev::kHyperlinkClick, link, ev::kByMouseClick}}));
  EXPECT_EQ(State(link) & (dom::kStateLink | dom::kStateVisited | dom::kStateCurrent),
            dom::kStateLink | dom::kStateVisited)
      << "a link, visited, no longer pressed";
}

TEST_F(LinkTest, SpaceOrEnterOnAFocusedLinkActivatesIt) {
  HELEMENT link = Id("away");
  html::HTMLayoutSetElementState(link, dom::kStateFocus, 0, true);
  // Activation comes on the key-up of Enter. The key-up of 'A' adds nothing, so there is exactly
  // one record with reason 3, and the click is reported as by key.
  Key(ev::kKeyUp, ev::kVkReturn);
  Key(ev::kKeyUp, 'A');
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Word(Messages()[0].record, 12), 3u);
  EXPECT_EQ(EventsOf(ev::kHyperlinkClick),
            (std::vector<Event>{{ev::kHyperlinkClick, link, ev::kByKeyClick}}));
}

TEST_F(LinkTest, AnAnchorLinkScrollsToItsNameAndSendsNoActivation) {
  HELEMENT link = Id("totop");
  HELEMENT top = Find("[name=top]");
  const int before = Centre(top).y;
  ClickAt(link);
  // Pumps for up to 100 rounds of 20 ms until the anchor's centre moves, since the scroll may
  // complete only over later pumps.
  for (int i = 0; i < 100 && Centre(top).y == before; ++i)
    host_.Pump(*window_, std::chrono::milliseconds(20));
  EXPECT_LT(Centre(top).y, before) << "scrolled up to the anchor";
  for (const auto& message : Messages()) EXPECT_NE(Word(message.record, 12), 3u);
  EXPECT_EQ(EventsOf(ev::kHyperlinkClick).size(), 1u);
}

// Answers every request with a page naming its URL, and writes the URLs down.
struct RecordingHttp : platform::HttpClient {
  platform::HttpResponse Fetch(const platform::HttpRequest& request) override {
    // Fetch takes the lock so that urls is only written under it. Every request succeeds with
    // status 200, and the body's text, "loaded", is what the panel then shows.
    std::lock_guard<std::mutex> lock(mutex);
    urls.push_back(request.url);
    platform::HttpResponse response;
    response.completed = true;
    response.status = 200;
    const std::string body = "<b>loaded</b>";
    response.body.assign(body.begin(), body.end());
    return response;
  }
  std::mutex mutex;
  std::vector<std::u16string> urls;
};

TEST_F(LinkTest, ATargetNamingAnElementLoadsTheLinkThereInsteadOfTellingTheWindow) {
  auto http = std::make_shared<RecordingHttp>();
  window_->SetHttpClient(http);
  // The link's target names the panel element, so the window's HTTP client fetches the link and
  // loads it there. Only part.html is requested, and no activation record with reason 3 is sent.
  ClickAt(Id("inpanel"));
  for (int i = 0; i < 100 && Text(Id("panel")) != u"loaded"; ++i) {
    host_.Pump(*window_, std::chrono::milliseconds(20));
  }
  EXPECT_EQ(http->urls, std::vector<std::u16string>{u"http://pages.test/help/part.html"});
  EXPECT_EQ(Text(Id("panel")), u"loaded");
  for (const auto& message : Messages()) EXPECT_NE(Word(message.record, 12), 3u);
}

TEST_F(LinkTest, ReleasingOnALinkThatWasNotPressedIsNotAClick) {
  HELEMENT link = Id("away");
  // A release with no earlier press on the link does not count as a click.
  Input(ev::kMouseUp, Centre(link), 0, 0);
  EXPECT_TRUE(EventsOf(ev::kHyperlinkClick).empty());
}

}  // namespace
}  // namespace kestrune::behaviors::test

// The list, tree and select behaviors driven by the mouse and keys on a laid-out page.
#include <gtest/gtest.h>

#include "library_page.h"

namespace kestrune::behaviors::test {
namespace {

namespace ev = html::events;
namespace dom = html::dom;
using html::HELEMENT;

constexpr unsigned kCurrent = dom::kStateCurrent;
constexpr unsigned kExpanded = dom::kStateExpanded;
constexpr unsigned kCollapsed = dom::kStateCollapsed;
constexpr unsigned kChecked = dom::kStateChecked;
constexpr unsigned kFocus = dom::kStateFocus;

// The helpers read state back as compact strings, so a single EXPECT_EQ compares a whole list.
class ListsTest : public LibraryPageTest {
 protected:
  void SetUp() override { LoadPage("lists.html"); }

  std::u16string Attr(const char* id, const char* name) {
    std::optional<std::u16string> value;
    html::HTMLayoutGetAttributeByName(Id(id), name, &value);
    // A missing attribute reads as "(none)", which keeps it distinct from an empty one; editable
    // is "" while a list is being edited.
    return value.value_or(u"(none)");
  }
  // The open state of each item of a list: "E" expanded, "C" collapsed, with "*" when current.
  std::string Items(const char* list) {
    // Every item adds a letter and a space, so the string ends with a space. An item neither
    // expanded nor collapsed shows "-". For example, "C C C E* " is four items with the last one
    // open and current.
    std::string shown;
    unsigned count = 0;
    html::HTMLayoutGetChildrenCount(Id(list), &count);
    for (unsigned i = 0; i < count; ++i) {
      HELEMENT item = nullptr;
      html::HTMLayoutGetNthChild(Id(list), i, &item);
      const unsigned state = State(item);
      shown += (state & kExpanded) ? "E" : (state & kCollapsed) ? "C" : "-";
      if (state & kCurrent) shown += "*";
      shown += " ";
    }
    return shown;
  }
  // Clicks the .caption inside the item; a click on an item's body does not open it.
  void ClickCaption(const char* item) { ClickAt(Find(".caption", Id(item))); }
  // The ids of a list's children, in order.
  std::string Children(const char* list) {
    std::string ids;
    unsigned count = 0;
    html::HTMLayoutGetChildrenCount(Id(list), &count);
    for (unsigned i = 0; i < count; ++i) {
      HELEMENT child = nullptr;
      html::HTMLayoutGetNthChild(Id(list), i, &child);
      // The LayoutTest:: prefix is needed because the fixture's Id(const char*) hides the base
      // overload that returns an element's id. A child without an id shows its tag instead, which
      // is how a new option and the add-new line appear as "option" and "text".
      const std::u16string id = LayoutTest::Id(child);
      std::string tag;
      html::HTMLayoutGetElementType(child, &tag);
      ids += (id.empty() ? tag : std::string(id.begin(), id.end())) + " ";
    }
    return ids;
  }
  // Presses on the left padding of an item, where its check mark is drawn.
  void ClickCheckMark(const char* id) {
    html::Rect box;
    // Uses the border box in view coordinates. The point 4 pixels in from the left edge, at mid
    // height, lies in the left padding where the mark is drawn. ClickAt aims at the centre, which
    // is the text (see o5).
    html::HTMLayoutGetElementLocation(Id(id), &box, ev::kViewRelative | ev::kBorderBox);
    Input(ev::kMouseDown, {box.left + 4, (box.top + box.bottom) / 2}, ev::kMainMouseButton, 0);
    Input(ev::kMouseUp, {box.left + 4, (box.top + box.bottom) / 2}, 0, 0);
  }
  std::string Checks() {
    std::string shown;
    // Lists groups and options in tree order, so a single string compares the whole tri-state
    // tree.
    for (const char* id : {"g1", "o1", "o2", "g2", "o3", "o4", "o5"}) {
      const std::u16string check = Attr(id, "check");
      shown += std::string(id) + "=" + std::string(check.begin(), check.end()) + " ";
    }
    return shown;
  }
};

TEST_F(ListsTest, AnExpandableListOpensItsLastDefaultItemAtStart) {
  EXPECT_EQ(Items("accordion"), "C C C E* ");
}

// The accordion always keeps one item open: a click on the open item's caption leaves it open,
// unlike the folding list.
TEST_F(ListsTest, ClickingACaptionOpensItsItemAndClosesTheOpenOne) {
  ClickCaption("a2");
  EXPECT_EQ(Items("accordion"), "C E* C C ");
  ClickCaption("a2");
  EXPECT_EQ(Items("accordion"), "C E* C C ") << "an open item stays open";
  ClickAt(Find("#a2 > div:not(.caption)"));
  EXPECT_EQ(Items("accordion"), "C E* C C ") << "the open body is not a caption";
  ClickCaption("a3");
  EXPECT_EQ(Items("accordion"), "C C E* C ");
}

TEST_F(ListsTest, UpAndDownOpenTheNeighboursAndStopAtTheEnds) {
  // The focus is set directly so the keys reach the accordion. Each Up opens the previous item. At
  // the last item Down is still handled but changes nothing, while Right is not handled at all.
  html::HTMLayoutSetElementState(Id("accordion"), kFocus, 0, true);
  EXPECT_TRUE(KeyDown(ev::kVkDown));
  EXPECT_EQ(Items("accordion"), "C C C E* ") << "nothing after the last";
  EXPECT_TRUE(KeyDown(ev::kVkUp));
  EXPECT_TRUE(KeyDown(ev::kVkUp));
  EXPECT_EQ(Items("accordion"), "C E* C C ");
  KeyDown(ev::kVkUp);
  KeyDown(ev::kVkUp);
  EXPECT_EQ(Items("accordion"), "E* C C C ");
  EXPECT_FALSE(KeyDown(ev::kVkRight));
}

// A collapsible list may have no item open: a second click closes b1, and b1 still shows as
// current ("C*").
TEST_F(ListsTest, ACollapsibleListClosesItsOpenItemWhichStaysCurrent) {
  EXPECT_EQ(Items("folding"), "C C ");
  ClickCaption("b1");
  EXPECT_EQ(Items("folding"), "E* C ");
  ClickCaption("b1");
  EXPECT_EQ(Items("folding"), "C* C ");
  ClickCaption("b1");
  EXPECT_EQ(Items("folding"), "E* C ");
  ClickCaption("b2");
  EXPECT_EQ(Items("folding"), "C E* ");
}

// Only clicks on the .icon toggle byicon's state attribute between "open" and "close". Setting
// "CLOSE" by hand shows that the current value is read without regard to case.
TEST_F(ListsTest, OnlyTheIconOpensAndClosesACollapsibleByIcon) {
  ClickAt(Id("label"));
  EXPECT_EQ(Attr("byicon", "state"), u"close");
  ClickAt(Find("#byicon .icon"));
  EXPECT_EQ(Attr("byicon", "state"), u"open");
  ClickAt(Find("#byicon .icon"));
  EXPECT_EQ(Attr("byicon", "state"), u"close");
  html::HTMLayoutSetAttributeByName(Id("byicon"), "state", u"CLOSE");
  ClickAt(Find("#byicon .icon"));
  EXPECT_EQ(Attr("byicon", "state"), u"open") << "compared without regard to case";
}

// The trace shows that g2 sits inside g1: unticking o3 makes both g2 and g1 mixed, and ticking c2
// brings both back to on. o5 stays off through every group change, so it lies outside g1. Ticking
// a group that is fully on turns it and all its options off.
TEST_F(ListsTest, CheckMarksShowMixedGroupsAndTickWholeGroups) {
  EXPECT_EQ(Checks(), "g1=mixed o1=on o2=off g2=on o3=on o4=on o5=off ") << "computed at attach";
  ClickCheckMark("c1");
  EXPECT_EQ(Checks(), "g1=on o1=on o2=on g2=on o3=on o4=on o5=off ")
      << "a mixed group ticked is on throughout";
  ClickCheckMark("o3");
  EXPECT_EQ(Checks(), "g1=mixed o1=on o2=on g2=mixed o3=off o4=on o5=off ");
  ClickCheckMark("c2");
  EXPECT_EQ(Checks(), "g1=on o1=on o2=on g2=on o3=on o4=on o5=off ");
  ClickCheckMark("c1");
  EXPECT_EQ(Checks(), "g1=off o1=off o2=off g2=off o3=off o4=off o5=off ");
  ClickAt(Id("o5"));
  EXPECT_EQ(Attr("o5", "check"), u"off") << "a click on the text is not on the check mark";
}

TEST_F(ListsTest, SpaceTicksTheCurrentItem) {
  // Space works on the current item, o2, while the tree has the focus. Ticking o2 completes g1, so
  // g1 turns on.
  html::HTMLayoutSetElementState(Id("o2"), kCurrent, 0, true);
  html::HTMLayoutSetElementState(Id("tree"), kFocus, 0, true);
  EXPECT_TRUE(KeyDown(ev::kVkSpace));
  EXPECT_EQ(Checks(), "g1=on o1=on o2=on g2=on o3=on o4=on o5=off ");
}

TEST_F(ListsTest, MovingOptionsAndRevokingThemRestoresTheirOrder) {
  // Moving records each option's former position in -srcindex (s1 as "1", s3 as "3"). Revoking
  // puts each option back at that index, so src reads s0 to s4 in order again.
  html::HTMLayoutSetElementState(Id("s1"), kChecked, 0, true);
  html::HTMLayoutSetElementState(Id("s3"), kChecked, 0, true);
  ClickAt(Id("movesel"));
  EXPECT_EQ(Children("src"), "s0 s2 s4 ");
  EXPECT_EQ(Children("dst"), "s1 s3 ");
  EXPECT_EQ(Attr("s1", "-srcindex"), u"1");
  EXPECT_EQ(Attr("s3", "-srcindex"), u"3");
  ClickAt(Id("revokesel"));
  EXPECT_EQ(Children("src"), "s0 s1 s2 s3 s4 ");
  EXPECT_EQ(Children("dst"), "");
}

TEST_F(ListsTest, SelectAllClearAllMoveAllAndRevokeAll) {
  // The all-buttons ignore the checked state: moveall, right after clear, still moves all five
  // options.
  ClickAt(Id("selall"));
  for (const char* id : {"s0", "s1", "s2", "s3", "s4"})
    EXPECT_EQ(State(Id(id)) & kChecked, kChecked);
  ClickAt(Id("clear"));
  for (const char* id : {"s0", "s1", "s2", "s3", "s4"}) EXPECT_EQ(State(Id(id)) & kChecked, 0u);
  ClickAt(Id("moveall"));
  EXPECT_EQ(Children("src"), "");
  EXPECT_EQ(Children("dst"), "s0 s1 s2 s3 s4 ");
  ClickAt(Id("revokeall"));
  EXPECT_EQ(Children("src"), "s0 s1 s2 s3 s4 ");
}

TEST_F(ListsTest, ARevokedOptionWithAHostileIndexLandsAtTheEnd) {
  ClickAt(Id("moveall"));
  // Neither value is refused. The overflowing one is placed at the end of the list and the
  // negative one at its start, so every option still returns to src.
  html::HTMLayoutSetAttributeByName(Id("s0"), "-srcindex", u"99999999999999999999");
  html::HTMLayoutSetAttributeByName(Id("s1"), "-srcindex", u"-3");
  ClickAt(Id("revokeall"));
  // In document order: s0 (past the end of the empty list: its end), s1 (garbage: 0), s2 at 2...
  EXPECT_EQ(Children("src"), "s1 s0 s2 s3 s4 ");
}

TEST_F(ListsTest, AnEditableListAddsItemsButNeverABlankOne) {
  // Starting an edit sets editable to "", turns the button into Save with action save-list, and
  // appends a text line holding the add-new button.
  ClickAt(Id("modify"));
  EXPECT_EQ(Attr("elist", "editable"), u"");
  EXPECT_EQ(Text(Id("modify")), u"Save");
  EXPECT_EQ(Attr("modify", "action"), u"save-list");
  HELEMENT addNew = Find("#elist > text > button[action='add-new']");
  ASSERT_NE(addNew, nullptr);
  EXPECT_EQ(Text(addNew), u"Add new item here...");

  ClickAt(addNew);
  EXPECT_EQ(Children("elist"), "e1 e2 option text ") << "a new item before the add-new line";
  HELEMENT blank = Find("#elist > option:nth-child(3)");
  // A new item holds a single space as a placeholder and takes the focus.
  EXPECT_EQ(Text(blank), u" ");
  EXPECT_EQ(State(blank) & kFocus, kFocus);
  EXPECT_TRUE(KeyDown(ev::kVkReturn));
  // The fake desktop records each beep's argument in beeps.
  EXPECT_EQ(desktop_.beeps, std::vector<unsigned>{0x30}) << "Enter on a blank last item beeps";
  EXPECT_EQ(Children("elist"), "e1 e2 option text ") << "and adds nothing";

  EXPECT_TRUE(KeyDown(ev::kVkUp));
  EXPECT_EQ(State(Id("e2")) & kFocus, kFocus);
  // A blank item lives only while it has the focus: moving up removes it, and nth-child(3) then
  // finds nothing.
  EXPECT_EQ(Children("elist"), "e1 e2 text ") << "the blank item went when it lost the focus";
  EXPECT_EQ(Find("#elist > option:nth-child(3)"), nullptr);

  // Down from the last real item adds a fresh blank item and focuses it, which is the keyboard's
  // counterpart of add-new.
  EXPECT_TRUE(KeyDown(ev::kVkDown));
  EXPECT_EQ(Find("#elist > option:nth-child(3)") != nullptr, true) << "Down after the last adds";
  EXPECT_EQ(State(Find("#elist > option:nth-child(3)")) & kFocus, kFocus);

  EXPECT_TRUE(KeyDown(ev::kVkUp));
  // Saving removes editable entirely (it reads "(none)"), turns the button back into Modify with
  // action edit-list, and drops the add-new line.
  ClickAt(Id("modify"));
  EXPECT_EQ(Attr("elist", "editable"), u"(none)");
  EXPECT_EQ(Text(Id("modify")), u"Modify");
  EXPECT_EQ(Attr("modify", "action"), u"edit-list");
  EXPECT_EQ(Find("#elist > text"), nullptr);
}

// The press on Save takes the focus from a blank new item; were the item to go then, the button
// would move up under the pointer and the release would miss it.
TEST_F(ListsTest, SaveClickedWhileABlankItemHasTheFocusSavesTheListWithoutIt) {
  ClickAt(Id("modify"));
  ClickAt(Find("#elist > text > button[action='add-new']"));
  ASSERT_EQ(Children("elist"), "e1 e2 option text ");
  // One click is made on modify. The list still ends as just e1 e2, so the blank item is removed,
  // but only after the click has reached Save.
  ClickAt(Id("modify"));
  EXPECT_EQ(Attr("elist", "editable"), u"(none)") << "the list is saved";
  EXPECT_EQ(Text(Id("modify")), u"Modify");
  EXPECT_EQ(Children("elist"), "e1 e2 ") << "with no blank item and no add-new line";
}

TEST_F(ListsTest, TheFocusedItemOfAnEditedListTakesWhatIsTyped) {
  HELEMENT e2 = Id("e2");
  html::HTMLayoutSetElementState(e2, kFocus, 0, true);
  // Typing reaches the focused item only while the list is editable, so "x" leaves Pears
  // unchanged.
  TypeText(u"x");
  EXPECT_EQ(Text(e2), u"Pears") << "not while the list is not being edited";

  ClickAt(Id("modify"));
  ClickAt(Find("#elist button[action='add-new']"));
  HELEMENT added = Find("#elist > option:nth-child(3)");
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(State(added) & kFocus, kFocus);
  // The kiwi is a surrogate pair in UTF-16, so a single Backspace removing it whole shows that
  // deletion works by character, not by code unit.
  TypeText(u"Kiwi🥝");
  EXPECT_EQ(Text(added), u"Kiwi🥝") << "the placeholder space is replaced";
  EXPECT_TRUE(Key(ev::kKeyDown, ev::kVkBack));
  EXPECT_EQ(Text(added), u"Kiwi") << "Backspace takes a whole character";
  EXPECT_FALSE(Key(ev::kKeyChar, u'k', ev::kControlKeyPressed)) << "a shortcut is not text";
  EXPECT_EQ(Text(added), u"Kiwi");
  // Five Backspaces are one more than "Kiwi" needs. The extra one leaves the single-space
  // placeholder rather than an empty option.
  for (int i = 0; i < 5; ++i) Key(ev::kKeyDown, ev::kVkBack);
  EXPECT_EQ(Text(added), u" ") << "emptied, it keeps its place";
  EXPECT_TRUE(KeyDown(ev::kVkUp));
  EXPECT_EQ(Children("elist"), "e1 e2 text ") << "and goes with the focus";
  TypeText(u"s");
  EXPECT_EQ(Text(e2), u"Pearss");
}

TEST_F(ListsTest, ADropdownShowsItsPopupWhichAButtonInsideOrTheFocusElsewhereCloses) {
  HELEMENT popup = Id("pop");
  ClickAt(Id("drop"));
  ASSERT_EQ(State(popup) & dom::kStatePopup, dom::kStatePopup);
  EXPECT_EQ(Attr("drop", "popup-shown"), u"(none)") << "only while it opens";
  const html::Rect drop = Box("#drop");
  const html::Rect shown = Box("#pop");
  EXPECT_GE(shown.top, drop.bottom) << "below its anchor";
  ClickAt(Id("pick"));
  EXPECT_EQ(State(popup) & dom::kStatePopup, 0u);
  // EventsOf only holds events that reached the window, so one click here shows that closing the
  // popup did not swallow it. Below, moving the focus outside the popup also closes it.
  EXPECT_EQ(EventsOf(ev::kButtonClick).size(), 1u) << "the click went on after closing";

  ClickAt(Id("drop"));
  ASSERT_EQ(State(popup) & dom::kStatePopup, dom::kStatePopup);
  html::HTMLayoutSetElementState(Id("pick"), kFocus, 0, true);
  html::HTMLayoutSetElementState(Id("elsewhere"), kFocus, 0, true);
  EXPECT_EQ(State(popup) & dom::kStatePopup, 0u);
}

// A menu item takes no focus, so pressing it gives the focus to the popup itself; once hidden
// the popup must hand it back, or the next opening (which clears the popup's focus) would close it
// at once and keys would go to what is not shown.
TEST_F(ListsTest, ADropdownOpensAgainAfterAMenuChoiceAndTheFocusGoesBack) {
  HELEMENT popup = Id("pop");
  // The focus starts on elsewhere so the test can check that it comes back. Three rounds catch a
  // popup that would open only once. The final Enter must reach elsewhere, showing that keys go to
  // a shown element.
  html::HTMLayoutSetElementState(Id("elsewhere"), kFocus, 0, true);
  for (int round = 1; round <= 3; ++round) {
    ClickAt(Id("drop"));
    ASSERT_EQ(State(popup) & dom::kStatePopup, dom::kStatePopup) << "opening " << round;
    ClickAt(Id("choice"));
    EXPECT_EQ(State(popup) & dom::kStatePopup, 0u) << "choice " << round;
    EXPECT_EQ(State(popup) & kFocus, 0u) << "a hidden popup keeps no focus";
    EXPECT_EQ(State(Id("elsewhere")) & kFocus, kFocus) << "the focus is where it was before";
    EXPECT_EQ(EventsOf(ev::kMenuItemClick).size(), static_cast<std::size_t>(round));
  }
  ASSERT_TRUE(KeyDown(ev::kVkReturn));
  ASSERT_EQ(EventsOf(ev::kButtonClick).size(), 1u) << "Enter reaches the focused button again";
  EXPECT_EQ(EventsOf(ev::kButtonClick)[0].source, Id("elsewhere"));
}

}  // namespace
}  // namespace kestrune::behaviors::test

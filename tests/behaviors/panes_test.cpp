// Tabs, splitters and scrollers driven by the mouse and keys on a laid-out page.
#include <gtest/gtest.h>

#include "library_page.h"

namespace kestrune::behaviors::test {
namespace {

namespace ev = html::events;
namespace dom = html::dom;
using html::HELEMENT;

// Bit masks of element state; each check below ands a state with one or two of them and compares,
// so a result of 0u means every masked flag is clear.
constexpr unsigned kCurrent = dom::kStateCurrent;
constexpr unsigned kExpanded = dom::kStateExpanded;
constexpr unsigned kCollapsed = dom::kStateCollapsed;
// The Tab key's virtual-key code; with Control it moves to the next tab and with Control and Shift
// to the one before, as the key test shows.
constexpr unsigned kVkTab = 0x09;

class PanesTest : public LibraryPageTest {
 protected:
  void SetUp() override { LoadPage("panes.html"); }

  // True whenever the selected attribute is present, whatever its value, because only has_value()
  // is checked.
  bool Selected(const char* id) {
    std::optional<std::u16string> value;
    html::HTMLayoutGetAttributeByName(Id(id), "selected", &value);
    return value.has_value();
  }
  // The tab that is current, by id; empty when none or several are.
  std::string CurrentTab() {
    std::string found;
    for (const char* id : {"t1", "t2", "t3", "tx"}) {
      // The first current tab adds its id and each later one adds a plus sign, so t1 and t3 both
      // current give "t1+"; none gives the empty string.
      if (State(Id(id)) & kCurrent) found += found.empty() ? id : "+";
    }
    return found;
  }
  // Measures the content box, leaving out padding and border, so the numbers compare directly with
  // the pane sizes the tests expect.
  int Width(const char* id) {
    html::Rect box;
    html::HTMLayoutGetElementLocation(Id(id), &box, ev::kRootRelative | ev::kContentBox);
    return box.width();
  }
  int Height(const char* id) {
    html::Rect box;
    html::HTMLayoutGetElementLocation(Id(id), &box, ev::kRootRelative | ev::kContentBox);
    return box.height();
  }
  // Presses the main button at the splitter's centre, moves steps times by (dx, dy) with it held,
  // and releases with no button at the last point; Drag(s, 1, 0, 10) ends ten pixels right of
  // where it began.
  void Drag(HELEMENT splitter, int dx, int dy, int steps) {
    html::Point at = Centre(splitter);
    Input(ev::kMouseDown, at, ev::kMainMouseButton, 0);
    for (int i = 0; i < steps; ++i) {
      at = {at.x + dx, at.y + dy};
      Input(ev::kMouseMove, at, ev::kMainMouseButton, 0);
    }
    Input(ev::kMouseUp, at, 0, 0);
  }
};

TEST_F(PanesTest, TheSelectedTabStartsCurrentWithItsPageOpen) {
  EXPECT_EQ(CurrentTab(), "t1");
  // The strip holding the tabs carries the current state too, not only the chosen tab.
  EXPECT_EQ(State(Id("strip")) & kCurrent, kCurrent);
  EXPECT_EQ(State(Id("p1")) & kExpanded, kExpanded);
  EXPECT_EQ(State(Id("p2")) & kExpanded, 0u);
}

TEST_F(PanesTest, ClickingATabOpensItsPageAndClosesTheOld) {
  ClickAt(Id("t2"));
  EXPECT_EQ(CurrentTab(), "t2");
  EXPECT_TRUE(Selected("t2"));
  EXPECT_FALSE(Selected("t1"));
  EXPECT_TRUE(Selected("p2"));
  EXPECT_FALSE(Selected("p1"));
  // Masking both flags checks that each page has exactly one of them: the new page expanded, the
  // old one collapsed.
  EXPECT_EQ(State(Id("p2")) & (kExpanded | kCollapsed), kExpanded);
  EXPECT_EQ(State(Id("p1")) & (kExpanded | kCollapsed), kCollapsed);
  // The expand and collapse notifications name the tabs, not the pages, and are marked
  // synthesized.
  EXPECT_EQ(EventsOf(ev::kElementCollapsed),
            (std::vector<Event>{{ev::kElementCollapsed, Id("t1"), ev::kSynthesized}}));
  EXPECT_EQ(EventsOf(ev::kElementExpanded),
            (std::vector<Event>{{ev::kElementExpanded, Id("t2"), ev::kSynthesized}}));
  EXPECT_GT(Height("p2"), 0) << "the page is shown";

  // Clearing the log leaves only what the two clicks below produce.
  events_.clear();
  ClickAt(Id("t2"));
  ClickAt(Id("tx"));
  EXPECT_EQ(CurrentTab(), "t2") << "the current tab, and a tab without a page, change nothing";
  EXPECT_TRUE(EventsOf(ev::kElementExpanded).empty());
}

TEST_F(PanesTest, KeysMoveAlongTheTabsWithoutWrappingAround) {
  // Focus is set directly rather than by a click, so t1 is still current when the keys start.
  html::HTMLayoutSetElementState(Id("tabs"), dom::kStateFocus, 0, true);
  EXPECT_TRUE(KeyDown(kVkTab, ev::kControlKeyPressed));
  EXPECT_EQ(CurrentTab(), "t2");
  EXPECT_TRUE(KeyDown(ev::kVkRight));
  EXPECT_EQ(CurrentTab(), "t3");
  EXPECT_TRUE(KeyDown(ev::kVkEnd)) << "taken, though the last sibling's page is nowhere";
  EXPECT_EQ(CurrentTab(), "t3");
  EXPECT_TRUE(KeyDown(ev::kVkHome));
  EXPECT_EQ(CurrentTab(), "t1");
  // Control+Shift+Tab and Left both return false on the first tab: there is nothing before it and
  // no wrap to the end.
  EXPECT_FALSE(KeyDown(kVkTab, ev::kControlKeyPressed | ev::kShiftKeyPressed))
      << "nothing before the first";
  EXPECT_FALSE(KeyDown(ev::kVkLeft));
  EXPECT_EQ(CurrentTab(), "t1");
  // With the panel attribute gone, tx no longer counts as a following tab, so t3 is the last and
  // Control+Tab there is not taken; before, End was taken though tx's page was missing.
  html::HTMLayoutSetAttributeByName(Id("tx"), "panel", nullptr);
  // The results are not checked; two steps right from t1 reach t3.
  KeyDown(ev::kVkRight);
  KeyDown(ev::kVkRight);
  EXPECT_EQ(CurrentTab(), "t3");
  EXPECT_FALSE(KeyDown(kVkTab, ev::kControlKeyPressed)) << "Control+Tab on the last tab";
  EXPECT_EQ(CurrentTab(), "t3");
}

TEST_F(PanesTest, AnAccessKeyOnATabChoosesIt) {
  // No focus is set first, unlike the key test above; the access key alone makes t3 current and
  // opens its page.
  EXPECT_TRUE(KeyDown(0x71));  // F2
  EXPECT_EQ(CurrentTab(), "t3");
  EXPECT_EQ(State(Id("p3")) & kExpanded, kExpanded);
}

TEST_F(PanesTest, DraggingASplitterByTenOnePixelMovesResizesTheFixedPaneByTen) {
  ASSERT_EQ(Width("left"), 100);
  // Ten moves of one pixel add 10 to the left pane's width: 100 becomes 110.
  Drag(Id("split"), 1, 0, 10);
  EXPECT_EQ(Width("left"), 110);
  // The right pane gives up what the left gains: 600 - 110 - 6 = 484.
  EXPECT_EQ(Width("right"), 600 - 110 - 6);
  // Four moves of five pixels leftwards take 20 off: 110 becomes 90.
  Drag(Id("split"), -5, 0, 4);
  EXPECT_EQ(Width("left"), 90);
}

TEST_F(PanesTest, AVerticalSplitterResizesTheSmallerPaneBelowIt) {
  ASSERT_EQ(Height("bottom-pane"), 40);
  // Ten one-pixel moves upwards grow the pane below from 40 to 50, while the top pane takes 200 -
  // 50 - 6 = 144.
  Drag(Id("vsplit"), 0, -1, 10);
  EXPECT_EQ(Height("bottom-pane"), 50) << "the pane below is the fixed one; up makes it taller";
  EXPECT_EQ(Height("top-pane"), 200 - 50 - 6);
}

TEST_F(PanesTest, ASplitterDraggedPastZeroLeavesThePaneAsItWas) {
  // One move of 150 pixels left would take the 100 pixel pane to -50; the width stays 100 instead.
  Drag(Id("split"), -150, 0, 1);
  EXPECT_EQ(Width("left"), 100);
}

TEST_F(PanesTest, ASplitterOnlyFollowsTheMainButton) {
  const html::Point at = Centre(Id("split"));
  // The same press, move and release as Drag but with the other button: the 20 pixel move must
  // leave the width at 100.
  Input(ev::kMouseDown, at, ev::kPropMouseButton, 0);
  Input(ev::kMouseMove, {at.x + 20, at.y}, ev::kPropMouseButton, 0);
  Input(ev::kMouseUp, {at.x + 20, at.y}, 0, 0);
  EXPECT_EQ(Width("left"), 100);
}

TEST_F(PanesTest, TheMouseHeightOverAScrollerPicksItsScrollPosition) {
  HELEMENT scroll = Id("scroll");
  html::Rect box;
  html::HTMLayoutGetElementLocation(scroll, &box, ev::kViewRelative | ev::kBorderBox);
  // A move with no button down, 50 pixels below the scroller's top border edge.
  Input(ev::kMouseMove, {box.left + 10, box.top + 50}, 0, 0);
  // The scroll position reaches its target only as the window is pumped, so this waits in 20 ms
  // slices, at most 100 of them, and stops once y is 200.
  for (int i = 0; i < 100 && ScrollPosition("#scroll").y != 200; ++i) {
    host_.Pump(*window_, std::chrono::milliseconds(20));
  }
  // 50 of a 100 pixel view over 500 pixels of content: 50 * (500 - 100) / 100.
  EXPECT_EQ(ScrollPosition("#scroll").y, 200);
  // A move with the main button held, to a height that would give 20 * 400 / 100 = 80, must leave
  // the position at 200.
  Input(ev::kMouseMove, {box.left + 10, box.top + 20}, ev::kMainMouseButton, 0);
  host_.Pump(*window_, std::chrono::milliseconds(100));
  EXPECT_EQ(ScrollPosition("#scroll").y, 200) << "not with a button held";
}

}  // namespace
}  // namespace kestrune::behaviors::test

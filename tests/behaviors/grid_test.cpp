// The grids driven by mouse and keys on laid-out pages: states of rows and posted events.
#include <gtest/gtest.h>

#include "behavior_page.h"
#include "track_rows.h"

namespace kestrune::behaviors::test {
namespace {

namespace ev = html::events;
namespace dom = html::dom;
using html::HELEMENT;

constexpr unsigned kChecked = dom::kStateChecked;
constexpr unsigned kCurrent = dom::kStateCurrent;
constexpr unsigned kAnchor = dom::kStateAnchor;

// The track table: a header row (fixedrows=1) and numbered track rows; row n shows track n.
class TrackTableTest : public BehaviorPageTest {
 protected:
  void SetUp() override {
    LoadPage("track_table.html", TrackRows(rows_), "#TabMusicList");
    table_ = Find("#TabMusicList");
  }
  void MakeSingle() { html::HTMLayoutSetAttributeByName(table_, "multiple", nullptr); }
  void Hide(unsigned row) {
    html::HTMLayoutSetStyleAttribute(Row(table_, row), "display", u"none");
  }
  Posted RowClick(unsigned row, unsigned code = ev::kTableRowClick) {
    return {code, row, Row(table_, row), table_};
  }

  int rows_ = 200;
  HELEMENT table_ = nullptr;
};

TEST_F(TrackTableTest, ASingleGridMakesTheClickedRowCurrentAndNeverChecksOne) {
  MakeSingle();
  ClickAt(Row(table_, 3));
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{3});
  ClickAt(Row(table_, 5));
  DoubleClickAt(Row(table_, 5));
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{5});
  EXPECT_TRUE(RowsWith(table_, kChecked).empty());
  EXPECT_TRUE(RowsWith(table_, kAnchor).empty());
  EXPECT_EQ(posted_, (std::vector<Posted>{RowClick(3), RowClick(5), RowClick(5),
                                          RowClick(5, ev::kTableRowDblClick)}));
}

TEST_F(TrackTableTest, AHeaderClickPostsTheCellsIndexAndLeavesTheRows) {
  ClickAt(Row(table_, 4));
  posted_.clear();
  HELEMENT artist = Find("th:nth-child(4)");
  ClickAt(artist);
  EXPECT_EQ(posted_, (std::vector<Posted>{{ev::kTableHeaderClick, 3, artist, table_}}));
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{4});
  EXPECT_EQ(RowsWith(table_, kChecked), std::vector<unsigned>{4});
}

TEST_F(TrackTableTest, ShiftExtendsFromTheAnchorOverVisibleRowsAndAPlainClickStartsAgain) {
  Hide(4);
  ClickAt(Row(table_, 2));
  ClickAt(Row(table_, 5), ev::kShiftKeyPressed);
  EXPECT_EQ(RowsWith(table_, kChecked), (std::vector<unsigned>{2, 3, 5}));
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{5});
  EXPECT_EQ(RowsWith(table_, kAnchor), std::vector<unsigned>{2});
  // Backwards from the same anchor: the range is replaced, not added to.
  ClickAt(Row(table_, 1), ev::kShiftKeyPressed);
  EXPECT_EQ(RowsWith(table_, kChecked), (std::vector<unsigned>{1, 2}));
  ClickAt(Row(table_, 7));
  EXPECT_EQ(RowsWith(table_, kChecked), std::vector<unsigned>{7});
  EXPECT_EQ(RowsWith(table_, kAnchor), std::vector<unsigned>{7});
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{7});
  EXPECT_EQ(posted_, (std::vector<Posted>{RowClick(2), RowClick(5), RowClick(1), RowClick(7)}));
}

TEST_F(TrackTableTest, AShiftClickWithoutAnAnchorStartsBelowTheHeaderRows) {
  ClickAt(Row(table_, 4), ev::kShiftKeyPressed);
  EXPECT_EQ(RowsWith(table_, kChecked), (std::vector<unsigned>{1, 2, 3, 4}));
}

TEST_F(TrackTableTest, ControlTogglesARowAndMovesTheAnchor) {
  ClickAt(Row(table_, 2));
  ClickAt(Row(table_, 6), ev::kControlKeyPressed);
  EXPECT_EQ(RowsWith(table_, kChecked), (std::vector<unsigned>{2, 6}));
  EXPECT_EQ(RowsWith(table_, kAnchor), std::vector<unsigned>{6});
  ClickAt(Row(table_, 2), ev::kControlKeyPressed);  // off again
  EXPECT_EQ(RowsWith(table_, kChecked), std::vector<unsigned>{6});
  EXPECT_EQ(RowsWith(table_, kAnchor), std::vector<unsigned>{2});
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{2});
  ClickAt(Row(table_, 4), ev::kShiftKeyPressed);  // from the new anchor
  EXPECT_EQ(RowsWith(table_, kChecked), (std::vector<unsigned>{2, 3, 4}));
}

TEST_F(TrackTableTest, ControlAChecksEveryRowHeadersIncludedOnlyInAMultipleGrid) {
  ClickAt(Row(table_, 3));
  posted_.clear();
  EXPECT_FALSE(KeyDown('A')) << "A alone is not the grid's";
  EXPECT_TRUE(KeyDown('A', ev::kControlKeyPressed));
  EXPECT_EQ(RowsWith(table_, kChecked).size(), static_cast<std::size_t>(rows_ + 1));
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{3}) << "no move";
  EXPECT_TRUE(posted_.empty());

  ClickAt(Row(table_, 3));
  MakeSingle();
  EXPECT_FALSE(KeyDown('A', ev::kControlKeyPressed));
  EXPECT_EQ(RowsWith(table_, kChecked), std::vector<unsigned>{3});
}

TEST_F(TrackTableTest, ArrowsHomeAndEndMoveOverVisibleRowsBelowTheHeader) {
  Hide(2);
  Hide(static_cast<unsigned>(rows_));  // the last row
  ClickAt(Row(table_, 1));
  posted_.clear();
  EXPECT_TRUE(KeyDown(ev::kVkDown));
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{3}) << "row 2 is hidden";
  EXPECT_TRUE(KeyDown(ev::kVkDown, ev::kShiftKeyPressed));
  EXPECT_EQ(RowsWith(table_, kChecked), (std::vector<unsigned>{3, 4})) << "a plain move re-anchors";
  EXPECT_TRUE(KeyDown(ev::kVkUp));
  EXPECT_TRUE(KeyDown(ev::kVkUp));
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{1});
  EXPECT_TRUE(KeyDown(ev::kVkUp)) << "handled, though nothing is above";
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{1});
  EXPECT_TRUE(KeyDown(ev::kVkEnd));
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{static_cast<unsigned>(rows_ - 1)});
  EXPECT_TRUE(KeyDown(ev::kVkHome));
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{1});
  EXPECT_FALSE(KeyDown(ev::kVkLeft));
  const unsigned last = static_cast<unsigned>(rows_ - 1);
  EXPECT_EQ(posted_, (std::vector<Posted>{RowClick(3), RowClick(4), RowClick(3), RowClick(1),
                                          RowClick(last), RowClick(1)}));
  // The row moved to is scrolled into view.
  EXPECT_TRUE(KeyDown(ev::kVkEnd));
  EXPECT_GT(ScrollPosition("#TabMusicList").y, 0);
}

// Rows are 20 pixels high below a 20-pixel header, so the row a page key reaches follows from
// the view's height and the table's scroll position.
TEST_F(TrackTableTest, PageDownAndUpMoveByAPageBeyondTheView) {
  html::Rect view{};
  ASSERT_EQ(
      html::HTMLayoutGetElementLocation(table_, &view, ev::kRootRelative | ev::kScrollableArea),
      html::DomResult::kOk);
  const int page = view.height();
  const auto current = [&] {
    const std::vector<unsigned> rows = RowsWith(table_, kCurrent);
    return rows.size() == 1 ? static_cast<int>(rows[0]) : -1;
  };
  // Page Down: the last row whose bottom (20 + 20 n, less the scrolled part) is not below one
  // page under the view's bottom.
  const auto pageDownRow = [&] { return (2 * page + ScrollPosition("#TabMusicList").y - 20) / 20; };
  ClickAt(Row(table_, 1));
  int expected = pageDownRow();
  EXPECT_TRUE(KeyDown(ev::kVkNext));
  EXPECT_EQ(current(), expected);
  EXPECT_EQ(expected, 57) << "a 585-pixel view";
  expected = pageDownRow();
  EXPECT_TRUE(KeyDown(ev::kVkNext, ev::kShiftKeyPressed));
  EXPECT_EQ(current(), expected);
  // The plain Page Down anchored row 57; shift extends from there.
  EXPECT_EQ(RowsWith(table_, kChecked).size(), static_cast<std::size_t>(expected - 57 + 1));
  // Page Up: the first row whose top is not above one page over the view's top.
  const int scrolled = ScrollPosition("#TabMusicList").y;
  expected = (scrolled - page + 19) / 20;
  EXPECT_TRUE(KeyDown(ev::kVkPrior));
  EXPECT_EQ(current(), expected);
  EXPECT_TRUE(KeyDown(ev::kVkPrior));
  EXPECT_TRUE(KeyDown(ev::kVkPrior));
  EXPECT_EQ(current(), 1) << "nothing above: the first row below the header";
  EXPECT_EQ(ScrollPosition("#TabMusicList").y, 0);
  // At the end, Page Down stays on the last row.
  EXPECT_TRUE(KeyDown(ev::kVkEnd));
  EXPECT_TRUE(KeyDown(ev::kVkNext));
  EXPECT_EQ(current(), rows_);
}

// The whole track table of a large device.
class FullTrackTableTest : public TrackTableTest {
 protected:
  FullTrackTableTest() { rows_ = 40000; }
};

TEST_F(FullTrackTableTest, RangesAndControlAReachEveryRow) {
  ClickAt(Row(table_, 1));
  EXPECT_TRUE(KeyDown(ev::kVkEnd, ev::kShiftKeyPressed));
  EXPECT_EQ(RowsWith(table_, kCurrent), std::vector<unsigned>{40000});
  EXPECT_EQ(RowsWith(table_, kChecked).size(), 40000u);
  EXPECT_EQ(Text(Find("tr:current td")), u"40000");
  ClickAt(Row(table_, 39999));  // in view now
  EXPECT_EQ(RowsWith(table_, kChecked), std::vector<unsigned>{39999});
  EXPECT_TRUE(KeyDown('A', ev::kControlKeyPressed));
  EXPECT_EQ(RowsWith(table_, kChecked).size(), 40001u);
  EXPECT_EQ(posted_, (std::vector<Posted>{RowClick(1), RowClick(40000), RowClick(39999)}));
}

}  // namespace
}  // namespace kestrune::behaviors::test

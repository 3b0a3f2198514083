// The sortable grid and the virtual grid with the sample data source, driven by mouse input.
#include <gtest/gtest.h>

#include "behavior_page.h"
#include "behaviors/named_behavior.h"
#include "behaviors/virtual_grid.h"

namespace kestrune::behaviors::test {
namespace {

namespace ev = html::events;
namespace dom = html::dom;
using html::HELEMENT;

TEST(RegisteredBehaviorsTest, AreFoundByTheirExactNamesNewestFirst) {
  // Calling twice must not repeat an entry; the filtered list below would show a duplicate.
  RegisterBehaviors();
  RegisterBehaviors();  // once only
  std::vector<std::string> names;
  // The grids among the 23: the rest of the order is checked with the other behaviors.
  for (const NamedBehavior* b = FirstNamedBehavior(); b; b = b->next()) {
    // The find keeps the three names containing grid; sample-data-source is added by name since it
    // lacks that word.
    if (std::string(b->name()).find("grid") != std::string::npos ||
        std::string(b->name()) == "sample-data-source") {
      names.push_back(b->name());
    }
  }
  // Newest first: the reverse of the order in which these four were registered.
  EXPECT_EQ(names, (std::vector<std::string>{"sample-data-source", "virtual-grid", "sortable-grid",
                                             "grid"}));
  EXPECT_NE(FindNamedBehavior("grid"), FindNamedBehavior("sortable-grid"));
  EXPECT_EQ(FindNamedBehavior("Grid"), nullptr);
  EXPECT_EQ(FindNamedBehavior("Sortable-grid"), nullptr);
  // Shared: one object for every element. Per element: one instance per lookup, owned by the
  // element it is attached to (here: handed back through a detach).
  EXPECT_EQ(FindBehavior("grid", nullptr), FindBehavior("grid", nullptr));
  ElementEventSink* one = FindBehavior("virtual-grid", nullptr);
  ElementEventSink* two = FindBehavior("virtual-grid", nullptr);
  EXPECT_NE(one, two);
  // Each lookup of a per-element name makes a new instance, distinct from the registered entry,
  // which subscribes to 0x10F where the entry shows 0x100.
  EXPECT_NE(one, FindNamedBehavior("virtual-grid"));
  EXPECT_EQ(one->subscription(), 0x10Fu);
  EXPECT_EQ(FindNamedBehavior("virtual-grid")->subscription(), 0x100u);
  EXPECT_EQ(FindNamedBehavior("grid")->subscription(), 0x7u);
  EXPECT_EQ(FindNamedBehavior("sample-data-source")->subscription(), 0x100u);
  // Each instance gets the detach an element would send when it drops the behavior; there is no
  // element, so the handle is null.
  ev::InitializationParams detach{ev::kBehaviorDetach};
  for (ElementEventSink* instance : {one, two})
    ElementEventCallback(instance, nullptr, ev::kHandleInitialization, &detach);
}

// Loads the sortable grid page and keeps the #Sorted table, whose first row is the header.
class SortableGridTest : public BehaviorPageTest {
 protected:
  void SetUp() override {
    LoadPage("sortable_grid.html");
    table_ = Find("#Sorted");
  }
  // The texts of one column, rows in order, header left out.
  std::vector<std::u16string> Column(unsigned column) {
    std::vector<std::u16string> texts;
    unsigned count = 0;
    html::HTMLayoutGetChildrenCount(table_, &count);
    // Index 0 is the header row, so the loop starts at 1; six records give a count of seven.
    for (unsigned i = 1; i < count; ++i) {
      HELEMENT cell = nullptr;
      html::HTMLayoutGetNthChild(Row(table_, i), column, &cell);
      texts.push_back(Text(cell));
    }
    return texts;
  }
  HELEMENT table_ = nullptr;
};

TEST_F(SortableGridTest, AHeaderClickSortsByItsColumnsTextOnceAndChecksTheCell) {
  // Header cells picked by position: title is the first column, artist the second.
  HELEMENT title = Find("th:nth-child(1)");
  HELEMENT artist = Find("th:nth-child(2)");
  ClickAt(title);
  // Ordinal: capital letters before small ones.
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Alpha", u"Bravo", u"Echo", u"alpha",
                                                    u"charlie", u"delta"}));
  EXPECT_EQ(Column(2),
            (std::vector<std::u16string>{u"two", u"four", u"six", u"five", u"three", u"one"}))
      << "whole rows move";
  // The clicked header is marked checked.
  EXPECT_TRUE(State(title) & dom::kStateChecked);

  ClickAt(artist);
  // An empty cell sorts before any text, and capitals come before small letters again.
  EXPECT_EQ(Column(1), (std::vector<std::u16string>{u"", u"Abe", u"Kim", u"Zed", u"bob", u"mia"}));
  // Only one header is checked at a time; the previous one loses the mark.
  EXPECT_FALSE(State(title) & dom::kStateChecked);
  EXPECT_TRUE(State(artist) & dom::kStateChecked);

  // The sorted column clicked again: no sort, no descending order.
  html::HTMLayoutSetElementInnerText16(Find("tr:nth-child(2) td:nth-child(2)"), u"zzz", 3);
  ClickAt(artist);
  EXPECT_EQ(Column(1).front(), u"zzz");
  // Each header click is posted with its column index, header cell and table, the third too
  // although it sorted nothing.
  EXPECT_EQ(posted_, (std::vector<Posted>{{ev::kTableHeaderClick, 0, title, table_},
                                          {ev::kTableHeaderClick, 1, artist, table_},
                                          {ev::kTableHeaderClick, 1, artist, table_}}));
}

TEST_F(SortableGridTest, TheCurrentRowStaysCurrentWhereverTheSortPutsIt) {
  // Clicking the first record's row makes it current before any sort.
  ClickAt(Row(table_, 1));  // "delta"
  ClickAt(Find("th:nth-child(1)"));
  // Sorting by title puts delta last of six, and the current state moved with the row to position
  // 6.
  EXPECT_EQ(RowsWith(table_, dom::kStateCurrent), std::vector<unsigned>{6});
  EXPECT_EQ(Text(Find("tr:current td")), u"delta");
}

// Ten rows below one header row, a supplier of 300 records, a scroll bar.
class VirtualGridTest : public BehaviorPageTest {
 protected:
  // Row 0 of #Records is the header; #Bar is the scroll bar whose value picks the first record
  // shown.
  void SetUp() override {
    LoadPage("virtual_grid.html");
    table_ = Find("#Records");
    bar_ = Find("#Bar");
  }
  // Row 0 is the header, so row r shows record r - 1 plus the bar value: at value 0, Cell(1, 0) is
  // record 0.
  std::u16string Cell(unsigned row, unsigned column) {
    HELEMENT cell = nullptr;
    html::HTMLayoutGetNthChild(Row(table_, row), column, &cell);
    return Text(cell);
  }
  // Asks the bar's behavior for its values; the struct starts zeroed with only the method id set,
  // and the call fills it in.
  ev::ScrollBarValueParams Bar() {
    ev::ScrollBarValueParams value{};
    value.methodId = ev::kScrollBarGetValue;
    html::HTMLayoutCallBehaviorMethod(bar_, &value);
    return value;
  }
  // In view coordinates, the same ones the mouse input below is given in.
  html::Rect BarBox() {
    html::Rect box{};
    html::HTMLayoutGetElementLocation(bar_, &box, ev::kViewRelative | ev::kBorderBox);
    return box;
  }
  HELEMENT table_ = nullptr;
  HELEMENT bar_ = nullptr;
};

TEST_F(VirtualGridTest, TheRowsShowTheFirstRecordsAndTheBarTheirRange) {
  EXPECT_EQ(Cell(0, 0), u"First");
  EXPECT_EQ(Cell(1, 0), u"row 0, col 0");
  EXPECT_EQ(Cell(1, 2), u"row 0, col 2");
  EXPECT_EQ(Cell(10, 1), u"row 9, col 1");
  // The range runs to the 300 records with a page of the ten visible rows and a step of one.
  const ev::ScrollBarValueParams bar = Bar();
  EXPECT_EQ(bar.value, 0);
  EXPECT_EQ(bar.minValue, 0);
  EXPECT_EQ(bar.maxValue, 300);
  EXPECT_EQ(bar.pageValue, 10);
  EXPECT_EQ(bar.stepValue, 1);
}

TEST_F(VirtualGridTest, TheScrollBarPagesStepsAndDragsToTheEndWithoutPassingIt) {
  const html::Rect box = BarBox();
  const int x = (box.left + box.right) / 2;
  // A press on the track below the thumb moves by a page: records 10 to 19 fill the rows and the
  // value becomes 10.
  Input(ev::kMouseDown, {x, box.bottom - 20}, ev::kMainMouseButton, 0);  // the track, below
  Input(ev::kMouseUp, {x, box.bottom - 20}, 0, 0);
  EXPECT_EQ(Cell(1, 0), u"row 10, col 0");
  EXPECT_EQ(Cell(10, 2), u"row 19, col 2");
  EXPECT_EQ(Bar().value, 10);
  // A press on the down arrow steps by one record, and the up arrow below steps back.
  Input(ev::kMouseDown, {x, box.bottom - 4}, ev::kMainMouseButton, 0);  // the arrow down
  Input(ev::kMouseUp, {x, box.bottom - 4}, 0, 0);
  EXPECT_EQ(Cell(1, 0), u"row 11, col 0");
  Input(ev::kMouseDown, {x, box.top + 4}, ev::kMainMouseButton, 0);  // the arrow up
  Input(ev::kMouseUp, {x, box.top + 4}, 0, 0);
  EXPECT_EQ(Cell(1, 0), u"row 10, col 0");

  // The thumb dragged past the bottom: the last ten records, the last one in the last row.
  const int thumb = box.top + 16 + 1 + (box.height() - 32) * 10 / 310;
  Input(ev::kMouseDown, {x, thumb}, ev::kMainMouseButton, 0);
  // The move goes 50 pixels below the bar; the value stops at 300 - 10 = 290, so records 290 to
  // 299 fill the ten rows.
  Input(ev::kMouseMove, {x, box.bottom + 50}, ev::kMainMouseButton, 0);
  Input(ev::kMouseUp, {x, box.bottom + 50}, 0, 0);
  EXPECT_EQ(Cell(1, 0), u"row 290, col 0");
  EXPECT_EQ(Cell(10, 0), u"row 299, col 0");
  EXPECT_EQ(Bar().value, 290);
  // At 290 the down arrow leaves the last row where it is.
  Input(ev::kMouseDown, {x, box.bottom - 4}, ev::kMainMouseButton, 0);  // no further
  Input(ev::kMouseUp, {x, box.bottom - 4}, 0, 0);
  EXPECT_EQ(Cell(10, 0), u"row 299, col 0");
}

TEST_F(VirtualGridTest, ARowClickMakesOneRowCurrentAndPostsItsIndex) {
  // Row 3 shows record 2; the index posted below is the row's place in the table, 3, not the
  // record.
  ClickAt(Row(table_, 3));
  // Shift adds nothing: the click moves the current row to 5 rather than extending a selection.
  ClickAt(Row(table_, 5), ev::kShiftKeyPressed);  // no multiple selection here
  // A double click posts a row click and then a double click for the same row, as the list below
  // shows.
  DoubleClickAt(Row(table_, 5));
  EXPECT_EQ(RowsWith(table_, dom::kStateCurrent), std::vector<unsigned>{5});
  // Clicks in this grid give no row the checked state.
  EXPECT_TRUE(RowsWith(table_, dom::kStateChecked).empty());
  HELEMENT second = Find("th:nth-child(2)");
  // A header click leaves the current row where it is and is posted with its column index, 1.
  ClickAt(second);
  EXPECT_EQ(RowsWith(table_, dom::kStateCurrent), std::vector<unsigned>{5});
  EXPECT_EQ(posted_, (std::vector<Posted>{{ev::kTableRowClick, 3, Row(table_, 3), table_},
                                          {ev::kTableRowClick, 5, Row(table_, 5), table_},
                                          {ev::kTableRowClick, 5, Row(table_, 5), table_},
                                          {ev::kTableRowDblClick, 5, Row(table_, 5), table_},
                                          {ev::kTableHeaderClick, 1, second, table_}}));
}

}  // namespace
}  // namespace kestrune::behaviors::test

/*
 * Shows a large record set through a table with a fixed number of rows. Each virtual-grid element
 * gets its own instance holding the first shown record and the total. Attaching posts an init
 * event; on it, and after each vertical scroll, FillRows sends a rows-data request to the inner
 * table, which a handler such as SampleDataSource answers by filling cells and setting the total.
 * SetScrollBar then mirrors the position on a vscrollbar widget. A click makes one row current and
 * posts a row-click event.
 */
#include "behaviors/virtual_grid.h"

#include <algorithm>
#include <memory>
#include <string>

#include "base/text.h"
#include "behaviors/grid.h"

namespace kestrune::behaviors {

namespace ev = html::events;
namespace dom = html::dom;

namespace {

// The per-element instance takes all of these, while the shared VirtualGrid asks only for behavior
// events.
constexpr unsigned kInstanceEvents = ev::kHandleMouse | ev::kHandleKey | ev::kHandleFocus |
                                     ev::kHandleScroll | ev::kHandleBehaviorEvent;
// The record count SampleDataSource always reports.
constexpr std::uint32_t kSampleRecords = 300;

// One virtual grid element: which record its first row shows, and how many there are.
class VirtualGridInstance : public ElementEventSink {
 public:
  VirtualGridInstance() : ElementEventSink(kInstanceEvents) {}

  void Attached(html::HELEMENT element) override {
    first_ = 0;
    total_ = 0;
    const ElementHandle self(element);
    // The state is reset here, and filling waits for the posted kInitDataView to come back through
    // OnEvent.
    self.Post(ev::kInitDataView, self, 0);
  }

  bool OnEvent(html::HELEMENT element, html::HELEMENT, unsigned code, std::uintptr_t) override {
    if (code != ev::kInitDataView) return false;
    const ElementHandle self(element);
    first_ = 0;
    FillRows(self);
    SetScrollBar(self);
    return true;
  }

  bool OnScroll(html::HELEMENT element, html::HELEMENT, unsigned command, int position,
                bool vertical) override {
    if (!vertical) return false;
    const ElementHandle self(element);
    // Rows available for records: all rows minus the header rows.
    const int visible = VisibleRows(self);
    long long next = first_;
    switch (command) {
      case ev::kScrollHome:
        next = 0;
        break;
      case ev::kScrollEnd:
        // End shows the last full page: 300 records with 20 rows gives first record 280.
        next = static_cast<long long>(total_) - visible;
        break;
      case ev::kScrollStepPlus:
        next = first_ + 1LL;
        break;
      case ev::kScrollStepMinus:
        next = first_ - 1LL;
        break;
      case ev::kScrollPagePlus:
        next = static_cast<long long>(first_) + visible;
        break;
      case ev::kScrollPageMinus:
        next = static_cast<long long>(first_) - visible;
        break;
      case ev::kScrollPos:
        // A position is taken as a record number, the scale SetScrollBar gives the bar.
        next = position;
        break;
      default:
        return false;
    }
    // The last first record leaves the rows full: no row is asked for a record past the end.
    const long long highest = std::max(0LL, static_cast<long long>(total_) - visible);
    // Paging down from 290 with 20 rows asks for 310 and is clamped to 280; with fewer records
    // than rows, highest is 0.
    next = std::clamp(next, 0LL, highest);
    // A scroll that lands where it was is claimed without refilling.
    if (next == first_) return true;
    first_ = static_cast<std::uint32_t>(next);
    FillRows(self);
    SetScrollBar(self);
    return true;
  }

  bool OnMouse(html::HELEMENT element, html::HELEMENT target, unsigned eventType, int, int,
               unsigned buttons, unsigned) override {
    if ((eventType != ev::kMouseDown && eventType != ev::kMouseDClick) ||
        buttons != ev::kMainMouseButton) {
      return false;
    }
    const TableRows rows(InnerTable(ElementHandle(element)));
    const ElementHandle row = ChildOnPath(rows.table(), target);
    // A press outside any row is still claimed.
    if (!row) return true;
    const unsigned index = row.Index();
    if (index < rows.fixedRows()) {
      // A press on a header row goes to the cell under it as a header click, and no row becomes
      // current.
      if (const ElementHandle cell = ChildOnPath(row, target)) PostHeaderClick(rows.table(), cell);
      return true;
    }
    // One current row, never a multiple selection: the rows show records that come and go.
    if (auto old = rows.LastInState(dom::kStateCurrent); old && *old != index)
      rows.Row(*old).SetState(0, dom::kStateCurrent, false);
    row.SetState(dom::kStateCurrent, 0, true);
    row.ScrollToView(false, false);
    // The row is the event's source and its index the reason.
    rows.table().Post(eventType == ev::kMouseDClick ? ev::kTableRowDblClick : ev::kTableRowClick,
                      row, index);
    return true;
  }

 private:
  static ElementHandle InnerTable(const ElementHandle& self) { return self.SelectFirst("table"); }

  static int VisibleRows(const ElementHandle& self) {
    const TableRows rows(InnerTable(self));
    // Clamped at 0 when the table has no more rows than headers.
    return std::max(0, static_cast<int>(rows.count()) - static_cast<int>(rows.fixedRows()));
  }

  void FillRows(const ElementHandle& self) {
    const TableRows rows(InnerTable(self));
    if (!rows.table()) return;
    // The last row is the count minus one; an empty table gives 0 rather than wrapping.
    RowsDataRequest request{total_, first_, rows.fixedRows(),
                            rows.count() == 0 ? 0u : rows.count() - 1};
    // The request's address travels as the event's reason, where SampleDataSource reads it back as
    // a RowsDataRequest.
    rows.table().Send(ev::kRowsDataRequest, rows.table(),
                      reinterpret_cast<std::uintptr_t>(&request));
    // Whatever the handler wrote back becomes the instance's state; values it left alone come back
    // as sent.
    first_ = request.firstRecord;
    total_ = request.total;
    rows.table().Update(true);
  }

  void SetScrollBar(const ElementHandle& self) const {
    const ElementHandle bar = self.SelectFirst("widget[type='vscrollbar']");
    ev::ScrollBarValueParams value{};
    value.methodId = ev::kScrollBarSetValue;
    value.value = static_cast<int>(first_);
    value.minValue = 0;
    // The range runs from 0 to the total with a page of the visible rows, for instance 0 to 300
    // with a page of 20.
    value.maxValue = static_cast<int>(total_);
    value.pageValue = VisibleRows(self);
    value.stepValue = 1;
    bar.CallMethod(value);
  }

  std::uint32_t first_ = 0;
  std::uint32_t total_ = 0;
};

}  // namespace

VirtualGrid::VirtualGrid() : NamedBehavior(ev::kHandleBehaviorEvent, "virtual-grid") {}

ElementEventSink* VirtualGrid::InstanceFor(html::HELEMENT) {
  // A fresh instance per element, so first_ and total_ are never shared between grids.
  return AdoptedByElement(std::make_unique<VirtualGridInstance>());
}

SampleDataSource::SampleDataSource()
    : NamedBehavior(ev::kHandleBehaviorEvent, "sample-data-source") {}

bool SampleDataSource::OnEvent(html::HELEMENT, html::HELEMENT target, unsigned code,
                               std::uintptr_t reason) {
  // Other events, and a zero reason that would be a null request, are declined.
  if (code != ev::kRowsDataRequest || reason == 0) return false;
  auto& request = *reinterpret_cast<RowsDataRequest*>(reason);
  // The total is set whatever was asked, and firstRecord is left as sent.
  request.total = kSampleRecords;
  const ElementHandle table(target);
  const unsigned rowCount = table.ChildCount();
  std::uint32_t record = request.firstRecord;
  // Fills rows firstRow through lastRow inclusive, stopping at the table's end, with consecutive
  // record numbers: firstRow 1 and firstRecord 280 put "row 280, col 0" in row 1's first cell.
  for (std::uint32_t i = request.firstRow; i <= request.lastRow && i < rowCount; ++i, ++record) {
    const ElementHandle row = table.Child(i);
    const unsigned cells = row.ChildCount();
    for (unsigned c = 0; c < cells; ++c) {
      const std::u16string text = u"row " + base::FormatDecimal(static_cast<std::int64_t>(record)) +
                                  u", col " + base::FormatDecimal(static_cast<std::int64_t>(c));
      row.Child(c).SetText(text);
    }
  }
  return true;
}

}  // namespace kestrune::behaviors

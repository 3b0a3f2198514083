#include "behaviors/grid.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/element_ops.h"

namespace kestrune::behaviors {

namespace ev = html::events;
namespace dom = html::dom;

Grid::Grid(const char* name)
    : NamedBehavior(ev::kHandleMouse | ev::kHandleKey | ev::kHandleFocus, name) {}

bool Grid::OnMouse(html::HELEMENT element, html::HELEMENT target, unsigned eventType, int, int,
                   unsigned buttons, unsigned keys) {
  if ((eventType != ev::kMouseDown && eventType != ev::kMouseDClick) ||
      buttons != ev::kMainMouseButton) {
    return false;
  }
  const TableRows rows{ElementHandle(element)};
  const ElementHandle row = ChildOnPath(rows.table(), target);
  if (!row) return true;  // outside any row: consumed, nothing happens
  const unsigned index = row.Index();
  if (index < rows.fixedRows()) {
    if (const ElementHandle cell = ChildOnPath(row, target)) HeaderClick(rows.table(), cell);
    return true;
  }
  SetCurrentRow(rows, index, keys, eventType == ev::kMouseDClick);
  return true;
}

void Grid::HeaderClick(const ElementHandle& table, const ElementHandle& cell) {
  PostHeaderClick(table, cell);
}

void PostHeaderClick(const ElementHandle& table, const ElementHandle& cell) {
  table.Post(ev::kTableHeaderClick, cell, cell.Index());
}

namespace {

void ClearChecked(const TableRows& rows, const std::vector<unsigned>& checked) {
  for (unsigned i : checked) rows.Row(i).SetState(0, dom::kStateChecked, false);
}

// The checked and anchor states of a multiple grid and the current state, changed without a
// repaint and brought into the view in one restyle; the caller repaints.
void MoveSelection(const TableRows& rows, unsigned index, unsigned keys) {
  const ElementHandle row = rows.Row(index);
  const engine::ChangeBatch batch(rows.table().Window());
  const TableRows::Marks marks = rows.Survey();
  if (rows.multiple()) {
    if (keys & ev::kShiftKeyPressed) {
      ClearChecked(rows, marks.checked);
      const unsigned a = marks.anchor.value_or(0);
      const unsigned low = std::max(std::min(a, index), rows.fixedRows());
      for (unsigned i = std::max(a, index) + 1; i-- > low;) {
        if (rows.Visible(i)) rows.Row(i).SetState(dom::kStateChecked, 0, false);
      }
    } else {
      // Control toggles the row: a control-click on a checked row unchecks it, as in every
      // list people know; otherwise the row is the only one checked.
      bool checked = true;
      if (keys & ev::kControlKeyPressed)
        checked = !row.HasState(dom::kStateChecked);
      else
        ClearChecked(rows, marks.checked);
      if (marks.anchor) rows.Row(*marks.anchor).SetState(0, dom::kStateAnchor, false);
      row.SetState(dom::kStateAnchor | (checked ? dom::kStateChecked : 0u),
                   checked ? 0u : unsigned{dom::kStateChecked}, false);
    }
  }
  if (marks.current && *marks.current != index)
    rows.Row(*marks.current).SetState(0, dom::kStateCurrent, false);
  row.SetState(dom::kStateCurrent, 0, false);
}

}  // namespace

void SetCurrentRow(const TableRows& rows, unsigned index, unsigned keys, bool doubleClick) {
  const ElementHandle row = rows.Row(index);
  MoveSelection(rows, index, keys);
  row.ScrollToView(false, false);
  row.Update(true);  // repaints every row that changed, at once
  rows.table().Post(doubleClick ? ev::kTableRowDblClick : ev::kTableRowClick, row, index);
}

namespace {

// Each row's place in the order of its cell's text at one column, read once: a sort compares
// every row many times, and comparing two numbers found by the row's address is far cheaper
// than reading and comparing two texts. Rows without the cell have no place.
class ColumnOrder {
 public:
  ColumnOrder(const TableRows& rows, unsigned column) {
    std::vector<std::pair<std::u16string, html::HELEMENT>> texts;
    texts.reserve(rows.count());
    for (unsigned i = rows.fixedRows(); i < rows.count(); ++i) {
      const ElementHandle row = rows.Row(i);
      if (column < row.ChildCount()) texts.emplace_back(row.Child(column).Text(), row.get());
    }
    // An ordinal comparison of the UTF-16 texts: capital letters before small ones.
    std::sort(texts.begin(), texts.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    std::size_t size = 16;
    while (size < texts.size() * 2) size *= 2;
    slots_.assign(size, {nullptr, 0});
    int rank = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0 && texts[i].first != texts[i - 1].first) ++rank;
      Slot& slot = SlotOf(texts[i].second);
      slot = {texts[i].second, rank};
    }
  }

  // Negative, zero or positive; a row without the cell compares equal to any other.
  int Compare(html::HELEMENT a, html::HELEMENT b) const {
    const Slot& x = SlotOf(a);
    const Slot& y = SlotOf(b);
    if (x.row == nullptr || y.row == nullptr) return 0;
    return x.rank < y.rank ? -1 : (x.rank > y.rank ? 1 : 0);
  }

 private:
  struct Slot {
    html::HELEMENT row;
    int rank;
  };

  // Open addressing on the row's address: the slot holding it, or the empty one where it goes.
  Slot& SlotOf(html::HELEMENT row) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(
        (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(row)) >> 4) *
            0x9E3779B97F4A7C15ull >>
        20);
    for (i &= mask; slots_[i].row != nullptr && slots_[i].row != row; i = (i + 1) & mask) {
    }
    return slots_[i];
  }

  mutable std::vector<Slot> slots_;
};

}  // namespace

void SortableGrid::HeaderClick(const ElementHandle& table, const ElementHandle& cell) {
  PostHeaderClick(table, cell);
  const ElementHandle previous = table.SelectFirst("th:checked");
  if (previous == cell) return;  // no re-sort, and no descending order
  previous.SetState(0, dom::kStateChecked, true);
  cell.SetState(dom::kStateChecked, 0, true);

  const TableRows rows(table);
  const auto currentIndex = rows.LastInState(dom::kStateCurrent);
  const ElementHandle current = currentIndex ? rows.Row(*currentIndex) : ElementHandle();
  const ColumnOrder order(rows, cell.Index());
  table.SortChildren(
      rows.fixedRows(), rows.count(),
      [](html::HELEMENT a, html::HELEMENT b, void* param) {
        return static_cast<const ColumnOrder*>(param)->Compare(a, b);
      },
      const_cast<ColumnOrder*>(&order));
  table.Update(true);
  current.ScrollToView(false, false);
}

}  // namespace kestrune::behaviors

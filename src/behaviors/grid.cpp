#include "behaviors/grid.h"

#include <algorithm>
#include <string>
#include <unordered_map>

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

// The inner text of each row's cell at `column` (none when the row lacks it), read once: a sort
// compares each row many times.
using CellTexts = std::unordered_map<html::HELEMENT, std::u16string>;

CellTexts TextsOfColumn(const TableRows& rows, unsigned column) {
  CellTexts texts;
  texts.reserve(rows.count());
  for (unsigned i = rows.fixedRows(); i < rows.count(); ++i) {
    const ElementHandle row = rows.Row(i);
    if (column < row.ChildCount()) texts.emplace(row.get(), row.Child(column).Text());
  }
  return texts;
}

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
  const CellTexts texts = TextsOfColumn(rows, cell.Index());
  // An ordinal comparison of the UTF-16 texts: capital letters before small ones. A row
  // without the cell compares equal to any other.
  table.SortChildren(rows.fixedRows(), rows.count(),
                     [&](const ElementHandle& x, const ElementHandle& y) {
                       const auto a = texts.find(x.get());
                       const auto b = texts.find(y.get());
                       if (a == texts.end() || b == texts.end()) return 0;
                       return a->second.compare(b->second);
                     });
  table.Update(true);
  current.ScrollToView(false, false);
}

}  // namespace kestrune::behaviors

// The grid's keyboard: which row each key makes current.
#include <algorithm>
#include <optional>

#include "behaviors/grid.h"
#include "engine/element_ops.h"

namespace kestrune::behaviors {

namespace ev = html::events;
namespace dom = html::dom;

namespace {

constexpr unsigned kRootScrollableArea = ev::kRootRelative | ev::kScrollableArea;
constexpr unsigned kRootBorderBox = ev::kRootRelative | ev::kBorderBox;
constexpr unsigned kKeyA = 0x41;

// Rows lie top to bottom in index order, so the first row past a line is found by halving
// instead of by walking tens of thousands of rows; the answer is the row the walk would stop
// at. `past(row)` must be false and then true along the visible rows from `fixedrows` on.
template <typename Past>
std::optional<unsigned> FirstVisiblePast(const TableRows& rows, Past past) {
  unsigned low = rows.fixedRows(), high = rows.count();  // the answer's index is in [low, high)
  std::optional<unsigned> found;
  while (low < high) {
    const unsigned middle = low + (high - low) / 2;
    const std::optional<unsigned> visible = rows.VisibleFrom(middle);
    if (!visible || *visible >= high) {
      high = middle;
    } else if (past(*visible)) {
      found = *visible;
      high = middle;
    } else {
      low = *visible + 1;
    }
  }
  return found;
}

std::optional<html::Rect> RowBox(const TableRows& rows, unsigned index) {
  return rows.Row(index).Location(kRootBorderBox);
}

// Page Down: the last row whose bottom lies above one page below the view's bottom.
std::optional<unsigned> PageDownRow(const TableRows& rows, const html::Rect& area) {
  const int limit = area.bottom + (area.bottom - area.top);
  const auto below = FirstVisiblePast(rows, [&](unsigned i) {
    const auto box = RowBox(rows, i);
    return box && box->bottom > limit;
  });
  if (!below) return rows.VisibleDownTo(rows.count(), rows.fixedRows());
  if (*below == 0) return below;
  const auto before = rows.VisibleDownTo(*below - 1, rows.fixedRows());
  return before ? before : below;
}

// Page Up: the first row whose top lies below one page above the view's top.
std::optional<unsigned> PageUpRow(const TableRows& rows, const html::Rect& area) {
  const int limit = area.top - (area.bottom - area.top);
  // Walking up from the last row, the first row with its top above the limit is the one just
  // before the first row whose top is not.
  const auto notAbove = FirstVisiblePast(rows, [&](unsigned i) {
    const auto box = RowBox(rows, i);
    return box && box->top >= limit;
  });
  if (!notAbove) return rows.VisibleDownTo(rows.count(), rows.fixedRows());  // all above
  return notAbove;
}

std::optional<unsigned> RowForKey(const TableRows& rows, unsigned key) {
  const unsigned fixed = rows.fixedRows();
  switch (key) {
    case ev::kVkPrior:
    case ev::kVkNext: {
      const auto area = rows.table().Location(kRootScrollableArea);
      if (!area) return std::nullopt;
      return key == ev::kVkNext ? PageDownRow(rows, *area) : PageUpRow(rows, *area);
    }
    case ev::kVkEnd:
      return rows.VisibleDownTo(rows.count(), fixed);
    case ev::kVkHome:
      return rows.VisibleFrom(fixed);
    case ev::kVkUp: {
      const auto current = rows.LastInState(dom::kStateCurrent);
      const unsigned from = current ? *current : rows.count();
      if (from == 0 || from <= fixed) return std::nullopt;
      return rows.VisibleDownTo(from - 1, fixed);
    }
    case ev::kVkDown: {
      const auto current = rows.LastInState(dom::kStateCurrent);
      return rows.VisibleFrom(current ? std::max(*current + 1, fixed) : fixed);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

bool Grid::OnKey(html::HELEMENT element, html::HELEMENT, unsigned eventType, unsigned keyCode,
                 unsigned keys) {
  if (eventType != ev::kKeyDown) return false;
  const TableRows rows{ElementHandle(element)};
  if (keyCode == kKeyA) {
    if (!(keys & ev::kControlKeyPressed) || !rows.multiple()) return false;
    {
      const engine::ChangeBatch batch(rows.table().Window());
      for (unsigned i = 0; i < rows.count(); ++i)
        rows.Row(i).SetState(dom::kStateChecked, 0, false);
    }
    rows.table().Update(true);
    return true;
  }
  switch (keyCode) {
    case ev::kVkPrior:
    case ev::kVkNext:
    case ev::kVkEnd:
    case ev::kVkHome:
    case ev::kVkUp:
    case ev::kVkDown:
      break;
    default:
      return false;
  }
  if (const auto row = RowForKey(rows, keyCode)) SetCurrentRow(rows, *row, keys, false);
  return true;
}

}  // namespace kestrune::behaviors

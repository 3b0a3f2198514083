/*
 * Gives the grid behaviors indexed access to a table's rows. The child count and fixedrows are
 * read once, at construction; state and display style are read live, through direct engine calls
 * by index. The walks find visible rows forwards or backwards, and the first or last row with
 * given state bits. They also clear bits on all rows, or collect anchor, current and checked rows
 * in one pass.
 */
#include "behaviors/table_rows.h"

#include <algorithm>

#include "base/text.h"

namespace kestrune::behaviors {

TableRows::TableRows(ElementHandle table)
    : table_(std::move(table)), count_(table_.ChildCount()), fixedRows_(0) {
  // A fixedrows value that does not parse, or is not above 0, leaves no header rows.
  if (auto value = table_.Attribute("fixedrows")) {
    const auto number = base::ParseDecimal(*value);
    if (number && *number > 0) fixedRows_ = static_cast<unsigned>(*number);
  }
}

// Only the attribute's presence counts; its value is not read.
bool TableRows::multiple() const { return table_.Attribute("multiple").has_value(); }

// The walks below run over tens of thousands of rows on every click: they read the engine
// directly rather than through a handle per row.
html::HELEMENT TableRows::RawRow(unsigned index) const {
  html::HELEMENT row = nullptr;
  // row starts null and is returned as such if the engine does not set it.
  html::HTMLayoutGetNthChild(table_.get(), index, &row);
  return row;
}

bool TableRows::HasState(unsigned index, unsigned bits) const {
  unsigned state = 0;
  html::HTMLayoutGetElementState(RawRow(index), &state);
  // All of bits must be set: bits 3 against state 1 is false, and bits 0 is true for every row.
  return (state & bits) == bits;
}

bool TableRows::Visible(unsigned index) const {
  std::optional<std::u16string> display;
  html::HTMLayoutGetStyleAttribute(RawRow(index), "display", &display);
  // A row with no display value counts as visible.
  return display != u"none";
}

std::optional<unsigned> TableRows::VisibleFrom(unsigned from) const {
  for (unsigned i = from; i < count_; ++i) {
    if (Visible(i)) return i;
  }
  return std::nullopt;
}

std::optional<unsigned> TableRows::VisibleDownTo(unsigned from, unsigned lowest) const {
  if (count_ == 0) return std::nullopt;
  // Starts at from, clamped to the last row, and counts down to lowest inclusive. The
  // test-then-decrement form reaches 0 without wrapping: from 10 with 5 rows, i starts at 5 and
  // the first row tested is 4.
  for (unsigned i = std::min(from, count_ - 1) + 1; i-- > lowest;) {
    if (Visible(i)) return i;
  }
  return std::nullopt;
}

std::optional<unsigned> TableRows::FirstInState(unsigned bits) const {
  for (unsigned i = 0; i < count_; ++i) {
    if (HasState(i, bits)) return i;
  }
  return std::nullopt;
}

std::optional<unsigned> TableRows::LastInState(unsigned bits) const {
  // Same test-then-decrement form as above, so row 0 is checked and the loop ends without
  // wrapping.
  for (unsigned i = count_; i-- > 0;) {
    if (HasState(i, bits)) return i;
  }
  return std::nullopt;
}

void TableRows::ClearOnAll(unsigned bits) const {
  for (unsigned i = 0; i < count_; ++i) {
    // Rows without the bits are left untouched.
    if (HasState(i, bits)) Row(i).SetState(0, bits, false);
  }
}

TableRows::Marks TableRows::Survey() const {
  Marks marks;
  for (unsigned i = 0; i < count_; ++i) {
    unsigned state = 0;
    html::HTMLayoutGetElementState(RawRow(i), &state);
    // The first anchor is kept, while current is overwritten at each match, so the last one stays.
    if ((state & html::dom::kStateAnchor) && !marks.anchor) marks.anchor = i;
    if (state & html::dom::kStateCurrent) marks.current = i;
    if (state & html::dom::kStateChecked) marks.checked.push_back(i);
  }
  return marks;
}

ElementHandle ChildOnPath(const ElementHandle& parent, html::HELEMENT target) {
  if (!parent) return {};
  // Walks up from target; when the target is the parent itself or lies outside it, no step has
  // that parent, and the result is empty.
  for (ElementHandle e(target); e; e = e.Parent()) {
    const ElementHandle up = e.Parent();
    if (up == parent) return e;
  }
  return {};
}

}  // namespace kestrune::behaviors

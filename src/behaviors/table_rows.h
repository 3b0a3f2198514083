#pragma once

#include <optional>
#include <vector>

#include "engine/element_handle.h"

namespace kestrune::behaviors {

using engine::ElementHandle;

// A table as the grid behaviors see it: its element children are the rows, the first
// `fixedrows` of them headers. Rows whose `display` is "none" are hidden, and every walk skips
// them.
class TableRows {
 public:
  explicit TableRows(ElementHandle table);

  const ElementHandle& table() const { return table_; }
  unsigned count() const { return count_; }
  unsigned fixedRows() const { return fixedRows_; }
  bool multiple() const;
  ElementHandle Row(unsigned index) const { return table_.Child(index); }
  bool Visible(unsigned index) const;
  bool HasState(unsigned index, unsigned bits) const;

  // The first visible row at or after `from` (up to the end), the last one at or before `from`
  // (down to `lowest`).
  std::optional<unsigned> VisibleFrom(unsigned from) const;
  std::optional<unsigned> VisibleDownTo(unsigned from, unsigned lowest) const;
  // The first row having all of `bits`, and the last one.
  std::optional<unsigned> FirstInState(unsigned bits) const;
  std::optional<unsigned> LastInState(unsigned bits) const;
  // Clears `bits` on every row that has them, without repainting at once.
  void ClearOnAll(unsigned bits) const;

  // What a click needs to know of every row, in one walk: the first anchor, the last current
  // row, and the checked rows.
  struct Marks {
    std::optional<unsigned> anchor;
    std::optional<unsigned> current;
    std::vector<unsigned> checked;
  };
  Marks Survey() const;

 private:
  html::HELEMENT RawRow(unsigned index) const;

  ElementHandle table_;
  unsigned count_;
  unsigned fixedRows_;
};

// The ancestor of `target` (or the target itself) whose parent is `parent`; empty if none.
ElementHandle ChildOnPath(const ElementHandle& parent, html::HELEMENT target);

}  // namespace kestrune::behaviors

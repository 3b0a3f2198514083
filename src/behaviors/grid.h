#pragma once

#include "behaviors/named_behavior.h"
#include "behaviors/table_rows.h"

namespace kestrune::behaviors {

// "grid": a table whose rows are chosen by mouse and keyboard. The current row has the current
// state; with the table's `multiple` attribute, chosen rows are checked and the row a shift
// range starts from has the anchor state. Header clicks (rows below `fixedrows`) post 0x81,
// row clicks 0x82 and double clicks 0x83 to the table. Shared by every table that uses it: all
// it knows is in the document.
class Grid : public NamedBehavior {
 public:
  Grid() : Grid("grid") {}

  bool OnMouse(html::HELEMENT element, html::HELEMENT target, unsigned eventType, int x, int y,
               unsigned buttons, unsigned keys) override;
  bool OnKey(html::HELEMENT element, html::HELEMENT target, unsigned eventType, unsigned keyCode,
             unsigned keys) override;

 protected:
  explicit Grid(const char* name);
  virtual void HeaderClick(const ElementHandle& table, const ElementHandle& cell);
};

// "sortable-grid": a grid whose header cells sort the rows by their column's text, ascending,
// ordinal and case-sensitive; the sorted column's header cell is checked. A second click on it
// does nothing.
class SortableGrid : public Grid {
 public:
  SortableGrid() : Grid("sortable-grid") {}

 protected:
  void HeaderClick(const ElementHandle& table, const ElementHandle& cell) override;
};

// Makes `row` the table's current row as a click with `keys` would (single or multiple
// selection by the table's `multiple`), scrolls it into view, repaints, and posts 0x82 (0x83
// for a double click) to the table with the row's index and the row as source.
void SetCurrentRow(const TableRows& rows, unsigned row, unsigned keys, bool doubleClick);

// Posts 0x81 to the table with the cell's index in its row and the cell as source.
void PostHeaderClick(const ElementHandle& table, const ElementHandle& cell);

}  // namespace kestrune::behaviors

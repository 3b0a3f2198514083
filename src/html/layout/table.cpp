/*
 * Lays out tables. StructureOf sorts a table's children into a caption, `col` elements, row
 * groups, rows and out-of-flow children. ColumnsOf derives what each column asks for from the
 * `col` elements and the cells, and Distribute turns those requests into widths for the content
 * width less the spacing. Layout stacks the caption and then the rows, with spacing between them.
 * It closes each group's box when its rows end and registers out-of-flow children at the row
 * boundary where they stood. LayoutRow places the cells and stretches each of them to the row's
 * height. Intrinsic sums the column requests.
 */
#include <algorithm>
#include <climits>
#include <numeric>

#include "base/text.h"
#include "html/dom/states.h"
#include "html/layout/renderers.h"

namespace kestrune::html::layout {
namespace {

using css::ComputedStyle;
using css::Display;
using css::Length;

// Spans and column counts are capped at this.
constexpr int kMaxColumns = 1000;

dom::Atom Atom(const char* name) { return dom::InternName(std::string_view(name)); }

// A missing or unparsable colspan is 1. Any other value is clamped to 1 to kMaxColumns.
int Span(const Element& cell) {
  static const dom::Atom colspan = Atom("colspan");
  const std::u16string* value = cell.Attr(colspan);
  if (!value) return 1;
  const auto span = base::ParseDecimal(*value);
  return span ? static_cast<int>(std::clamp<std::int64_t>(*span, 1, kMaxColumns)) : 1;
}

// A width given by the style or, in old pages, by the `width` attribute.
Length WidthOf(const Element& element) {
  const Length& width = element.style()->width;
  if (width.unit != Length::Unit::kAuto) return width;
  static const dom::Atom attribute = Atom("width");
  if (const std::u16string* value = element.Attr(attribute)) {
    if (!value->empty() && value->back() == u'%') {
      if (auto percent =
              base::ParseDecimal(std::u16string_view(*value).substr(0, value->size() - 1))) {
        return {static_cast<float>(*percent), Length::Unit::kPercent};
      }
    } else if (auto px = base::ParseDecimal(*value)) {
      return Length::Px(static_cast<float>(*px));
    }
  }
  return width;
}

struct Row {
  Element* element;
  Element* group;  // its row group, or none
  // Set for rows in a header group and for the first `fixedrows` rows of the table, counted across
  // groups.
  bool header;
};

// An out-of-flow child of the table or of a row group, standing where the next row starts.
struct Apart {
  Element* element;
  Element* parent;
  // The number of rows collected before the child, that is, the row it precedes.
  std::size_t beforeRow;
};

struct Structure {
  std::vector<Row> rows;
  std::vector<Apart> apart;  // in the layout pass only
  std::vector<Element*> groups;
  std::vector<Element*> columns;  // `col` elements, in order
  Element* caption = nullptr;
};

Structure StructureOf(Element& table, LayoutContext* ctx) {
  Structure s;
  static const dom::Atom fixedRows = Atom("fixedrows");
  std::size_t headerRows = 0;
  if (const std::u16string* value = table.Attr(fixedRows))
    headerRows =
        static_cast<std::size_t>(std::max<std::int64_t>(0, base::ParseDecimal(*value).value_or(0)));
  auto addRow = [&](Element& row, Element* group, bool header) {
    s.rows.push_back({&row, group, header || s.rows.size() < headerRows});
  };
  // Out-of-flow children are registered once the rows before them are placed.
  auto laidApart = [&](Element& child, Element& parent) {
    const Placement placement = PlacementOf(child, ctx);
    if (placement == Placement::kOutOfFlow && ctx)
      s.apart.push_back({&child, &parent, s.rows.size()});
    return placement != Placement::kInFlow;
  };
  for (dom::Node* node : table.nodes()) {
    Element* child = dom::AsElement(node);
    if (!child || laidApart(*child, table)) continue;
    const Display display = child->style()->display;
    if (display == Display::kTableCaption) {
      // Only the first caption is used; any later caption is not laid out.
      if (!s.caption) s.caption = child;
    } else if (display == Display::kTableColumn) {
      s.columns.push_back(child);
    } else if (display == Display::kTableRowGroup || display == Display::kTableHeaderGroup ||
               display == Display::kTableFooterGroup) {
      s.groups.push_back(child);
      for (dom::Node* inner : child->nodes()) {
        Element* row = dom::AsElement(inner);
        if (!row || laidApart(*row, *child)) continue;
        // `col` elements inside a row group still count as columns, in document order.
        if (row->tag() == dom::kAtomCol)
          s.columns.push_back(row);
        else
          addRow(*row, child, display == Display::kTableHeaderGroup);
      }
    } else {
      // Any other in-flow child of the table is taken as a row.
      addRow(*child, nullptr, false);
    }
  }
  return s;
}

template <typename F>
void ForEachCell(Element& row, F&& f) {
  for (dom::Node* node : row.nodes()) {
    Element* cell = dom::AsElement(node);
    // With no context, cells that are not in the flow are skipped without being hidden or
    // registered.
    if (cell && !LaidApart(*cell, nullptr, {})) f(*cell);
  }
}

struct Column {
  int min = 0, max = 0;
  // -1 means that no cell or column gave a px width.
  int fixed = -1;  // a px width (border box of the cells)
  // -1 means that no percentage was given. A flex of 0 means the column is not flexible.
  float percent = -1;
  float flex = 0;
};

int CellBorderWidth(const Element& cell, const Length& width, int base) {
  const ComputedStyle& style = *cell.style();
  const Edges insets = Insets(style, base);
  const int value = Px(width, base);
  return style.boxSizing == css::BoxSizing::kBorderBox ? std::max(value, insets.horizontal())
                                                       : value + insets.horizontal();
}

// What each column asks for: from the first row (and `col`) in a fixed table, from every cell
// otherwise.
std::vector<Column> ColumnsOf(const Structure& s, const ComputedStyle& style, int base,
                              LayoutContext& ctx) {
  // The column count is the widest row in column slots, counting spans, or the number of `col`
  // elements if that is larger, capped at kMaxColumns.
  std::size_t count = 0;
  for (const Row& row : s.rows) {
    std::size_t cells = 0;
    ForEachCell(*row.element,
                [&](Element& cell) { cells += static_cast<std::size_t>(Span(cell)); });
    count = std::max(count, cells);
  }
  count = std::min<std::size_t>(std::max(count, s.columns.size()), kMaxColumns);
  std::vector<Column> columns(count);
  // Only a single-column cell sets the declared widths. Without `measure`, nothing else is done.
  auto ask = [&](Element& cell, std::size_t at, int span, bool measure) {
    const Length width = WidthOf(cell);
    if (span == 1) {
      Column& column = columns[at];
      if (width.unit == Length::Unit::kPx)
        column.fixed = std::max(column.fixed, CellBorderWidth(cell, width, base));
      if (width.unit == Length::Unit::kPercent)
        column.percent = std::max(column.percent, width.value);
      if (IsFlexible(width)) column.flex = std::max(column.flex, width.value);
    }
    if (!measure) return;
    const IntrinsicWidths widths = IntrinsicOf(cell, ctx);
    int min = widths.min, max = widths.max;
    // A px width raises both the min and the max to at least that border-box width.
    if (width.unit == Length::Unit::kPx)
      min = max = std::max(min, CellBorderWidth(cell, width, base));
    if (span == 1) {
      columns[at].min = std::max(columns[at].min, min);
      columns[at].max = std::max(columns[at].max, max);
      return;
    }
    // A spanning cell spreads what its columns lack evenly over them.
    int haveMin = 0, haveMax = 0;
    for (int k = 0; k < span; ++k) {
      haveMin += columns[at + static_cast<std::size_t>(k)].min;
      haveMax += columns[at + static_cast<std::size_t>(k)].max;
    }
    for (int k = 0; k < span; ++k) {
      Column& column = columns[at + static_cast<std::size_t>(k)];
      if (min > haveMin) column.min += (min - haveMin) / span;
      if (max > haveMax) column.max += (max - haveMax) / span;
      column.max = std::max(column.max, column.min);
    }
  };
  // `col` widths are set first; cells can then only raise them, since they take the max.
  for (std::size_t k = 0; k < s.columns.size() && k < count; ++k) {
    const Length width = WidthOf(*s.columns[k]);
    if (width.unit == Length::Unit::kPx) columns[k].fixed = static_cast<int>(width.value);
    if (width.unit == Length::Unit::kPercent) columns[k].percent = width.value;
    if (IsFlexible(width)) columns[k].flex = width.value;
  }
  const bool fixed = style.tableLayoutFixed;
  for (std::size_t r = 0; r < s.rows.size(); ++r) {
    // A fixed table reads only its first row, and only its declared widths.
    if (fixed && r > 0) break;
    std::size_t at = 0;
    ForEachCell(*s.rows[r].element, [&](Element& cell) {
      if (at >= count) return;
      const int span =
          static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(Span(cell)), count - at));
      ask(cell, at, span, !fixed);
      at += static_cast<std::size_t>(span);
    });
  }
  return columns;
}

// Column widths (border boxes of their cells) that fill `available` when they can.
std::vector<int> Distribute(const std::vector<Column>& columns, int available, bool fixed) {
  std::vector<int> widths(columns.size(), 0);
  int used = 0;
  float flex = 0;
  std::vector<std::size_t> open;  // columns that take a share of what is left
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const Column& c = columns[k];
    if (c.fixed >= 0)
      widths[k] = std::max(c.fixed, fixed ? 0 : c.min);
    else if (c.percent >= 0)
      widths[k] = std::max(static_cast<int>(static_cast<float>(available) * c.percent / 100),
                           fixed ? 0 : c.min);
    else if (c.flex > 0)
      flex += c.flex;
    else
      open.push_back(k);
    // Flexible and open columns start at their minimum (0 in a fixed table).
    if (c.fixed < 0 && c.percent < 0) widths[k] = fixed ? 0 : c.min;
    used += widths[k];
  }
  int free = std::max(0, available - used);
  // When any column is flexible, all free space goes to the flexible columns in proportion to
  // their flex, and open columns keep their minimum. Columns that also have a px or percent width
  // take no share.
  if (flex > 0) {
    FlexShares shares(free, flex);
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (columns[k].flex <= 0 || columns[k].fixed >= 0 || columns[k].percent >= 0) continue;
      widths[k] += shares.Take(columns[k].flex);
    }
    return widths;
  }
  if (open.empty() || free == 0) return widths;
  if (fixed) {
    // Free space is split evenly and the last column takes the remainder. For example, 10 over
    // three columns gives 3, 3 and 4.
    for (std::size_t i = 0; i < open.size(); ++i) {
      const int give = free / static_cast<int>(open.size() - i);
      widths[open[i]] += give;
      free -= give;
    }
    return widths;
  }
  // Automatic: towards each column's max-content first, then what remains in proportion.
  long long want = 0;
  // When the columns together lack more than is free, each gets a share in proportion to its lack.
  // For example, 60 free with lacks of 40 and 80 gives 20 and 40.
  for (std::size_t k : open) want += std::max(0, columns[k].max - widths[k]);
  for (std::size_t k : open) {
    const int lack = std::max(0, columns[k].max - widths[k]);
    const int give =
        want <= free ? lack
                     : static_cast<int>(static_cast<long long>(free) * lack / std::max(1LL, want));
    widths[k] += give;
  }
  // Whatever is left after every column reaches its max is shared in proportion to the max widths,
  // and the last open column takes the rounding remainder. For example, 50 left over maxes of 100
  // and 300 gives 12 and 38.
  int rest = free - static_cast<int>(std::min<long long>(want, free));
  long long weight = 0;
  for (std::size_t k : open) weight += std::max(1, columns[k].max);
  for (std::size_t i = 0; i < open.size() && rest > 0; ++i) {
    const long long share = std::max(1, columns[open[i]].max);
    const int give =
        i + 1 == open.size()
            ? rest
            : static_cast<int>(static_cast<long long>(rest) * share / std::max(1LL, weight));
    widths[open[i]] += give;
    rest -= give;
    weight -= share;
  }
  return widths;
}

class Table final : public Renderer {
 public:
  void Layout(Element& table, Box& box, const BoxInput& input, LayoutContext& ctx) const override {
    const ComputedStyle& style = *table.style();
    const Edges insets = Insets(style, input.cbWidth);
    const int contentWidth = ContentWidth(box, insets);
    // Spacing is rounded to whole pixels. It lies outside each column as well as between them,
    // hence columns + 1 gaps.
    const int spacing = static_cast<int>(style.borderSpacing + 0.5f);
    const Structure s = StructureOf(table, &ctx);
    const std::vector<Column> columns = ColumnsOf(s, style, contentWidth, ctx);
    const int gaps = spacing * static_cast<int>(columns.size() + 1);
    std::vector<int> widths =
        Distribute(columns, std::max(0, contentWidth - gaps), style.tableLayoutFixed);
    // Rows that did not change keep their cells while the columns and the spacing stay.
    widths.push_back(spacing);
    // LayoutElement clears the columns before the renderer runs, so a match here comes from an
    // earlier run of the same element in the same pass, such as a scroll bar trial.
    const bool sameColumns = box.extras && box.extras->columns == widths;
    box.Extras().columns = widths;
    widths.pop_back();
    // Header rows are pinned only in a table that keeps a scroll state.
    const bool scrolls = box.scroll() != nullptr;

    int y = insets.top;
    if (s.caption) {
      // The caption takes the full content width and its height comes from its content.
      LayoutElement(*s.caption, {contentWidth, -1, contentWidth, -1}, ctx);
      PlaceChild(*s.caption, *BoxOf(*s.caption), insets.left, y, contentWidth, -1);
      y += BoxOf(*s.caption)->height;
    }
    y += spacing;
    Element* group = nullptr;
    int groupTop = 0;
    std::vector<std::pair<Element*, int>> cells;  // a row's, reused from row to row
    // A group box covers its rows from the spacing above its first row to the bottom of its last
    // row. It is never passed to LayoutElement, so its flags and dirty bits are handled here.
    auto closeGroup = [&](int bottom) {
      if (!group) return;
      Box& groupBox = EnsureBox(*group);
      groupBox.flags = 0;
      groupBox.x = insets.left;
      groupBox.y = groupTop;
      groupBox.width = contentWidth;
      groupBox.height = std::max(0, bottom - groupTop);
      group->ClearDirty(dom::kLayoutDirty | dom::kChildLayoutDirty | dom::kPaintDirty);
      group = nullptr;
    };
    std::size_t nextApart = 0;
    auto registerApart = [&](std::size_t beforeRow) {
      // Static positions are in the parent's border box: the table's content edge at the current
      // y, or the current group's top. A parent that is neither gets (0, 0).
      for (; nextApart < s.apart.size() && s.apart[nextApart].beforeRow <= beforeRow; ++nextApart) {
        const Apart& apart = s.apart[nextApart];
        const Point at = apart.parent == &table  ? Point{insets.left, y}
                         : apart.parent == group ? Point{0, y - groupTop}
                                                 : Point{};
        RegisterPositioned(*apart.element, at, ctx);
      }
    };
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
      const Row& row = s.rows[r];
      // The group boundary falls on the spacing line above the row, which is also the previous
      // row's bottom.
      if (row.group != group) {
        closeGroup(y - spacing);
        group = row.group;
        groupTop = y - spacing;
      }
      registerApart(r);
      // Rows inside a group are placed relative to the group's box.
      const int originX = row.group ? 0 : insets.left;
      const int originY = row.group ? groupTop : 0;
      const int height =
          LayoutRow(*row.element, widths, spacing, contentWidth, sameColumns, cells, ctx);
      Box& rowBox = *BoxOf(*row.element);
      PlaceChild(*row.element, rowBox, originX, y - originY, contentWidth, -1);
      rowBox.Set(kBoxPinned, scrolls && row.header);
      // Measured from the content top to the bottom of this header row.
      if (scrolls && row.header) box.Extras().headerHeight = y + height - insets.top;
      y += height + spacing;
      // Once past `stopBelow`, the table is marked partial, so LayoutScroller knows the content
      // does not fit.
      if (y > input.stopBelow) {
        box.Set(kBoxPartial, true);
        break;
      }
    }
    registerApart(s.rows.size());
    closeGroup(y - spacing);
    // Only a table whose children are just its rows (no caption, no groups) has children stacked
    // in y order, which ContentExtent relies on.
    box.Set(kBoxSortedChildren, s.caption == nullptr && s.groups.empty());
    box.contentHeight = y - insets.top;
    box.height = ResolveHeight(
        style, input, insets,
        box.contentHeight + (box.scroll() && box.scroll()->horizontal ? kScrollBarSize : 0));
  }

  IntrinsicWidths Intrinsic(Element& table, LayoutContext& ctx) const override {
    const ComputedStyle& style = *table.style();
    // No context is given, so measuring neither hides nor registers anything.
    const Structure s = StructureOf(table, nullptr);
    IntrinsicWidths result;
    const std::vector<Column> columns = ColumnsOf(s, style, 0, ctx);
    for (const Column& column : columns) {
      // A declared px width sets a floor for both the min and the max.
      const int fixed = std::max(column.fixed, 0);
      result.min += std::max(column.min, fixed);
      result.max += std::max(column.max, fixed);
    }
    const int gaps =
        static_cast<int>(style.borderSpacing + 0.5f) * static_cast<int>(columns.size() + 1);
    const int insets = Insets(style, 0).horizontal();
    return {result.min + gaps + insets, result.max + gaps + insets};
  }

 private:
  // Lays the row's cells out in their columns; a row that did not change keeps its boxes.
  static int LayoutRow(Element& row, const std::vector<int>& widths, int spacing, int width,
                       bool sameColumns, std::vector<std::pair<Element*, int>>& cells,
                       LayoutContext& ctx) {
    Box& rowBox = EnsureBox(row);
    // A row is kept when the columns and spacing are unchanged, it is not dirty or hidden, and its
    // width is the same; its height then stands.
    if (sameColumns && !(row.dirty() & (dom::kLayoutDirty | dom::kChildLayoutDirty)) &&
        !rowBox.Has(kBoxHidden) && rowBox.width == width && rowBox.cbWidth == width) {
      return rowBox.height;
    }
    rowBox.flags = 0;
    rowBox.width = width;
    rowBox.cbWidth = width;
    const ComputedStyle& style = *row.style();
    // The row's own height is a floor for its cells.
    int height = std::max(0, Px(style.height, -1, 0));
    int x = spacing;
    std::size_t column = 0;
    cells.clear();  // with their widths
    for (dom::Node* node : row.nodes()) {
      Element* found = dom::AsElement(node);
      // An out-of-flow cell stands where the next cell would.
      if (!found || LaidApart(*found, &ctx, {x, 0})) continue;
      Element& cell = *found;
      // The span is clipped to the columns that are left. A cell past the last column gets span 0
      // and width 0.
      const std::size_t span = std::min<std::size_t>(
          static_cast<std::size_t>(Span(cell)), widths.size() - std::min(column, widths.size()));
      int cellWidth = 0;
      for (std::size_t k = 0; k < span; ++k)
        cellWidth += widths[column + k] + (k > 0 ? spacing : 0);
      LayoutElement(cell, {cellWidth, -1, width, -1}, ctx);
      Box& cellBox = *BoxOf(cell);
      PlaceChild(cell, cellBox, x, 0, width, -1);
      // A cell kept from before is already as tall as its row was: its own height counts.
      const ComputedStyle& cellStyle = *cell.style();
      const Edges insets = Insets(cellStyle, width);
      // The height is resolved from the content height, so a cell stretched by an earlier, taller
      // row does not keep the row tall.
      height = std::max(height, ResolveHeight(cellStyle, {cellWidth, -1, width, -1}, insets,
                                              cellBox.contentHeight));
      cells.emplace_back(&cell, cellWidth);
      x += cellWidth + spacing;
      column += span;
    }
    // Every cell is as tall as its row. Lines move down inside a cell from LinesOrigin when
    // they are placed; other content is laid out again in the row's height.
    for (const auto& [cell, cellWidth] : cells) {
      Box& cellBox = *BoxOf(*cell);
      const bool lines =
          cellBox.Has(kBoxInlineContent) && !(cellBox.extras && !cellBox.extras->segments.empty());
      // Cells made of placed lines, scrolling cells and cells already at the row height are not
      // laid out again. Every other cell is redone with the row height forced.
      if (!lines && cellBox.height != height && !cellBox.Has(kBoxScroller)) {
        LayoutElement(*cell, {cellWidth, height, width, -1}, ctx);
      }
      // The height is set for every cell, including those that were not laid out again.
      cellBox.height = height;
    }
    rowBox.height = height;
    row.ClearDirty(dom::kLayoutDirty | dom::kChildLayoutDirty | dom::kPaintDirty);
    return height;
  }
};

}  // namespace

const Renderer& TableRenderer() {
  static const Table renderer;
  return renderer;
}

}  // namespace kestrune::html::layout

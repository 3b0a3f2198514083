/*
 * Supplies each element's layout box and the helpers that turn style into whole-pixel geometry.
 * Boxes sit in an element's layout data slot: EnsureBox creates them on demand, and they are
 * allocated from a shared size-class pool. Data few boxes need, such as scroll state, inline
 * segments and positioned descendants, lives in an extras record made only when first asked for.
 * Length, border, padding and margin values all round through one clamped rounding routine. The
 * query helpers (painting order of positioned descendants, line membership, the first child
 * reaching a y, the lines' origin and the scroll viewport) read boxes that layout has already
 * filled in.
 */
#include "html/layout/box.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/size_class_pool.h"

namespace kestrune::html::layout {
namespace {

// A big table has a box per element: they come from a pool like the nodes do, without a heap
// header each. UI thread only.
base::SizeClassPool& BoxMemory() {
  // The pool is made with new and never destroyed, so a box freed during shutdown still finds it.
  static auto* pool = new base::SizeClassPool();
  return *pool;
}

constexpr int kMaxPx = 1 << 24;  // lengths stay far from int overflow when summed

// Halves round away from zero, as lround does, without the library call: a table asks for
// every cell's paddings more than once.
int Round(double value) {
  // Clamping to ±2^24 keeps the cast within int even for huge lengths: 1e12 becomes 16777216.
  const double v = std::clamp(value, -double{kMaxPx}, double{kMaxPx});
  // Example: 2.5 gives 3, -2.5 gives -3, and -2.4 becomes -2.9, which truncates to -2.
  return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

bool Drawn(const css::Border& border) {
  // Borders styled none or hidden draw nothing, so BorderWidths counts their width as 0.
  return border.style != css::BorderStyle::kNone && border.style != css::BorderStyle::kHidden;
}

}  // namespace

// Boxes take no per-allocation header; sized delete hands the size back so the pool can find its
// class.
void* Box::operator new(std::size_t size) { return BoxMemory().Allocate(size); }

void Box::operator delete(void* memory, std::size_t size) { BoxMemory().Deallocate(memory, size); }

BoxExtras& Box::Extras() {
  // Created only on first use; readers test `extras` directly so that reading never grows a box.
  if (!extras) extras = std::make_unique<BoxExtras>();
  return *extras;
}

Box& EnsureBox(Element& element) {
  // Only an empty slot gets a new Box; whatever already occupies it is cast to Box as it stands.
  if (!element.layoutData()) element.layoutData() = std::unique_ptr<dom::Extension>(new Box());
  return *static_cast<Box*>(element.layoutData().get());
}

Box* LiveBox(const Element& element) {
  Box* box = BoxOf(element);
  return box && !box->Has(kBoxHidden) ? box : nullptr;
}

int Px(const css::Length& length, int percentBase, int autoValue) {
  switch (length.unit) {
    case css::Length::Unit::kPx:
      return Round(length.value);
    case css::Length::Unit::kPercent:
      // A negative base means there is no base, so the percentage falls back to autoValue;
      // otherwise 25% of 300 gives 75.
      return percentBase < 0 ? autoValue : Round(double{length.value} * percentBase / 100.0);
    default:
      // Auto, flexible and any other unit give autoValue.
      return autoValue;
  }
}

Edges BorderWidths(const css::ComputedStyle& style) {
  // Only drawn borders count, each width rounded to whole pixels.
  auto side = [&](int s) { return Drawn(style.border[s]) ? Round(style.border[s].width) : 0; };
  return {side(css::kTop), side(css::kRight), side(css::kBottom), side(css::kLeft)};
}

Edges Padding(const css::ComputedStyle& style, int cbWidth) {
  // Negative padding clamps to 0; auto and other non-pixel units give 0 through Px's default.
  auto side = [&](int s) { return std::max(0, Px(style.padding[s], cbWidth)); };
  return {side(css::kTop), side(css::kRight), side(css::kBottom), side(css::kLeft)};
}

Edges Margins(const css::ComputedStyle& style, int cbWidth) {
  // Margins may stay negative; auto gives 0.
  auto side = [&](int s) { return Px(style.margin[s], cbWidth); };
  return {side(css::kTop), side(css::kRight), side(css::kBottom), side(css::kLeft)};
}

bool IsBlockLevel(const css::ComputedStyle& style) {
  using D = css::Display;
  // Every display value except the three inline ones counts as block level, table parts included.
  return style.display != D::kInline && style.display != D::kInlineBlock &&
         style.display != D::kInlineTable;
}

bool IsOutOfFlow(const css::ComputedStyle& style) {
  return style.position == css::Position::kAbsolute || style.position == css::Position::kFixed;
}

bool Clips(const css::ComputedStyle& style) {
  return style.overflowX != css::Overflow::kVisible || style.overflowY != css::Overflow::kVisible;
}

namespace {

// Indexes from the root down: comparing them orders elements as the document does.
std::vector<std::size_t> PathOf(const Element& element) {
  std::vector<std::size_t> path;
  // The root is left out, since every path would share it; an ancestor's path is a prefix of its
  // descendants', so it sorts before them.
  for (const Element* e = &element; e->parent(); e = e->parent()) path.push_back(e->nodeIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

std::vector<Element*> PositionedInOrder(const Element& container) {
  std::vector<Element*> result;
  const Box* box = LiveBox(container);
  // Without extras no positioned descendants were ever recorded.
  if (!box || !box->extras) return result;
  for (const dom::Ref<Element>& e : box->extras->positioned) {
    // Entries can be stale: those hidden since, no longer out of flow, or moved to another
    // document are skipped.
    if (LiveBox(*e) && e->style() && IsOutOfFlow(*e->style()) &&
        e->document() == container.document())
      result.push_back(e.get());
  }
  // Zero or one entry needs neither paths nor sorting.
  if (result.size() < 2) return result;
  std::vector<std::pair<std::vector<std::size_t>, Element*>> keyed;
  for (Element* e : result) keyed.emplace_back(PathOf(*e), e);
  // Paths are computed once per element rather than in every comparison. A missing z-index counts
  // as 0, so z-indexes 1, auto and -1 sort as -1, auto, 1; equal ones keep document order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    const int za = a.second->style()->zIndex.value_or(0);
    const int zb = b.second->style()->zIndex.value_or(0);
    return za != zb ? za < zb : a.first < b.first;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) result[i] = keyed[i].second;
  return result;
}

bool InLines(const Element& container, const Box& box, const dom::Node& child) {
  // Only direct children of a container that lays out lines can be in them.
  if (!box.Has(kBoxInlineContent) || child.parent() != &container) return false;
  // No segments means every child is in the lines; with segments, only a child whose index falls
  // in some half-open [firstNode, endNode) range is.
  if (!box.extras || box.extras->segments.empty()) return true;
  const std::uint32_t index = child.nodeIndex();
  return std::any_of(
      box.extras->segments.begin(), box.extras->segments.end(),
      [&](const InlineSegment& s) { return index >= s.firstNode && index < s.endNode; });
}

std::size_t FirstChildReaching(const Element& parent, const Box& box, int y) {
  // Other boxes give 0, so callers scan every child.
  if (!box.Has(kBoxSortedChildren)) return 0;
  const auto& nodes = parent.nodes();
  // The bottom of the first element box at or after `i`, or none.
  auto bottomFrom = [&](std::size_t i) -> std::optional<int> {
    for (; i < nodes.size(); ++i) {
      if (const Element* e = dom::AsElement(nodes[i])) {
        const Box* b = LiveBox(*e);
        // Out-of-flow and inline children are not stacked, so the search moves on to the next
        // stacked box.
        if (b && !b->Has(kBoxAbsolute | kBoxFixed | kBoxInline)) return b->y + b->height;
      }
    }
    return std::nullopt;
  };
  // Binary search that relies on the bottoms of stacked children growing with their index.
  // Example: bottoms 20, 40 and 60 at indexes 0, 1 and 2 with y 40 give 2, the box ending at 60.
  std::size_t low = 0, high = nodes.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const auto bottom = bottomFrom(mid);
    // A box whose bottom equals y ends just above it and is passed over; when no stacked box
    // follows mid, the search moves left.
    if (bottom && *bottom <= y)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

Point LinesOrigin(const Element& element, const Box& box) {
  // Without a style there are no insets to apply, so the origin is 0,0.
  if (!element.style()) return {};
  const css::ComputedStyle& style = *element.style();
  const Edges insets = Insets(style, box.cbWidth);
  int y = insets.top;
  if (style.display == css::Display::kTableCell) {
    // Example: height 100, vertical insets 10 and content 50 leave 40 free, so middle lowers the
    // lines by 20 and bottom by 40.
    const int free = box.height - insets.vertical() - box.contentHeight;
    if (free > 0 && style.verticalAlign == css::VerticalAlign::kMiddle) y += free / 2;
    if (free > 0 && style.verticalAlign == css::VerticalAlign::kBottom) y += free;
  }
  return {insets.left, y};
}

Rect ScrollViewport(const Element& element, const Box& box) {
  const Edges border = element.style() ? BorderWidths(*element.style()) : Edges{};
  // Rect holds edges (left, top, right, bottom), not a width and height.
  Rect view{border.left, border.top, box.width - border.right, box.height - border.bottom};
  if (const ScrollState* scroll = box.scroll()) {
    if (scroll->vertical) view.right -= kScrollBarSize;
    if (scroll->horizontal) view.bottom -= kScrollBarSize;
  }
  // Bars wider or taller than the box would invert the rect, so it collapses to zero size instead.
  view.right = std::max(view.left, view.right);
  view.bottom = std::max(view.top, view.bottom);
  return view;
}

}  // namespace kestrune::html::layout

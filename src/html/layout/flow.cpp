/*
 * Lays an element's children out side by side in a single row that never wraps. ItemsOf turns the
 * children into items: it skips blank text and children LaidApart takes, and groups each run of
 * consecutive text nodes into one inline range. Layout gives widths in three passes: pixel or
 * percent widths, then the content's width for auto, then flexible weights sharing what is left.
 * It then places items left to right, measuring text runs as inline segments and giving elements
 * without a height of their own the row's height. Intrinsic adds up the children's widths and
 * margins plus the element's insets.
 */
#include <algorithm>

#include "base/text.h"
#include "html/dom/states.h"
#include "html/layout/inline_layout.h"
#include "html/layout/renderers.h"

namespace kestrune::html::layout {
namespace {

using css::ComputedStyle;
using css::Length;

bool IsBlankText(const dom::Node& node) {
  if (node.IsElement()) return false;
  // Any node that is not an element is read as text here.
  const std::u16string_view text = static_cast<const dom::Text&>(node).text();
  // An empty text counts as blank too.
  return std::all_of(text.begin(), text.end(), base::IsAsciiSpace);
}

// A child of the row: an element, or a run of text between elements (laid out in lines).
struct Item {
  // Null for a run of text, whose nodes are in `text`.
  Element* element = nullptr;
  InlineRange text;
  Edges margins;
  int width = 0;
  // The weight of a flexible width; 0 for every other item.
  float flex = 0;
};

// Out-of-flow children stand at the start of the content box (`start`), as CSS flexible boxes
// put them: as if each were the row's only item.
std::vector<Item> ItemsOf(Element& container, LayoutContext* ctx, int cbWidth, Point start) {
  std::vector<Item> items;
  const auto& nodes = container.nodes();
  for (std::uint32_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i]->IsElement()) {
      // A blank node makes no item; when it starts a longer run of text, the rest of the run is
      // picked up on the next turn of the loop.
      if (IsBlankText(*nodes[i])) continue;
      std::uint32_t end = i;
      while (end < nodes.size() && !nodes[end]->IsElement()) ++end;
      items.push_back({nullptr, {&container, i, end}, {}, 0, 0});
      // The loop's ++i then lands on the element that ended the run.
      i = end - 1;
      continue;
    }
    Element& child = *static_cast<Element*>(nodes[i]);
    // Children LaidApart takes, such as out-of-flow ones placed at `start`, make no item.
    if (LaidApart(child, ctx, start)) continue;
    const ComputedStyle* style = child.style().get();
    items.push_back({&child,
                     {},
                     Margins(*style, cbWidth),
                     0,
                     IsFlexible(style->width) ? std::max(0.0f, style->width.value) : 0});
  }
  return items;
}

class Flow final : public Renderer {
 public:
  void Layout(Element& element, Box& box, const BoxInput& input,
              LayoutContext& ctx) const override {
    const ComputedStyle& style = *element.style();
    const Edges insets = Insets(style, input.cbWidth);
    const int contentWidth = ContentWidth(box, insets);
    // Negative when the row has no definite height for its children to fill.
    const int contentCbHeight = ChildrenCbHeight(style, box, input, insets);

    std::vector<Item> items = ItemsOf(element, &ctx, contentWidth, {insets.left, insets.top});
    // Widths: given ones first, then the content's for auto, then the flexible shares of the rest.
    int used = 0;
    float weight = 0;
    for (Item& item : items) {
      // Every item's margins come off the space first, flexible items included.
      used += item.margins.horizontal();
      if (!item.element) {
        // A run of text takes its widest width, unbroken.
        item.width = InlineLayout::Intrinsic(item.text, ctx).max;
      } else if (item.flex > 0) {
        weight += item.flex;
        // Flexible items get their width only after every other item is counted.
        continue;
      } else {
        const ComputedStyle& childStyle = *item.element->style();
        const bool sized = childStyle.width.unit == Length::Unit::kPx ||
                           childStyle.width.unit == Length::Unit::kPercent;
        item.width =
            sized ? ResolveWidth(childStyle, contentWidth, Insets(childStyle, contentWidth), 0)
                  : ShrinkToFit(*item.element, std::max(0, contentWidth - used), ctx);
      }
      used += item.width;
    }
    // Example: 300 left and weights 1 and 2: the first takes 300 × 1 / 3 = 100, leaving 200 at
    // weight 2, and the second takes all 200.
    FlexShares shares(std::max(0, contentWidth - used), weight);
    for (Item& item : items) {
      if (item.flex <= 0) continue;
      const ComputedStyle& childStyle = *item.element->style();
      // Shares are taken in item order, so the last flexible item absorbs any rounding.
      item.width = ResolveWidth(childStyle, contentWidth, Insets(childStyle, contentWidth),
                                shares.Take(item.flex));
    }

    int x = insets.left;
    int contentHeight = 0;
    for (Item& item : items) {
      x += item.margins.left;
      if (!item.element) {
        // Each run of text becomes a segment at its x along the content top; InLines later uses
        // the segments to tell which children the lines hold.
        const LinesSize lines = InlineLayout::Measure(item.text, item.width, {x, insets.top}, ctx);
        box.Extras().segments.push_back(
            {item.text.firstNode, item.text.endNode, x, insets.top, item.width, lines.height});
        box.Set(kBoxInlineContent, true);
        contentHeight = std::max(contentHeight, lines.height);
      } else {
        const ComputedStyle& childStyle = *item.element->style();
        // Without a height of its own, or with a flexible one, a child fills the row's height:
        // panels side by side stand as tall as their row.
        int forced = -1;
        if (contentCbHeight >= 0 &&
            (IsFlexible(childStyle.height) || childStyle.height.unit == Length::Unit::kAuto)) {
          // Example: a row 200 high and margins of 10 and 10 force a height of 180.
          forced = std::max(0, contentCbHeight - item.margins.vertical());
        }
        LayoutElement(*item.element, {item.width, forced, contentWidth, contentCbHeight}, ctx);
        Box& child = *BoxOf(*item.element);
        PlaceChild(*item.element, child, x, insets.top + item.margins.top, contentWidth,
                   contentCbHeight);
        contentHeight = std::max(contentHeight, child.height + item.margins.vertical());
        // The row's baseline comes from the first child that has one.
        if (child.baseline >= 0 && box.baseline < 0)
          box.baseline = insets.top + item.margins.top + child.baseline;
      }
      // x only ever advances, so the items may run past contentWidth.
      x += item.width + item.margins.right;
    }
    box.contentHeight = contentHeight;
    // Room for a horizontal scroll bar, as HorizontalBarHeight gives it, is added below the
    // content before the style's height rules apply.
    box.height = ResolveHeight(style, input, insets, contentHeight + HorizontalBarHeight(box));
  }

  IntrinsicWidths Intrinsic(Element& element, LayoutContext& ctx) const override {
    IntrinsicWidths result;
    // With no context and a zero width, the items are only collected.
    for (Item& item : ItemsOf(element, nullptr, 0, {})) {
      const IntrinsicWidths widths =
          item.element ? IntrinsicOf(*item.element, ctx) : InlineLayout::Intrinsic(item.text, ctx);
      // The minimums add up too: since the row never wraps, its narrowest is every item at its
      // narrowest side by side.
      result.min += widths.min + item.margins.horizontal();
      result.max += widths.max + item.margins.horizontal();
    }
    // A base of 0 makes percentage padding count as 0.
    const int insets = Insets(*element.style(), 0).horizontal();
    return {result.min + insets, result.max + insets};
  }
};

}  // namespace

const Renderer& FlowRenderer() {
  // One stateless renderer serves every element laid out this way.
  static const Flow renderer;
  return renderer;
}

}  // namespace kestrune::html::layout

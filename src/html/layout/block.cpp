/*
 * Lays out block containers: children in the flow are stacked top to bottom with adjoining
 * vertical margins collapsed, and each run of consecutive inline-level children becomes lines.
 * Layout lays out the element as lines alone when every child is inline, hidden or unstyled, and
 * stacks its children otherwise. Children whose height is flexible are first only summed. Once the
 * others are placed, ShareFlexibleHeights gives them what is left of the container's height and
 * stacks everything again. Intrinsic answers the narrowest and widest widths from the same split
 * into line runs and block children, and BlockRenderer hands out one shared instance.
 */
#include <algorithm>
#include <climits>

#include "html/dom/states.h"
#include "html/layout/inline_layout.h"
#include "html/layout/renderers.h"

namespace kestrune::html::layout {
namespace {

using css::ComputedStyle;
using css::Length;

// Inline-level children share lines. An absolutely positioned box that would have been inline
// stays among them, so that its static position is where the text before it ends.
bool IsInlineLevel(const dom::Node& node) {
  // Text and other non-element nodes are always inline-level; an element with no computed style,
  // or one marked as a popup, never is.
  if (!node.IsElement()) return true;
  const auto& element = static_cast<const Element&>(node);
  const ComputedStyle* style = element.style().get();
  return style && !IsBlockLevel(*style) && !(element.state() & dom::kStatePopup);
}

// Collapsed vertical margins of two adjoining siblings.
int Collapse(int a, int b) {
  // Two positives keep the larger (10, 20 gives 20), two negatives the more negative (-5, -8 gives
  // -8), and mixed signs add (10, -4 gives 6).
  if (a >= 0 && b >= 0) return std::max(a, b);
  if (a <= 0 && b <= 0) return std::min(a, b);
  return a + b;
}

class Block final : public Renderer {
 public:
  void Layout(Element& element, Box& box, const BoxInput& input,
              LayoutContext& ctx) const override {
    const ComputedStyle& style = *element.style();
    const Edges insets = Insets(style, input.cbWidth);
    const int contentWidth = ContentWidth(box, insets);
    const int contentCbHeight = ChildrenCbHeight(style, box, input, insets);

    const auto& nodes = element.nodes();
    // Children with no style or with display none do not force stacking, so a block whose only
    // block children are hidden is laid out as lines.
    const bool allInline = std::all_of(nodes.begin(), nodes.end(), [](const dom::Node* n) {
      return IsInlineLevel(*n) || !static_cast<const Element*>(n)->style() ||
             static_cast<const Element*>(n)->style()->display == css::Display::kNone;
    });
    int contentHeight = 0;
    if (allInline) {
      contentHeight =
          LayoutLines(element, box, {&element, 0, static_cast<std::uint32_t>(nodes.size())}, insets,
                      contentWidth, insets.top, ctx);
    } else {
      contentHeight =
          LayoutChildren(element, box, input, insets, contentWidth, contentCbHeight, ctx);
    }
    box.contentHeight = contentHeight;
    // The height is resolved from the content height plus the height of a horizontal bar, if the
    // box has one.
    box.height = ResolveHeight(style, input, insets, contentHeight + HorizontalBarHeight(box));
    // Only a cell whose children were stacked is aligned here.
    if (!allInline && style.display == css::Display::kTableCell)
      AlignInCell(element, box, insets, HorizontalBarHeight(box));
  }

  IntrinsicWidths Intrinsic(Element& element, LayoutContext& ctx) const override {
    IntrinsicWidths result;
    const auto& nodes = element.nodes();
    std::uint32_t i = 0;
    while (i < nodes.size()) {
      // Each run of inline children is measured as one block of lines; its widths compete with
      // those of the block children.
      if (IsInlineLevel(*nodes[i])) {
        std::uint32_t end = i;
        while (end < nodes.size() && IsInlineLevel(*nodes[end])) ++end;
        const IntrinsicWidths lines = InlineLayout::Intrinsic({&element, i, end}, ctx);
        result.min = std::max(result.min, lines.min);
        result.max = std::max(result.max, lines.max);
        i = end;
        continue;
      }
      Element& child = *static_cast<Element*>(nodes[i++]);
      // A shown popup is laid out apart: it must not widen the element that holds it.
      if (PlacementOf(child, nullptr) != Placement::kInFlow) continue;
      const ComputedStyle* style = child.style().get();
      const IntrinsicWidths widths = IntrinsicOf(child, ctx);
      // Margins are resolved against a containing width of 0 here.
      const int margins = Margins(*style, 0).horizontal();
      result.min = std::max(result.min, widths.min + margins);
      result.max = std::max(result.max, widths.max + margins);
    }
    // The element's own insets are added once, on top of the widest child.
    const int insets = Insets(*element.style(), 0).horizontal();
    return {result.min + insets, result.max + insets};
  }

 private:
  // Lines of inline content at content-box y `top`; answers their height.
  static int LayoutLines(Element& element, Box& box, const InlineRange& range, const Edges& insets,
                         int width, int top, LayoutContext& ctx) {
    const LinesSize lines = InlineLayout::Measure(range, width, {insets.left, top}, ctx);
    // Lines with no height leave the box untouched: no inline-content flag, no baseline and no
    // segment.
    if (lines.height == 0) return 0;
    box.Set(kBoxInlineContent, true);
    if (lines.lastBaseline >= 0) box.baseline = top + lines.lastBaseline;
    // A segment is recorded only for a run that covers part of the children. A run covering all of
    // them is the element's whole inline content.
    if (range.firstNode != 0 || range.endNode != element.nodes().size()) {
      box.Extras().segments.push_back(
          {range.firstNode, range.endNode, insets.left, top, width, lines.height});
    }
    return lines.height;
  }

  // A cell taller than its content moves the content down as `vertical-align` says.
  static void AlignInCell(Element& element, Box& box, const Edges& insets, int barHeight) {
    // For example, a 100-pixel box with 20 pixels of vertical insets, no bar and 50 pixels of
    // content leaves 30 free: middle shifts by 15, bottom by 30.
    const int free = box.height - insets.vertical() - barHeight - box.contentHeight;
    const css::VerticalAlign align = element.style()->verticalAlign;
    const int shift = free <= 0                              ? 0
                      : align == css::VerticalAlign::kMiddle ? free / 2
                      : align == css::VerticalAlign::kBottom ? free
                                                             : 0;
    if (shift == 0) return;
    for (dom::Node* node : element.nodes()) {
      const Element* child = dom::AsElement(node);
      Box* childBox = child ? LiveBox(*child) : nullptr;
      // Absolute, fixed and inline boxes keep their positions; only stacked children and line
      // segments move.
      if (childBox && !childBox->Has(kBoxAbsolute | kBoxFixed | kBoxInline)) childBox->y += shift;
    }
    if (box.extras) {
      for (InlineSegment& segment : box.extras->segments) segment.y += shift;
    }
    if (box.baseline >= 0) box.baseline += shift;
  }

  static int ChildWidth(const ComputedStyle& style, const Edges& margins, int contentWidth,
                        Element& child, LayoutContext& ctx) {
    const Edges insets = Insets(style, contentWidth);
    // The width left beside the margins, never negative: 300 with margins of 20 and 20 gives 260.
    const int fill = std::max(0, contentWidth - margins.horizontal());
    // Tables without a width are as wide as their content needs.
    const bool shrink =
        (style.display == css::Display::kTable) && style.width.unit == Length::Unit::kAuto;
    // An auto-width table shrinks to fit its content within that width; any other child fills it.
    return ResolveWidth(style, contentWidth, insets, shrink ? ShrinkToFit(child, fill, ctx) : fill);
  }

  // A child in the flow: an element, or (element none) one of the container's line segments.
  struct Placed {
    Element* element;
    Edges margins;
    int x;
    int width;
    bool flexible;
    // For a line-segment entry, element is null, width holds the lines' height and segment is the
    // segment's index in the box's extras.
    std::size_t segment = 0;
  };

  int LayoutChildren(Element& element, Box& box, const BoxInput& input, const Edges& insets,
                     int contentWidth, int contentCbHeight, LayoutContext& ctx) const {
    const auto& nodes = element.nodes();
    std::vector<Placed> placed;
    // pendingMargin carries the last box's bottom margin, so that it can collapse with the next
    // top margin.
    int cursor = insets.top;  // bottom of the last box, before its margin
    int pendingMargin = 0;
    bool first = true;
    bool sorted = true;
    float flexWeight = 0;
    int flexMinimum = 0;
    std::uint32_t i = 0;
    while (i < nodes.size()) {
      if (IsInlineLevel(*nodes[i])) {
        std::uint32_t end = i;
        while (end < nodes.size() && IsInlineLevel(*nodes[end])) ++end;
        // Lines do not collapse margins: the pending margin is added in full, except at the top,
        // and then cleared.
        const int top = cursor + (first ? 0 : pendingMargin);
        const int height =
            LayoutLines(element, box, {&element, i, end}, insets, contentWidth, top, ctx);
        if (height > 0) {
          if (box.extras && !box.extras->segments.empty())
            placed.push_back({nullptr, {}, 0, height, false, box.extras->segments.size() - 1});
          cursor = top + height;
          pendingMargin = 0;
          first = false;
          sorted = false;
        }
        i = end;
        continue;
      }
      Element& child = *static_cast<Element*>(nodes[i++]);
      // A child laid out apart is skipped. It receives the position where the next child would
      // start.
      if (LaidApart(child, &ctx, {insets.left, cursor + pendingMargin})) continue;
      const ComputedStyle& style = *child.style();
      const Edges margins = Margins(style, contentWidth);
      // A height counts as flexible only when the container's height is known, that is, not
      // negative.
      const bool flexible = IsFlexible(style.height) && contentCbHeight >= 0;
      const int width = ChildWidth(style, margins, contentWidth, child, ctx);
      int x = insets.left + margins.left;
      const bool autoLeft = style.margin[css::kLeft].unit == Length::Unit::kAuto;
      const bool autoRight = style.margin[css::kRight].unit == Length::Unit::kAuto;
      const int free = contentWidth - width - margins.horizontal();
      // With a free width of 100, auto margins on both sides move the child 50 to the right, and
      // an auto left margin alone moves it 100. Negative free width never moves it.
      if (autoLeft && autoRight)
        x += std::max(0, free / 2);
      else if (autoLeft)
        x += std::max(0, free);
      // The first child's top margin collapses with nothing above it.
      const int y = first ? cursor + margins.top : cursor + Collapse(pendingMargin, margins.top);
      // Flexible children are not laid out yet: their weights and their minimum heights (resolved
      // for an empty content) are summed for the sharing below.
      if (flexible) {
        flexWeight += std::max(0.0f, style.height.value);
        const Edges childInsets = Insets(style, contentWidth);
        flexMinimum += ResolveHeight(style, {width, -1, contentWidth, -1}, childInsets, 0);
      } else {
        LayoutElement(child,
                      {width, -1, contentWidth, contentCbHeight,
                       input.stopBelow == INT_MAX ? INT_MAX : input.stopBelow - y},
                      ctx);
      }
      Box* childBox = &EnsureBox(child);
      PlaceChild(child, *childBox, x, y, contentWidth, contentCbHeight);
      placed.push_back({&child, margins, x, width, flexible});
      if (childBox->Has(kBoxOverflows)) sorted = false;
      // A flexible child adds nothing to the cursor until its share is known.
      cursor = y + (flexible ? 0 : childBox->height);
      pendingMargin = margins.bottom;
      first = false;
      // Once the stack reaches below stopBelow, the box is marked partial and the remaining
      // children are not laid out.
      if (cursor > input.stopBelow) {
        box.Set(kBoxPartial, true);
        break;
      }
    }
    if (flexWeight > 0) {
      cursor = ShareFlexibleHeights(placed, box, insets, contentWidth, contentCbHeight, flexWeight,
                                    flexMinimum, ctx);
      // Segment entries carry empty margins, so lines at the end leave no pending margin.
      pendingMargin = placed.empty() ? 0 : placed.back().margins.bottom;
    }
    box.Set(kBoxSortedChildren, sorted);
    if (!placed.empty() && placed.back().element) {
      const Box* last = BoxOf(*placed.back().element);
      // The last stacked child gives the baseline only if no lines have given one already.
      if (!box.Has(kBoxInlineContent) && last->baseline >= 0)
        box.baseline = last->y + last->baseline;
    }
    // The content height runs from the top inset to the last bottom margin, and is never negative.
    return std::max(0, cursor + pendingMargin - insets.top);
  }

  // Flexible heights share what the other children leave of the container's height; then the
  // children are stacked again with their final heights.
  static int ShareFlexibleHeights(const std::vector<Placed>& placed, Box& box, const Edges& insets,
                                  int contentWidth, int contentCbHeight, float weight,
                                  int flexMinimum, LayoutContext& ctx) {
    // What the others take, margins collapsed as the stacking below collapses them.
    int used = 0;
    int pending = 0;
    // A non-flexible child of height 40 with margins 10 and 10, followed by a flexible child with
    // margins 5 and 5, uses 10 + 40 + 10 (collapsed) + 5 = 65.
    for (std::size_t k = 0; k < placed.size(); ++k) {
      const Edges& m = placed[k].margins;
      if (!placed[k].element) {
        used += pending + placed[k].width;
        pending = 0;
        continue;
      }
      used += k == 0 ? m.top : Collapse(pending, m.top);
      if (!placed[k].flexible) used += BoxOf(*placed[k].element)->height;
      pending = m.bottom;
    }
    used += pending;
    // In a container 200 high, that example leaves 135 to share, but never less than the flexible
    // children's summed minimum.
    FlexShares shares(std::max(flexMinimum, contentCbHeight - used), weight);
    int cursor = insets.top;
    int pendingMargin = 0;
    for (std::size_t k = 0; k < placed.size(); ++k) {
      if (!placed[k].element) {
        InlineSegment& segment = box.extras->segments[placed[k].segment];
        segment.y = cursor + (k == 0 ? 0 : pendingMargin);
        cursor = segment.y + segment.height;
        pendingMargin = 0;
        continue;
      }
      Element& child = *placed[k].element;
      Box* childBox = BoxOf(child);
      const Edges& m = placed[k].margins;
      const int y = k == 0 ? cursor + m.top : cursor + Collapse(pendingMargin, m.top);
      if (placed[k].flexible) {
        // Each flexible child takes its share by weight. Its insets come off before the height is
        // resolved, so the share covers the whole box.
        int height = shares.Take(std::max(0.0f, child.style()->height.value));
        const Edges childInsets = Insets(*child.style(), contentWidth);
        height = ResolveHeight(*child.style(), {placed[k].width, -1, contentWidth, -1}, childInsets,
                               height - childInsets.vertical());
        // The child is laid out only now, with its final, definite height.
        LayoutElement(child, {placed[k].width, height, contentWidth, contentCbHeight}, ctx);
      }
      PlaceChild(child, *childBox, placed[k].x, y, contentWidth, contentCbHeight);
      cursor = y + childBox->height;
      pendingMargin = m.bottom;
    }
    return cursor;
  }
};

}  // namespace

const Renderer& BlockRenderer() {
  // One stateless renderer serves every block, and every caller gets the same instance.
  static const Block renderer;
  return renderer;
}

}  // namespace kestrune::html::layout

/*
 * Lays out one element at a time and supplies the sizing helpers that every renderer shares.
 * LayoutElement keeps a box whose inputs and dirty flags have not changed; otherwise it resets the
 * box, records its input sizes and hands it either to the renderer RendererFor picks or to
 * LayoutScroller, which reruns that renderer with different scroll bar choices. Positioned
 * containers form a stack in the context while their subtree is laid out: fixed descendants
 * register with the first entry and absolute ones with the innermost. Once the container's own
 * layout is done, those descendants are laid out. Intrinsic widths are cached in the context for
 * the whole pass.
 */
#include "html/layout/renderer.h"

#include <algorithm>

#include "html/dom/states.h"
#include "html/events/event_params.h"
#include "html/layout/positioned.h"
#include "html/layout/renderers.h"

namespace kestrune::html::layout {
namespace {

using css::ComputedStyle;
using css::Length;
using css::Overflow;

// Deeper trees than this are not laid out (the parser flattens its pages long before; only
// elements inserted by hand can nest further).
constexpr int kMaxLayoutDepth = 400;

// Decides whether a change in the border box size is reported through ctx.resized. An element
// without rare data has no handlers.
bool HasSizeHandler(const Element& element) {
  const dom::RareData* rare = element.rareIfAny();
  if (!rare) return false;
  return std::any_of(
      rare->handlers.begin(), rare->handlers.end(),
      [](const dom::AttachedHandler& h) { return (h.subscription & events::kHandleSize) != 0; });
}

// The box may be kept only when neither the element nor its children are layout-dirty and all four
// input sizes equal those recorded at the last layout. A hidden, partial (stopped early) or inline
// box is always redone.
bool Reusable(const Element& element, const Box& box, const BoxInput& input) {
  return !(element.dirty() & (dom::kLayoutDirty | dom::kChildLayoutDirty)) &&
         !box.Has(kBoxHidden | kBoxPartial | kBoxInline) && box.width == input.width &&
         box.forcedHeight == input.forcedHeight && box.cbWidth == input.cbWidth &&
         box.cbHeight == input.cbHeight;
}

Overflow EffectiveOverflow(const Element& element, Overflow overflow) {
  // The root scrolls the view when its content does not fit.
  if (element.parent() == nullptr && overflow == Overflow::kVisible) return Overflow::kAuto;
  return overflow;
}

// The extent of the content from the padding box origin: what a scroll container scrolls.
Size ContentExtent(const Element& element, const Box& box, const Edges& border,
                   const Edges& padding) {
  // Child boxes are placed in the parent's border box, so border.left and border.top are taken off
  // to measure from the padding box origin. Bottom starts at the laid-out content plus vertical
  // padding, so a box without children still reports its content.
  int right = 0, bottom = box.contentHeight + padding.vertical();
  const auto& nodes = element.nodes();
  auto account = [&](const Element& child) {
    const Box* b = LiveBox(child);
    if (!b || b->Has(kBoxFixed | kBoxInline)) return;
    const Edges margins = Margins(*child.style(), box.cbWidth);
    // For example, a child at x 110, 200 wide, with a 10 px right margin, in a box with a 10 px
    // left border and 5 px right padding, gives right = 110 + 200 + 10 - 10 + 5 = 315.
    right = std::max(right, b->x + b->width + margins.right - border.left + padding.right);
    bottom = std::max(bottom, b->y + b->height + margins.bottom - border.top + padding.bottom);
  };
  if (box.Has(kBoxSortedChildren)) {
    // Stacked children: the last one reaches lowest; all of them share the widths of a table's
    // rows.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
      // Out-of-flow children are skipped here because they do not stand in the stacked order.
      if (const Element* child = dom::AsElement(*it);
          child && child->style() && !IsOutOfFlow(*child->style())) {
        account(*child);
        break;
      }
    }
  } else {
    for (dom::Node* node : nodes) {
      if (const Element* child = dom::AsElement(node); child && child->style()) account(*child);
    }
  }
  // Line segments widen only the horizontal extent; their height is already part of contentHeight.
  if (box.extras) {
    for (const InlineSegment& segment : box.extras->segments)
      right = std::max(right, segment.x + segment.width - border.left);
  }
  return {right, bottom};
}

// Whether the box keeps a scroll state through layout: the root, boxes with scroll bars, and
// clipping boxes the program has scrolled. A clipping box at (0, 0), like every cell of a table
// whose cells hide what overflows them, lays out as a plain box that clips; it gets its state
// when it is first scrolled (see the layout view).
bool NeedsScrollState(const Element& element, const ComputedStyle& style, const Box& box) {
  // The root always keeps a scroll state, even when it does not clip.
  if (element.parent() == nullptr) return true;
  if (!Clips(style)) return false;
  const bool bars = style.overflowX == Overflow::kAuto || style.overflowX == Overflow::kScroll ||
                    style.overflowY == Overflow::kAuto || style.overflowY == Overflow::kScroll;
  const ScrollState* scroll = box.scroll();
  // A clipping box without bars keeps its state only while its position or shown offset is not (0,
  // 0).
  return bars || (scroll && (scroll->position != Point{} || scroll->shown != Point{}));
}

// Runs the renderer one or more times, choosing the scroll bars as it goes. The renderer reads the
// bar flags from the scroll state (see ContentWidth and HorizontalBarHeight), so the flags are set
// before each run. The resulting scroll position is clamped into the new content.
void LayoutScroller(Element& element, Box& box, const BoxInput& input, LayoutContext& ctx) {
  const ComputedStyle& style = *element.style();
  const Renderer& renderer = RendererFor(element);
  // An existing state is kept, so the scroll position and the previous bar choices carry over into
  // this layout.
  ScrollState& scroll = box.Extras().scroll ? *box.extras->scroll : box.extras->scroll.emplace();
  const Overflow ox = EffectiveOverflow(element, style.overflowX);
  const Overflow oy = EffectiveOverflow(element, style.overflowY);
  const Edges border = BorderWidths(style);
  const Edges padding = Padding(style, input.cbWidth);
  const Edges insets{border.top + padding.top, border.right + padding.right,
                     border.bottom + padding.bottom, border.left + padding.left};
  // A border-box height that does not depend on the content, or -1 when it does, in which case no
  // early stop is possible.
  const int definite =
      input.forcedHeight >= 0 ? input.forcedHeight : SpecifiedHeight(style, input.cbHeight, insets);

  // Clearing kBoxPartial first means that an earlier truncated run cannot make a later complete
  // run look as if it overflowed.
  auto run = [&](bool vertical, bool horizontal, int stop) {
    scroll.vertical = vertical;
    scroll.horizontal = horizontal;
    BoxInput in = input;
    in.stopBelow = stop;
    box.Set(kBoxPartial, false);
    renderer.Layout(element, box, in, ctx);
  };
  auto viewportHeight = [&] { return ScrollViewport(element, box).height(); };
  // A partial run stopped past the stop line, which already proves that the content is too tall.
  auto overflowsY = [&] {
    return box.Has(kBoxPartial) ||
           ContentExtent(element, box, border, padding).height > viewportHeight();
  };

  bool vertical = oy == Overflow::kScroll || (oy == Overflow::kAuto && scroll.vertical);
  const bool horizontal = ox == Overflow::kScroll || (ox == Overflow::kAuto && scroll.horizontal);
  if (oy == Overflow::kAuto) {
    // Without a bar, stopping as soon as the content is known not to fit; but a bar that was
    // there before is tried first, since a long list usually stays long.
    const int stop =
        definite >= 0 ? definite - border.bottom - (horizontal ? kScrollBarSize : 0) : INT_MAX;
    if (vertical) {
      run(true, horizontal, INT_MAX);
      if (!overflowsY()) {
        vertical = false;
        run(false, horizontal, stop);
      }
    } else {
      run(false, horizontal, stop);
    }
    // A run that stopped early is incomplete, so the run with the bar goes to the end (INT_MAX).
    if (!vertical && overflowsY()) {
      vertical = true;
      run(true, horizontal, INT_MAX);
    }
  } else {
    // With hidden, visible or scroll, the vertical bar is fixed, so one run is enough.
    run(oy == Overflow::kScroll, horizontal, INT_MAX);
  }
  Size content = ContentExtent(element, box, border, padding);
  // The horizontal bar is decided after layout, since content width does not depend on it. It does
  // shorten the viewport, though, so content that now overflows vertically forces a rerun with
  // both bars.
  if (ox == Overflow::kAuto && !horizontal &&
      content.width > ScrollViewport(element, box).width()) {
    scroll.horizontal = true;
    if (oy == Overflow::kAuto && !scroll.vertical && content.height > viewportHeight()) {
      run(true, true, INT_MAX);
      content = ContentExtent(element, box, border, padding);
    }
  }
  const Rect view = ScrollViewport(element, box);
  // The content size is at least the viewport, so the clamp's upper bound is never negative. For
  // example, content 800 high in a 300 high view clamps a position of 650 to 500.
  scroll.content = {std::max(content.width, view.width()), std::max(content.height, view.height())};
  scroll.position.x = std::clamp(scroll.position.x, 0, scroll.content.width - view.width());
  scroll.position.y = std::clamp(scroll.position.y, 0, scroll.content.height - view.height());
  box.Set(kBoxScroller, true);
}

}  // namespace

// Uses the cbWidth recorded at layout, so percentage padding resolves exactly as it did when the
// box was laid out.
Size ScrollableExtent(const Element& element, const Box& box) {
  const ComputedStyle& style = *element.style();
  return ContentExtent(element, box, BorderWidths(style), Padding(style, box.cbWidth));
}

void HideSubtree(Element& element) {
  // Walks the subtree in document order without leaving it. A box's flags are replaced by
  // kBoxHidden alone, and the dirty flags are cleared so that no later pass revisits the subtree.
  for (Element* e = &element; e; e = dom::NextElementInOrder(e, &element)) {
    if (Box* box = BoxOf(*e)) box->flags = kBoxHidden;
    e->ClearDirty(dom::kLayoutDirty | dom::kChildLayoutDirty | dom::kPaintDirty |
                  dom::kChildPaintDirty);
  }
}

void LayoutElement(Element& element, const BoxInput& input, LayoutContext& ctx) {
  if (!element.style()) return;
  // Elements without a style get no box at all.
  Box& box = EnsureBox(element);
  if (Reusable(element, box, input)) return;
  // Past the depth limit the subtree is hidden rather than laid out, which bounds recursion
  // through renderers.
  if (ctx.depth >= kMaxLayoutDepth) {
    HideSubtree(element);
    return;
  }
  const ComputedStyle& style = *element.style();
  ++ctx.laidOut;
  // The old size is kept only to notice a resize at the end.
  const int oldWidth = box.width, oldHeight = box.height;
  const bool hadHeader = box.extras && box.extras->headerHeight;
  // Every flag is rebuilt by this call and the renderer. Segments, columns and the header height
  // are per-layout results, so stale ones are cleared first.
  box.flags = 0;
  if (box.extras) {
    box.extras->segments.clear();
    box.extras->columns.clear();
    if (hadHeader) box.extras->headerHeight = 0;
  }
  // These inputs are what Reusable compares on the next pass.
  box.width = input.width;
  box.forcedHeight = input.forcedHeight;
  box.cbWidth = input.cbWidth;
  box.cbHeight = input.cbHeight;
  box.baseline = -1;
  // The root and every non-static element are containing blocks. Pushing happens before the
  // children are laid out, so descendants meeting RegisterPositioned find this element.
  const bool container = element.parent() == nullptr || style.position != css::Position::kStatic;
  if (container) ctx.positionedContainers.push_back(&element);
  ++ctx.depth;
  if (NeedsScrollState(element, style, box)) {
    LayoutScroller(element, box, input, ctx);
  } else {
    // Dropping the state here is why a clipping box at (0, 0) lays out as a plain clipping box.
    if (box.extras) box.extras->scroll.reset();
    RendererFor(element).Layout(element, box, input, ctx);
    box.Set(kBoxScroller, Clips(style));
  }
  --ctx.depth;
  if (container) {
    // The stack is popped before the registered descendants are laid out, so it again lists only
    // this element's ancestors.
    ctx.positionedContainers.pop_back();
    LayoutPositionedDescendants(element, box, ctx);
  }
  // For example, a content height of 120 with 20 px of vertical insets in a 100 px box is marked
  // as overflowing.
  if (!Clips(style) && element.parent()) {
    const Edges insets = Insets(style, input.cbWidth);
    box.Set(kBoxOverflows, box.contentHeight + insets.vertical() > box.height);
  }
  // Laid out again inside an area already asked to be repainted (see LayoutView::TakeDamage).
  if (!box.Has(kBoxPartial))
    element.ClearDirty(dom::kLayoutDirty | dom::kChildLayoutDirty | dom::kPaintDirty);
  // Only a change of border box size is reported, and only for elements subscribed to size events.
  if ((oldWidth != box.width || oldHeight != box.height) && HasSizeHandler(element))
    ctx.resized.push_back(&element);
}

IntrinsicWidths IntrinsicOf(Element& element, LayoutContext& ctx) {
  // The cache is keyed by element for the pass, so a cell measured by several column passes is
  // measured once.
  auto found = ctx.intrinsic.find(&element);
  if (found != ctx.intrinsic.end()) return found->second;
  IntrinsicWidths widths;
  // Elements without a style, or past the depth limit, get and cache zero widths.
  if (element.style() && ctx.depth < kMaxLayoutDepth) {
    const ComputedStyle& style = *element.style();
    const Edges insets = Insets(style, 0);
    // A px width fixes both widths without measuring the children.
    if (style.width.unit == Length::Unit::kPx) {
      widths.min = widths.max = ResolveWidth(style, 0, insets, 0);
    } else {
      ++ctx.depth;
      widths = RendererFor(element).Intrinsic(element, ctx);
      --ctx.depth;
      // The measured widths go through min-width and max-width too. The max is kept at least as
      // large as the min.
      const int low = ResolveWidth(style, 0, insets, widths.min);
      const int high = ResolveWidth(style, 0, insets, widths.max);
      widths = {low, std::max(low, high)};
    }
  }
  ctx.intrinsic.emplace(&element, widths);
  return widths;
}

int ResolveWidth(const ComputedStyle& style, int cbWidth, const Edges& insets, int autoWidth) {
  const bool borderBox = style.boxSizing == css::BoxSizing::kBorderBox;
  // Only px and percent lengths resolve; any other unit takes the fallback. For example, width
  // 200px with 30 px of horizontal insets gives 230 in content-box and 200 in border-box. A
  // border-box length is never less than its insets.
  auto toBorderBox = [&](const Length& length, int fallback) {
    if (length.unit != Length::Unit::kPx && length.unit != Length::Unit::kPercent) return fallback;
    const int value = Px(length, cbWidth);
    return borderBox ? std::max(value, insets.horizontal()) : value + insets.horizontal();
  };
  int width = toBorderBox(style.width, autoWidth);
  const int maxWidth =
      style.maxWidth.unit == Length::Unit::kNone ? INT_MAX : toBorderBox(style.maxWidth, INT_MAX);
  const int minWidth = toBorderBox(style.minWidth, insets.horizontal());
  width = std::min(width, maxWidth);
  // Min-width is applied after max-width, so it wins when the two conflict. No width is ever less
  // than the insets.
  return std::max({width, minWidth, insets.horizontal(), 0});
}

int ShrinkToFit(Element& element, int available, LayoutContext& ctx) {
  const IntrinsicWidths widths = IntrinsicOf(element, ctx);
  // Clamps `available` between the min- and max-content widths: with a min of 80 and a max of 300,
  // 200 gives 200, 50 gives 80 and 500 gives 300.
  const int fit = std::min(std::max(widths.min, available), widths.max);
  return ResolveWidth(*element.style(), available, Insets(*element.style(), available), fit);
}

int SpecifiedHeight(const ComputedStyle& style, int cbHeight, const Edges& insets) {
  const Length& height = style.height;
  // A percentage counts only against a known (non-negative) containing height.
  if (height.unit != Length::Unit::kPx && !(height.unit == Length::Unit::kPercent && cbHeight >= 0))
    return -1;
  const int value = Px(height, cbHeight);
  return style.boxSizing == css::BoxSizing::kBorderBox ? std::max(value, insets.vertical())
                                                       : value + insets.vertical();
}

int HorizontalBarHeight(const Box& box) {
  const ScrollState* scroll = box.scroll();
  return scroll && scroll->horizontal ? kScrollBarSize : 0;
}

int ChildrenCbHeight(const ComputedStyle& style, const Box& box, const BoxInput& input,
                     const Edges& insets) {
  const int specified =
      input.forcedHeight >= 0 ? input.forcedHeight : SpecifiedHeight(style, input.cbHeight, insets);
  // For example, a specified 300 px height with 20 px of vertical insets and a horizontal bar
  // leaves 280 - kScrollBarSize. The result is never negative.
  return specified >= 0 ? std::max(0, specified - insets.vertical() - HorizontalBarHeight(box))
                        : -1;
}

Placement PlacementOf(Element& child, LayoutContext* ctx) {
  const ComputedStyle* style = child.style().get();
  if (!style || style->display == css::Display::kNone) {
    // Hiding happens only when a context is given, so measuring passes leave boxes untouched.
    if (ctx) HideSubtree(child);
    return Placement::kApart;
  }
  // A shown popup takes no place among its siblings and is not hidden here.
  if (child.state() & dom::kStatePopup) return Placement::kApart;
  return IsOutOfFlow(*style) ? Placement::kOutOfFlow : Placement::kInFlow;
}

bool LaidApart(Element& child, LayoutContext* ctx, Point staticPosition) {
  const Placement placement = PlacementOf(child, ctx);
  if (placement == Placement::kOutOfFlow && ctx) RegisterPositioned(child, staticPosition, *ctx);
  return placement != Placement::kInFlow;
}

int ResolveHeight(const ComputedStyle& style, const BoxInput& input, const Edges& insets,
                  int contentHeight) {
  // A forced height is returned as is, without min and max.
  if (input.forcedHeight >= 0) return input.forcedHeight;
  int height = SpecifiedHeight(style, input.cbHeight, insets);
  if (height < 0) height = contentHeight + insets.vertical();
  const bool borderBox = style.boxSizing == css::BoxSizing::kBorderBox;
  auto toBorderBox = [&](const Length& length, int fallback) {
    if (length.unit != Length::Unit::kPx &&
        !(length.unit == Length::Unit::kPercent && input.cbHeight >= 0))
      return fallback;
    const int value = Px(length, input.cbHeight);
    return borderBox ? value : value + insets.vertical();
  };
  if (style.maxHeight.unit != Length::Unit::kNone)
    height = std::min(height, toBorderBox(style.maxHeight, INT_MAX));
  // Min-height is applied after max-height, so it wins when they conflict. The result is never
  // less than the vertical insets.
  return std::max({height, toBorderBox(style.minHeight, 0), insets.vertical()});
}

int ContentWidth(const Box& box, const Edges& insets) {
  const ScrollState* scroll = box.scroll();
  return std::max(
      0, box.width - insets.horizontal() - (scroll && scroll->vertical ? kScrollBarSize : 0));
}

void PlaceChild(Element& child, Box& box, int x, int y, int cbWidth, int cbHeight) {
  const ComputedStyle& style = *child.style();
  // Left beats right and top beats bottom. Right and bottom move the box the other way.
  if (style.position == css::Position::kRelative) {
    const auto& o = style.offsets;
    if (o[css::kLeft].unit != Length::Unit::kAuto)
      x += Px(o[css::kLeft], cbWidth);
    else if (o[css::kRight].unit != Length::Unit::kAuto)
      x -= Px(o[css::kRight], cbWidth);
    if (o[css::kTop].unit != Length::Unit::kAuto)
      y += Px(o[css::kTop], cbHeight);
    else if (o[css::kBottom].unit != Length::Unit::kAuto)
      y -= Px(o[css::kBottom], cbHeight);
  }
  box.x = x;
  box.y = y;
}

void RegisterPositioned(Element& element, Point staticPosition, LayoutContext& ctx) {
  // With no container on the stack, the element is not registered and so is not laid out.
  if (ctx.positionedContainers.empty()) return;
  const bool fixed = element.style()->position == css::Position::kFixed;
  // The first entry is the outermost container pushed in this pass, which takes fixed descendants;
  // absolute ones take the innermost.
  Element& container =
      *(fixed ? ctx.positionedContainers.front() : ctx.positionedContainers.back());
  Box& box = EnsureBox(element);
  box.Extras().staticPosition = staticPosition;
  auto& list = EnsureBox(container).Extras().positioned;
  // The renderer can run several times for one element (see LayoutScroller), so a descendant met
  // again is registered only once, with its latest static position.
  if (std::find_if(list.begin(), list.end(),
                   [&](const dom::Ref<Element>& e) { return e.get() == &element; }) == list.end()) {
    list.emplace_back(&element);
  }
}

const Renderer& RendererFor(const Element& element) {
  const ComputedStyle& style = *element.style();
  // An img element uses the replaced renderer whatever its display is.
  if (element.tag() == dom::kAtomImg) return ReplacedRenderer();
  switch (style.display) {
    case css::Display::kTable:
    case css::Display::kInlineTable:
      return TableRenderer();
    default:
      break;
  }
  if (style.flow == css::Flow::kHorizontal || style.flow == css::Flow::kHorizontalFlow)
    return FlowRenderer();
  return BlockRenderer();
}

}  // namespace kestrune::html::layout

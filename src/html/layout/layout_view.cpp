/*
 * Keeps one document's boxes current and answers geometry and scroll requests against them. Layout
 * runs lazily from the public entry points, lays out the root only when its dirty bits, a view
 * resize or a missing box call for it, then lays out each live popup and keeps the pass's resized
 * elements in resized_. Repaint areas accumulate in damage_ through Damage, which clips to the
 * view and skips rects already covered; TakeDamage walks the dirty bits to add more and hands the
 * list out. ScrollTo clamps every scroll, and Animate moves the shown position of smooth scrolls
 * toward the real one.
 */
#include "html/layout/layout_view.h"

#include <algorithm>
#include <climits>

#include "html/controls/scroll_bar.h"
#include "html/dom/states.h"
#include "html/layout/positioned.h"
#include "html/layout/renderer.h"

namespace kestrune::html::layout {
namespace {

// The length of a smooth scroll; Animate scales elapsed time by it.
constexpr auto kSmoothScrollTime = std::chrono::milliseconds(120);
constexpr int kWheelStep = 48;  // px per wheel notch: three lines
// Px an arrow press scrolls; a track press scrolls a viewport less this, so this much of the old
// view stays in sight.
constexpr int kArrowStep = 20;

// A box whose size its content cannot change: a change inside it repaints only its area.
bool IsLayoutBoundary(const Element& element) {
  // The root is always a boundary, so damage walks stop at it.
  if (!element.parent()) return true;
  const css::ComputedStyle* style = element.style().get();
  // A box that does not clip lets its content show outside it, and one whose width or height has
  // any other unit (auto, for one) may follow its content.
  if (!style || !Clips(*style)) return false;
  auto definite = [](const css::Length& l) {
    return l.unit == css::Length::Unit::kPx || l.unit == css::Length::Unit::kPercent ||
           l.unit == css::Length::Unit::kFlex;
  };
  return definite(style->width) && definite(style->height);
}

// What a box scrolls over: all of its content, and never less than its viewport.
Size ScrollRange(const Element& element, const Box& box) {
  const Size extent = ScrollableExtent(element, box);
  const Rect view = ScrollViewport(element, box);
  // Example: content 300x80 in a 200x100 viewport scrolls over 300x100.
  return {std::max(extent.width, view.width()), std::max(extent.height, view.height())};
}

// The box's scroll state; a clipping box laid out without one (never scrolled) gets it now.
ScrollState* ScrollStateFor(const Element& element, Box& box) {
  // An existing state is answered as is, and a non-scroller answers null; only a scroller without
  // state gets one, its content range measured now.
  if (box.scroll() || !box.Has(kBoxScroller)) return box.scroll();
  ScrollState& scroll = box.Extras().scroll.emplace();
  scroll.content = ScrollRange(element, box);
  return &scroll;
}

}  // namespace

LayoutView::LayoutView(dom::Document& document, const TextMeasurer& measurer, ImageSource& images)
    : document_(document), images_(images), ctx_(measurer, images_) {}

void LayoutView::SetViewSize(Size size) {
  // An unchanged size leaves everything as it is; a new one repaints the whole view, and Layout
  // dirties the root through sizeChanged_.
  if (size == view_) return;
  view_ = size;
  sizeChanged_ = true;
  Damage({0, 0, size.width, size.height});
}

void LayoutView::SetMeasurer(const TextMeasurer& measurer) {
  // The context drops its fonts, and every element is marked dirty because its measured widths
  // came from the old measurer.
  ctx_.SetMeasurer(measurer);
  for (Element* e = document_.root(); e; e = dom::NextElementInOrder(e, document_.root()))
    e->MarkLayoutDirty();
  Damage({0, 0, view_.width, view_.height});
}

void LayoutView::ImagesChanged() {
  // Known image sizes are dropped; the root and every img element are dirtied so the next Layout
  // measures them again.
  images_.Clear();
  if (Element* root = document_.root()) root->MarkLayoutDirty();
  for (Element* e = document_.root(); e; e = dom::NextElementInOrder(e, document_.root())) {
    if (e->tag() == dom::kAtomImg) e->MarkLayoutDirty();
  }
  Damage({0, 0, view_.width, view_.height});
}

void LayoutView::PrunePopups() {
  // A popup leaves the list once it loses the popup state, leaves this document, has no style or
  // is display none.
  std::erase_if(popups_, [&](const PopupPlacement& p) {
    return !(p.popup->state() & dom::kStatePopup) || p.popup->document() != &document_ ||
           !p.popup->style() || p.popup->style()->display == css::Display::kNone;
  });
}

const std::vector<PopupPlacement>& LayoutView::popups() {
  PrunePopups();
  return popups_;
}

void LayoutView::Layout() {
  Element* root = document_.root();
  if (!root || !root->style()) return;
  PrunePopups();
  // A root without a box has never been laid out.
  const bool dirty = (root->dirty() & (dom::kLayoutDirty | dom::kChildLayoutDirty)) ||
                     sizeChanged_ || !BoxOf(*root);
  // With popups shown, each call lays them out again against their anchors' current places, even
  // when the document itself is clean.
  if (!dirty && popups_.empty()) return;
  // Clears the pass's lists and the style memo before any box is laid out.
  ctx_.BeginPass(view_);
  if (dirty) {
    // A resized view changes what the root is given, so the root is marked dirty as well.
    if (sizeChanged_) root->MarkLayoutDirty();
    // The root gets the whole view as its width, forced height and percentage bases.
    LayoutElement(*root, {view_.width, view_.height, view_.width, view_.height}, ctx_);
    Box& box = *BoxOf(*root);
    // The root always sits at the view's origin.
    box.x = box.y = 0;
    sizeChanged_ = false;
  }
  for (const PopupPlacement& p : popups_) {
    std::optional<Rect> anchor;
    // Locate, not Location, since this runs inside Layout; an anchor not shown passes null and the
    // popup goes at p.at.
    if (p.anchor) anchor = Locate(*p.anchor, events::kViewRelative | events::kBorderBox);
    LayoutPopup(*p.popup, anchor ? &*anchor : nullptr, p.at, p.placement, ctx_);
  }
  // Elements accumulate across passes until TakeResized hands them out.
  for (Element* e : ctx_.resized) resized_.emplace_back(e);
}

std::vector<dom::Ref<Element>> LayoutView::TakeResized() { return std::exchange(resized_, {}); }

std::vector<Rect> LayoutView::TakeDamage() {
  // The default band is unbounded: the root shows all of its rows.
  if (Element* root = document_.root()) CollectDamage(*root, {});
  for (const PopupPlacement& p : popups_) {
    if (p.popup->dirty() &
        (dom::kPaintDirty | dom::kChildPaintDirty | dom::kLayoutDirty | dom::kChildLayoutDirty)) {
      DamageElement(*p.popup);
    }
  }
  // The list is handed out and left empty.
  return std::exchange(damage_, {});
}

void LayoutView::Damage(const Rect& viewRect) {
  const Rect clipped = Intersect(viewRect, {0, 0, view_.width, view_.height});
  // A rect wholly outside the view adds nothing.
  if (clipped.width() <= 0 || clipped.height() <= 0) return;
  // A rect inside a known one is skipped; overlapping rects are both kept, not merged. Example:
  // with (0,0,100,100) known, (10,10,50,50) adds nothing.
  for (Rect& known : damage_) {
    if (known.left <= clipped.left && known.top <= clipped.top && known.right >= clipped.right &&
        known.bottom >= clipped.bottom)
      return;
  }
  damage_.push_back(clipped);
}

void LayoutView::DamageElement(Element& element) {
  const Box* box = LiveBox(element);
  if (!box) return;
  Rect self{0, 0, box->width, box->height};
  // An inline box's area is taken from where its lines place it rather than from its box size.
  if (box->Has(kBoxInline)) {
    if (auto rect = Locate(element, events::kSelfRelative | events::kBorderBox)) self = *rect;
  }
  if (auto rect = ClippedRect(element, self)) Damage(*rect);
}

// Walks what changed: an element to repaint repaints its box; one to lay out again repaints the
// box of its nearest layout boundary, as it was before, which will hold whatever moves.
void LayoutView::CollectDamage(Element& element, ShownBand shown) {
  const std::uint16_t dirty = element.dirty();
  // With only kChildLayoutDirty, or nothing, set there is nothing to repaint here, and the layout
  // bits stay for Layout.
  if (!(dirty & (dom::kPaintDirty | dom::kChildPaintDirty | dom::kLayoutDirty))) return;
  if (dirty & dom::kLayoutDirty) {
    // Its children keep their bits (and it the bit that leads to them) until they are laid
    // out: a later walk repaints them where they are then.
    element.ClearDirty(dom::kPaintDirty);
    // The search starts at the parent, so even a boundary element repaints the box around it; the
    // root, having no parent, starts from itself.
    Element* boundary = element.parent() ? element.parent() : &element;
    // Climbs past non-boundaries and boundaries without a live box; reaching the root damages the
    // whole view.
    while (boundary->parent() && (!IsLayoutBoundary(*boundary) || !LiveBox(*boundary)))
      boundary = boundary->parent();
    if (!boundary->parent()) {
      Damage({0, 0, view_.width, view_.height});
    } else {
      DamageElement(*boundary);
    }
    return;
  }
  element.ClearDirty(dom::kPaintDirty | dom::kChildPaintDirty);
  const Box* box = LiveBox(element);
  // Unseen: the element has a box and the band is empty or lies wholly above or below it. Example:
  // band -50..-10 is unseen, as its bottom is at most 0.
  const bool unseen =
      box && (shown.top >= shown.bottom || shown.bottom <= 0 || shown.top >= box->height);
  if ((dirty & dom::kPaintDirty) && !unseen) DamageElement(element);
  // Both paint bits were cleared above; the children of an unseen box are still walked, with an
  // empty band, only so their bits get cleared.
  if (!(dirty & dom::kChildPaintDirty)) return;
  // What of the children's area shows, in this box: rows a scrolling box shows none of are not
  // located one by one (a table of 40,000 rows changing colour must not place the lines of
  // every row), since their areas would be clipped away.
  ShownBand inner = unseen ? ShownBand{0, 0} : shown;
  // For a scroller the band narrows to its viewport and shifts by its scroll into content
  // coordinates. Example: unbounded band, viewport rows 0..200, scroll 1000: children see rows
  // 1000..1200.
  if (!unseen && box && box->Has(kBoxScroller)) {
    const Rect view = ScrollViewport(element, *box);
    const int scroll = box->scroll() ? box->scroll()->position.y : 0;
    inner = {std::max(shown.top, view.top) + scroll, std::min(shown.bottom, view.bottom) + scroll};
  }
  for (dom::Node* node : element.nodes()) {
    Element* child = dom::AsElement(node);
    if (!child) continue;
    const Box* childBox = LiveBox(*child);
    ShownBand band;  // all of it, for a box placed apart from this one's
    // Absolute and fixed boxes keep the default unbounded band.
    const bool apart = childBox && childBox->Has(kBoxAbsolute | kBoxFixed);
    // A block child in flow gets the band in its own coordinates; an empty band passes on
    // unchanged. Example: band 1000..1200, child at y 1100: -100..100.
    if (!apart && box && childBox && !childBox->Has(kBoxInline | kBoxPinned) &&
        !InLines(element, *box, *child)) {
      band = inner.top >= inner.bottom ? inner : inner.Below(childBox->y);
    } else if (!apart && unseen && !box->Has(kBoxOverflows)) {
      band = {0, 0};  // on this box's lines, or pinned in it: as unseen as it is
    }
    CollectDamage(*child, band);
  }
}

void LayoutView::EnsurePlaced(Element& container) {
  Box* box = LiveBox(container);
  // kBoxPlaced is set before placing, so only the first call per layout places the lines.
  if (!box || !box->Has(kBoxInlineContent) || box->Has(kBoxPlaced)) return;
  box->Set(kBoxPlaced, true);
  LinesOf(container, PlaceMode::kPaint);
}

std::vector<PlacedLine> LayoutView::LinesOf(Element& container, PlaceMode mode) {
  Box* box = LiveBox(container);
  if (!box || !box->Has(kBoxInlineContent)) return {};
  // A style address may have been reused since the last pass, so the memo is dropped before
  // placing.
  ctx_.ForgetStyles();
  // Lines are placed from their segment's origin and answered in the view's terms.
  std::vector<PlacedLine> all;
  auto place = [&](const InlineRange& range, int width, Point origin) {
    for (PlacedLine& line : InlineLayout::Place(range, width, origin, mode, ctx_)) {
      // Line tops, baselines and text runs' tops move by origin.y; other runs and the fragments
      // move only in x.
      line.top += origin.y;
      line.baseline += origin.y;
      for (PlacedRun& run : line.runs) {
        run.x += origin.x;
        if (run.kind == PlacedRun::Kind::kText) run.top += origin.y;
      }
      for (InlineFragment& f : line.fragments) {
        f.left += origin.x;
        f.right += origin.x;
      }
      all.push_back(std::move(line));
    }
  };
  // Without segments every child node is one range, as wide as the content box, from the lines'
  // origin; otherwise each segment is placed at its own position and width.
  if (!box->extras || box->extras->segments.empty()) {
    const Edges insets = Insets(*container.style(), box->cbWidth);
    place({&container, 0, static_cast<std::uint32_t>(container.nodes().size())},
          ContentWidth(*box, insets), LinesOrigin(container, *box));
  } else {
    for (const InlineSegment& segment : box->extras->segments) {
      place({&container, segment.firstNode, segment.endNode}, segment.width,
            {segment.x, segment.y});
    }
  }
  return all;
}

Point LayoutView::ShownScroll(const Box& box) const {
  const ScrollState* scroll = box.scroll();
  // A box without scroll state shows (0, 0).
  return scroll ? scroll->shown : Point{};
}

bool LayoutView::ScrollTo(Element& element, Point position, bool smooth) {
  Box* box = LiveBox(element);
  if (!box) return false;
  ScrollState* scroll = ScrollStateFor(element, *box);
  // After ScrollStateFor only a non-scroller lacks state.
  if (!scroll) return true;  // nothing to scroll: the position stays (0, 0)
  const Rect view = ScrollViewport(element, *box);
  // Clamped to 0..content less viewport. Example: content height 1000, viewport 300, asked y 900:
  // y becomes 700; content no taller than the viewport pins y at 0.
  position.x = std::clamp(position.x, 0, std::max(0, scroll->content.width - view.width()));
  position.y = std::clamp(position.y, 0, std::max(0, scroll->content.height - view.height()));
  // Nothing happens when the target and the shown position already match.
  if (position == scroll->position && position == scroll->shown) return true;
  // A running animation of this element is dropped; the new one starts from the position shown
  // now, so a scroll during another continues from where painting is.
  std::erase_if(animations_, [&](const Animation& a) { return a.element.get() == &element; });
  scroll->position = position;
  if (smooth && scroll->shown != position) {
    animations_.push_back({dom::Ref<Element>(&element), scroll->shown, Clock::now()});
  } else {
    // An instant scroll, or one already shown at its target, moves shown at once.
    scroll->shown = position;
  }
  DamageElement(element);
  return true;
}

bool LayoutView::Animate(Clock::time_point now) {
  // Each animation eases the shown position from its start toward the current target, which may
  // have changed since; it is removed once complete, or when the box lost its scroll state.
  std::erase_if(animations_, [&](const Animation& a) {
    Box* box = LiveBox(*a.element);
    ScrollState* scroll = box ? box->scroll() : nullptr;
    if (!scroll) return true;
    const double t =
        std::clamp(std::chrono::duration<double>(now - a.start) / kSmoothScrollTime, 0.0, 1.0);
    // Ease-out: t 0.5 gives 0.75 of the way. Example: from y 0 to 400, 60 ms into 120 ms, shows y
    // 300.
    const double eased = 1 - (1 - t) * (1 - t);
    const Point to = scroll->position;
    scroll->shown = {a.from.x + static_cast<int>((to.x - a.from.x) * eased),
                     a.from.y + static_cast<int>((to.y - a.from.y) * eased)};
    // Ends exactly on the target, whatever the int cast dropped.
    if (t >= 1) scroll->shown = to;
    DamageElement(*a.element);
    return t >= 1;
  });
  return !animations_.empty();
}

bool LayoutView::SetScrollPos(Element& element, Point position, bool smooth) {
  // Brings the layout up to date so the viewport and content range that clamp the position are
  // current.
  Layout();
  return ScrollTo(element, position, smooth);
}

bool LayoutView::PlacePopup(Element& popup, Element* anchor, Point at, unsigned placement) {
  // A popup placed again moves to the end of the list, the top, with its new anchor and placement.
  std::erase_if(popups_, [&](const PopupPlacement& p) { return p.popup.get() == &popup; });
  popups_.push_back({dom::Ref<Element>(&popup), dom::Ref<Element>(anchor), at, placement});
  Layout();
  DamageElement(popup);
  // False when Layout pruned the popup or gave it no box.
  return LiveBox(popup) != nullptr;
}

Element* LayoutView::ScrollerAt(Point viewPoint, bool* vertical) {
  // From the element hit outward, the first scroller whose bar strip holds the point wins; bars
  // lie just outside the viewport, kScrollBarSize thick, to its right or below it.
  for (Element* e = HitTest(viewPoint); e; e = e->parent()) {
    Box* box = LiveBox(*e);
    const ScrollState* scroll = box ? box->scroll() : nullptr;
    if (!scroll || (!scroll->vertical && !scroll->horizontal)) continue;
    const auto origin = OriginInView(*e);
    if (!origin) continue;
    const Rect view = ScrollViewport(*e, *box);
    // The point in the element's border-box coordinates, those ScrollViewport answers in.
    const Point local{viewPoint.x - origin->x, viewPoint.y - origin->y};
    if (scroll->vertical && local.x >= view.right && local.x < view.right + kScrollBarSize &&
        local.y >= view.top && local.y < view.bottom) {
      *vertical = true;
      return e;
    }
    if (scroll->horizontal && local.y >= view.bottom && local.y < view.bottom + kScrollBarSize &&
        local.x >= view.left && local.x < view.right) {
      *vertical = false;
      return e;
    }
  }
  return nullptr;
}

bool LayoutView::ScrollBarInput(const events::MouseInput& input) {
  Layout();
  // The handler may take over the scroll; otherwise the position on one axis is replaced and
  // ScrollTo clamps it, without animation.
  auto scrollBy = [&](Element& element, bool vertical, unsigned cmd, int value) {
    Box* box = LiveBox(element);
    if (!box || !box->scroll()) return;
    if (onScroll_ && onScroll_(element, cmd, value, vertical)) return;
    Point position = box->scroll()->position;
    (vertical ? position.y : position.x) = value;
    ScrollTo(element, position, false);
  };
  // Lays out the bar for the element's current position, its range content less viewport, never
  // below 0, and answers the input point in border-box coordinates.
  auto partsOf = [&](Element& element, bool vertical,
                     Point* local) -> std::optional<controls::ScrollBarParts> {
    Box* box = LiveBox(element);
    const auto origin = OriginInView(element);
    if (!box || !box->scroll() || !origin) return std::nullopt;
    const ScrollState& scroll = *box->scroll();
    const Rect view = ScrollViewport(element, *box);
    const Rect bar = vertical
                         ? Rect{view.right, view.top, view.right + kScrollBarSize, view.bottom}
                         : Rect{view.left, view.bottom, view.right, view.bottom + kScrollBarSize};
    *local = {input.pos.x - origin->x, input.pos.y - origin->y};
    const int page = vertical ? view.height() : view.width();
    const int range = std::max(0, (vertical ? scroll.content.height : scroll.content.width) - page);
    return controls::ScrollBarLayout(
        bar, vertical, vertical ? scroll.position.y : scroll.position.x, 0, range, page);
  };
  // While the thumb is dragged every mouse input is the bars'; a release, or the scroller losing
  // its box or scroll state, ends the drag.
  if (drag_) {
    Point local;
    auto parts = partsOf(*drag_->element, drag_->vertical, &local);
    if (input.cmd == events::kMouseUp || !parts) {
      drag_.reset();
      return true;
    }
    if (input.cmd == events::kMouseMove) {
      Box& box = *LiveBox(*drag_->element);
      const Rect view = ScrollViewport(*drag_->element, box);
      const int page = drag_->vertical ? view.height() : view.width();
      const int range = std::max(
          0, (drag_->vertical ? box.scroll()->content.height : box.scroll()->content.width) - page);
      // Subtracting grab keeps the thumb at the offset under the pointer it had at the press.
      const int along = drag_->vertical ? local.y : local.x;
      scrollBy(*drag_->element, drag_->vertical, events::kScrollPos,
               controls::ScrollBarValueAt(*parts, drag_->vertical, along - drag_->grab, 0, range));
    }
    return true;
  }
  // Only a press of the main button starts bar input.
  if (input.cmd != events::kMouseDown || !(input.buttons & events::kMainMouseButton)) return false;
  bool vertical = true;
  Element* element = ScrollerAt(input.pos, &vertical);
  if (!element) return false;
  Point local;
  auto parts = partsOf(*element, vertical, &local);
  if (!parts) return false;
  const ScrollState& scroll = *LiveBox(*element)->scroll();
  const int position = vertical ? scroll.position.y : scroll.position.x;
  const Rect view = ScrollViewport(*element, *LiveBox(*element));
  // A page keeps kArrowStep px of overlap and is at least 1. Example: a viewport 300 high pages by
  // 280.
  const int page = std::max(1, (vertical ? view.height() : view.width()) - kArrowStep);
  const int along = vertical ? local.y : local.x;
  if (parts->back.Contains(local)) {
    scrollBy(*element, vertical, events::kScrollStepMinus, position - kArrowStep);
  } else if (parts->forward.Contains(local)) {
    scrollBy(*element, vertical, events::kScrollStepPlus, position + kArrowStep);
  } else if (parts->thumb.Contains(local)) {
    drag_ = Drag{dom::Ref<Element>(element), vertical,
                 along - (vertical ? parts->thumb.top : parts->thumb.left)};
  } else if (along < (vertical ? parts->thumb.top : parts->thumb.left)) {
    scrollBy(*element, vertical, events::kScrollPageMinus, position - page);
  } else {
    scrollBy(*element, vertical, events::kScrollPagePlus, position + page);
  }
  return true;
}

bool LayoutView::Wheel(Element* target, int delta) {
  Layout();
  // Climbs from the target to the first ancestor with a vertical bar that can still move; one
  // already at its limit passes the wheel on outward.
  for (Element* e = target; e; e = e->parent()) {
    Box* box = LiveBox(*e);
    ScrollState* scroll = box ? box->scroll() : nullptr;
    if (!scroll || !scroll->vertical) continue;
    const Rect view = ScrollViewport(*e, *box);
    const int limit = std::max(0, scroll->content.height - view.height());
    // A positive delta scrolls up. Example: delta 1 at y 100 gives 52; at y 30 it clamps to 0.
    const int next = std::clamp(scroll->position.y - delta * kWheelStep, 0, limit);
    if (next == scroll->position.y) continue;
    if (onScroll_ &&
        onScroll_(*e, delta > 0 ? events::kScrollStepMinus : events::kScrollStepPlus, next, true))
      return true;
    ScrollTo(*e, {scroll->position.x, next}, false);
    return true;
  }
  return false;
}

std::optional<events::ScrollInfo> LayoutView::GetScrollInfo(Element& element) {
  Layout();
  Box* box = LiveBox(element);
  if (!box) return std::nullopt;
  const Rect view = ScrollViewport(element, *box);
  if (const ScrollState* scroll = box->scroll())
    return events::ScrollInfo{scroll->position, view, scroll->content};
  // A non-scroller reports position zero and content as large as its viewport.
  if (!box->Has(kBoxScroller)) return events::ScrollInfo{{}, view, {view.width(), view.height()}};
  return events::ScrollInfo{{}, view, ScrollRange(element, *box)};  // a clipping box never scrolled
}

bool LayoutView::ScrollToView(Element& element, bool toTop, bool smooth) {
  Layout();
  // Located in view coordinates; each scrolling ancestor, innermost first, then brings it into its
  // viewport.
  auto rect = Locate(element, events::kViewRelative | events::kBorderBox);
  if (!rect) return false;
  for (Element* up = element.parent(); up; up = up->parent()) {
    Box* box = LiveBox(*up);
    ScrollState* scroll = box ? ScrollStateFor(*up, *box) : nullptr;
    if (!scroll) continue;
    const auto origin = OriginInView(*up);
    // An ancestor not shown ends the walk.
    if (!origin) break;
    Rect view = ScrollViewport(*up, *box);
    // Pinned header rows cover the top of a scrolling table.
    if (box->extras && box->extras->headerHeight > 0)
      view.top = std::min(view.bottom, view.top + box->extras->headerHeight);
    // The viewport in view coordinates, comparable with rect.
    view = {view.left + origin->x, view.top + origin->y, view.right + origin->x,
            view.bottom + origin->y};
    int dy = 0, dx = 0;
    // toTop aligns the tops; otherwise a rect above the view aligns its top, one below aligns its
    // bottom but never so far that its top leaves the view. Example: view 0..300, rect 250..650:
    // dy = min(350, 250) = 250.
    if (toTop || rect->top < view.top)
      dy = rect->top - view.top;
    else if (rect->bottom > view.bottom)
      dy = std::min(rect->bottom - view.bottom, rect->top - view.top);
    if (rect->left < view.left)
      dx = rect->left - view.left;
    else if (rect->right > view.right)
      dx = std::min(rect->right - view.right, rect->left - view.left);
    const Point before = scroll->position;
    ScrollTo(*up, {before.x + dx, before.y + dy}, smooth);
    // The movement actually applied, after clamping, shifts rect for the next ancestor out;
    // position is already the target even when the scroll is smooth.
    const Point moved{scroll->position.x - before.x, scroll->position.y - before.y};
    *rect = {rect->left - moved.x, rect->top - moved.y, rect->right - moved.x,
             rect->bottom - moved.y};
  }
  return true;
}

}  // namespace kestrune::html::layout

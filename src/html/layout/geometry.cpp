// Where boxes are in the view: locations by location code, hit tests and caret positions.
#include <algorithm>

#include "html/controls/control.h"
#include "html/dom/states.h"
#include "html/layout/layout_view.h"

namespace kestrune::html::layout {
namespace {

using events::ElementAreas;

Rect Offset(const Rect& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

Rect Union(const Rect& a, const Rect& b) {
  // An empty start (zero width and zero height) is replaced outright, so folding from Rect{} does
  // not stretch to 0,0; a rect with width but no height still counts.
  if (a.width() <= 0 && a.height() <= 0) return b;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The block container whose lines hold an element, if that is how it is placed.
Element* LinesHolding(const Element& element) {
  const css::ComputedStyle* style = element.style().get();
  // Out-of-flow and popup elements are placed as boxes of their own, never in lines.
  if (!style || IsOutOfFlow(*style) || (element.state() & dom::kStatePopup)) return nullptr;
  const Element* child = &element;
  Element* up = element.parent();
  // Climbs through inline ancestors to the block that holds the lines, stopping at the root, which
  // is then checked like any other container.
  while (up && up->parent()) {
    const Box* box = BoxOf(*up);
    if (!box || !box->Has(kBoxInline)) break;
    child = up;
    up = up->parent();
  }
  const Box* box = up ? BoxOf(*up) : nullptr;
  // `child` is now the outermost inline in the chain, the direct child of the holder.
  return box && InLines(*up, *box, *child) ? up : nullptr;
}

// The element a box's x and y are relative to.
const Element* OffsetParent(const Element& element, const Box& box) {
  // Boxes that are not absolute count from their parent.
  if (!box.Has(kBoxAbsolute)) return element.parent();
  const Element* up = element.parent();
  for (; up && up->parent(); up = up->parent()) {
    // The nearest positioned ancestor; with none, the loop stops at the root and returns it.
    if (up->style() && up->style()->position != css::Position::kStatic) return up;
  }
  return up;
}

bool IsVisible(const Element& element) {
  return element.style()->visibility == css::Visibility::kVisible;
}

Rect BackgroundImageRect(const Element& element, const Box& box, LayoutContext& ctx) {
  const css::ComputedStyle& style = *element.style();
  const auto image = ctx.images().Get(style.backgroundImage);
  if (!image) return {};
  const Edges border = BorderWidths(style);
  // The padding box in the element's border-box coordinates.
  const Rect padding{border.left, border.top, box.width - border.right, box.height - border.bottom};
  // A percentage is taken of the space left over, e.g. 50% of 200 − 40 gives 80, which centres a
  // 40-wide image in 200.
  const int x = padding.left + Px(style.backgroundPosition[0], padding.width() - image->size.width);
  const int y =
      padding.top + Px(style.backgroundPosition[1], padding.height() - image->size.height);
  return {x, y, x + image->size.width, y + image->size.height};
}

}  // namespace

std::optional<Point> LayoutView::OriginInView(const Element& element, bool shownScroll) {
  // Elements of another document have no boxes here.
  if (element.document() != &document_) return std::nullopt;
  for (const Element* e = &element; e; e = e->parent()) {
    // A missing or hidden box anywhere up the chain means the element is not shown.
    if (!LiveBox(*e)) return std::nullopt;
  }
  Point p;
  // Sums box offsets up the chain of offset parents until the root or a fixed box.
  for (const Element* e = &element; e && e->parent();) {
    // Boxes in lines get their x and y only when their holder is placed, so it is placed before
    // they are read.
    if (Element* lines = LinesHolding(*e)) EnsurePlaced(*lines);
    const Box& box = *BoxOf(*e);
    p.x += box.x;
    p.y += box.y;
    // A fixed box's x and y are already in the view.
    if (box.Has(kBoxFixed)) return p;
    const Element* next = OffsetParent(*e, box);
    const Box* parent = next ? BoxOf(*next) : nullptr;
    if (!parent) return std::nullopt;
    // Each scrolling ancestor shifts its content by its scroll, except pinned header rows;
    // shownScroll picks the painted position during a smooth scroll.
    if (const ScrollState* scroll = parent->scroll(); scroll && !box.Has(kBoxPinned)) {
      const Point by = shownScroll ? scroll->shown : scroll->position;
      p.x -= by.x;
      p.y -= by.y;
    }
    e = next;
  }
  return p;
}

std::optional<Rect> LayoutView::Location(Element& element, unsigned areas) {
  // Brings layout up to date; Locate reads boxes as they stand.
  Layout();
  return Locate(element, areas);
}

std::optional<Rect> LayoutView::Locate(const Element& element, unsigned areas) {
  const Box* box = LiveBox(element);
  auto origin = OriginInView(element);
  if (!box || !origin) return std::nullopt;
  const css::ComputedStyle& style = *element.style();
  ctx_.ForgetStyles();
  Rect border{0, 0, box->width, box->height};
  // An inline box's own geometry is not used: its rect is rebuilt from its pieces on the lines.
  if (box->Has(kBoxInline)) {
    // The union of the element's pieces on its container's lines.
    Element* container = element.parent();
    while (container && BoxOf(*container) && BoxOf(*container)->Has(kBoxInline))
      container = container->parent();
    if (!container) return std::nullopt;
    Rect found;
    const FontMetrics& m = ctx_.MetricsOf(style);
    for (const PlacedLine& line : LinesOf(*container, PlaceMode::kMeasureAll)) {
      for (const InlineFragment& f : line.fragments) {
        if (f.element == &element)
          found =
              Union(found, {f.left, line.baseline - m.ascent, f.right, line.baseline + m.descent});
      }
      for (const PlacedRun& run : line.runs) {
        // Runs of descendant inline elements count too.
        if (run.element == &element || element.IsAncestorOf(run.element)) {
          found =
              Union(found, {run.x, run.top, run.x + std::max(0, run.width), run.top + run.height});
        }
      }
    }
    *origin = {origin->x + found.left, origin->y + found.top};
    border = {0, 0, found.width(), found.height()};
  }
  const Edges b = BorderWidths(style), p = Padding(style, box->cbWidth),
              m = Margins(style, box->cbWidth);
  Rect self;
  // The high nibble of `areas` picks the area and the low nibble the coordinate space.
  switch (areas & 0xF0u) {
    case events::kPaddingBox:
      self = {b.left, b.top, border.right - b.right, border.bottom - b.bottom};
      break;
    case events::kBorderBox:
      self = border;
      break;
    case events::kMarginBox:
      self = {-m.left, -m.top, border.right + m.right, border.bottom + m.bottom};
      break;
    // Without scroll state, the scrollable area is the content box.
    case events::kScrollableArea:
      if (box->scroll()) {
        self = ScrollViewport(element, *box);
        break;
      }
      [[fallthrough]];
    case events::kContentBox:
      self = {b.left + p.left, b.top + p.top, border.right - b.right - p.right,
              border.bottom - b.bottom - p.bottom};
      break;
    case events::kBackImageArea:
      self = BackgroundImageRect(element, *box, ctx_);
      break;
    default:
      return std::nullopt;  // foreground images are not drawn by this engine
  }
  switch (areas & 0x0Fu) {
    case events::kSelfRelative:
      return self;
    case events::kViewRelative:
      return Offset(self, origin->x, origin->y);
    case events::kContainerRelative: {
      const Element* parent = element.parent();
      // A parentless element is measured from the view origin.
      const auto base = parent ? OriginInView(*parent) : std::optional<Point>(Point{});
      if (!base) return std::nullopt;
      return Offset(self, origin->x - base->x, origin->y - base->y);
    }
    default: {
      // Root-relative: the document's coordinates, where the view's own scrolling is undone.
      const Box* root = BoxOf(*document_.root());
      const Point scroll = root && root->scroll() ? root->scroll()->position : Point{};
      return Offset(self, origin->x + scroll.x, origin->y + scroll.y);
    }
  }
}

// The rect given in the element's own coordinates, moved into the view and cut by every scrolling
// ancestor's viewport; none when nothing remains or the element is not shown.
std::optional<Rect> LayoutView::ClippedRect(const Element& element, const Rect& self) {
  auto origin = OriginInView(element);
  if (!origin) return std::nullopt;
  Rect rect = Offset(self, origin->x, origin->y);
  const Box* box = BoxOf(element);
  // Ancestors do not clip a fixed box.
  if (box && box->Has(kBoxFixed)) return rect;
  for (const Element* up = element.parent(); up; up = up->parent()) {
    const Box* upBox = LiveBox(*up);
    if (!upBox) return std::nullopt;
    // Only scrollers clip; ancestors with visible overflow let content show past them.
    if (upBox->Has(kBoxScroller)) {
      const auto at = OriginInView(*up);
      if (!at) return std::nullopt;
      const Rect clip = Offset(ScrollViewport(*up, *upBox), at->x, at->y);
      rect = {std::max(rect.left, clip.left), std::max(rect.top, clip.top),
              std::min(rect.right, clip.right), std::min(rect.bottom, clip.bottom)};
      // An empty intersection means nothing shows.
      if (rect.width() <= 0 || rect.height() <= 0) return std::nullopt;
    }
    // Ancestors above a fixed box don't scroll it, so they don't clip it.
    if (upBox->Has(kBoxFixed)) break;
  }
  return rect;
}

Element* LayoutView::HitTest(Point viewPoint) {
  // Popups are tried first, last shown first, then the document.
  Layout();
  ctx_.ForgetStyles();
  const auto& shown = popups();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    const Box* box = LiveBox(*it->popup);
    if (!box) continue;
    if (Element* hit = HitIn(*it->popup, viewPoint, {box->x, box->y})) return hit;
  }
  Element* root = document_.root();
  if (!root || !LiveBox(*root)) return nullptr;
  Element* hit = HitIn(*root, viewPoint, {0, 0});
  // A point on nothing else falls on the root.
  return hit ? hit : root;
}

// Finds the deepest element under the point, trying things in reverse painting order: positioned
// descendants with z-index 0 or more, then children (pinned header rows first), then line content,
// then positioned descendants below 0, then the element itself. `origin` is the element's
// border-box corner in the view.
Element* LayoutView::HitIn(Element& element, Point viewPoint, Point origin) {
  Box* box = LiveBox(element);
  if (!box || !element.style()) return nullptr;
  const std::vector<Element*> positioned = PositionedInOrder(element);
  auto zOf = [](const Element* e) { return e->style()->zIndex.value_or(0); };
  auto hitPositioned = [&](bool front) -> Element* {
    for (auto it = positioned.rbegin(); it != positioned.rend(); ++it) {
      // `front` picks z-index 0 and above; the rest are painted beneath the in-flow content.
      if ((zOf(*it) >= 0) != front) continue;
      // Their x and y are relative to another element, so each origin is found afresh.
      if (auto at = OriginInView(**it)) {
        if (Element* hit = HitIn(**it, viewPoint, *at)) return hit;
      }
    }
    return nullptr;
  };
  if (Element* hit = hitPositioned(true)) return hit;

  const Point local{viewPoint.x - origin.x, viewPoint.y - origin.y};
  const bool inside = local.x >= 0 && local.y >= 0 && local.x < box->width && local.y < box->height;
  const ScrollState* scroll = box->scroll();
  const Rect viewport = ScrollViewport(element, *box);
  // A point inside the border box but right of or below the viewport is on a bar or the right or
  // bottom border; both count as the scroller.
  if (scroll && inside && !viewport.Contains(local) &&
      (local.x >= viewport.right || local.y >= viewport.bottom)) {
    return &element;  // its scroll bars
  }
  // A scroller takes no child hits outside its viewport; other boxes pass points on, since
  // children may overflow them.
  if (!box->Has(kBoxScroller) || viewport.Contains(local)) {
    const Point shift = scroll ? scroll->position : Point{};
    // Height of the band that pinned header rows cover at the viewport top.
    const int header = box->extras ? box->extras->headerHeight : 0;
    const auto& nodes = element.nodes();
    auto tryChild = [&](Element& child) -> Element* {
      Box* childBox = LiveBox(child);
      if (!childBox || childBox->Has(kBoxAbsolute | kBoxFixed | kBoxInline) ||
          (child.state() & dom::kStatePopup))
        return nullptr;
      // Children in lines are hit through HitLines.
      if (LinesHolding(child)) return nullptr;
      const bool pinned = childBox->Has(kBoxPinned);
      const Point at{origin.x + childBox->x - (pinned ? 0 : shift.x),
                     origin.y + childBox->y - (pinned ? 0 : shift.y)};
      // A scrolled row under the header band is covered by the pinned rows.
      if (!pinned && header > 0 && local.y < viewport.top + header) return nullptr;
      const bool within = viewPoint.x >= at.x && viewPoint.y >= at.y &&
                          viewPoint.x < at.x + childBox->width &&
                          viewPoint.y < at.y + childBox->height;
      // Outside its box, a child is still searched when its content overflows or it holds
      // positioned descendants.
      if (!within && !childBox->Has(kBoxOverflows) &&
          !(childBox->extras && !childBox->extras->positioned.empty()))
        return nullptr;
      return HitIn(child, viewPoint, at);
    };
    // Pinned rows lead the children; the scan stops at the first that is not pinned.
    if (header > 0) {
      for (dom::Node* node : nodes) {
        Element* child = dom::AsElement(node);
        if (!child) continue;
        const Box* childBox = LiveBox(*child);
        if (!childBox || !childBox->Has(kBoxPinned)) break;
        if (Element* hit = tryChild(*child)) return hit;
      }
    }
    // Sorted children: only those from the one reaching the point down can hold it.
    const std::size_t from = FirstChildReaching(element, *box, local.y + shift.y);
    std::size_t to = nodes.size();
    // The range ends at the first stacked child starting below the point, in content coordinates.
    if (box->Has(kBoxSortedChildren)) {
      for (to = from; to < nodes.size(); ++to) {
        const Element* child = dom::AsElement(nodes[to]);
        const Box* childBox = child ? LiveBox(*child) : nullptr;
        if (childBox && !childBox->Has(kBoxAbsolute | kBoxFixed | kBoxInline) &&
            childBox->y > local.y + shift.y)
          break;
      }
    }
    // Back to front, since later siblings paint over earlier ones.
    for (std::size_t i = to; i > from; --i) {
      if (Element* child = dom::AsElement(nodes[i - 1])) {
        if (Element* hit = tryChild(*child)) return hit;
      }
    }
    if (box->Has(kBoxInlineContent)) {
      if (Element* hit = HitLines(element, *box, viewPoint, origin, shift)) return hit;
    }
  }
  if (Element* hit = hitPositioned(false)) return hit;
  // Visibility other than visible keeps the element from taking hits but not its children.
  return inside && IsVisible(element) ? &element : nullptr;
}

Element* LayoutView::HitLines(Element& element, Box& box, Point viewPoint, Point origin,
                              Point scroll) {
  box.Set(kBoxPlaced, true);
  const Point local{viewPoint.x - origin.x + scroll.x, viewPoint.y - origin.y + scroll.y};
  const std::vector<PlacedLine> lines = LinesOf(element, PlaceMode::kPaint);
  // A run with a negative width reaches to the right edge of the content box.
  const int right = box.width - Insets(*element.style(), box.cbWidth).right;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    // Lines and runs are tried last first, as later ones paint on top.
    if (local.y < line->top || local.y >= line->top + line->height) continue;
    for (auto run = line->runs.rbegin(); run != line->runs.rend(); ++run) {
      if (run->kind == PlacedRun::Kind::kAtomic) {
        const Box* atom = LiveBox(*run->element);
        if (!atom) continue;
        if (Element* hit = HitIn(*run->element, viewPoint,
                                 {origin.x + atom->x - scroll.x, origin.y + atom->y - scroll.y}))
          return hit;
        continue;
      }
      const int end = run->width >= 0 ? run->x + run->width : right;
      // Text directly in the element is left to HitIn, which gives the element itself when it is
      // visible.
      if (local.x < run->x || local.x >= end || run->element == &element) continue;
      // Text inside an inline element: the innermost visible one takes the hit.
      for (Element* e = run->element; e && e != &element; e = e->parent()) {
        if (IsVisible(*e)) return e;
      }
    }
  }
  return nullptr;
}

// Gives the text offset of the caret position nearest the point in the element's lines.
std::optional<std::size_t> LayoutView::CharacterAt(Element& element, Point viewPoint) {
  Layout();
  const Box* box = LiveBox(element);
  const auto origin = OriginInView(element);
  if (!box || !origin) return std::nullopt;
  const Point scroll = box->scroll() ? box->scroll()->position : Point{};
  const Point local{viewPoint.x - origin->x + scroll.x, viewPoint.y - origin->y + scroll.y};
  const std::vector<PlacedLine> lines = LinesOf(element, PlaceMode::kMeasureAll);
  // With no lines the caret goes at offset 0.
  if (lines.empty()) return 0;
  // Below every line, the last one takes the point; otherwise it is the first whose bottom lies
  // below it.
  const PlacedLine* line = &lines.back();
  for (const PlacedLine& l : lines) {
    if (local.y < l.top + l.height) {
      line = &l;
      break;
    }
  }
  const controls::Control* control = controls::ControlOf(element);
  // A password field draws bullets, so one bullet per character is measured to match what is
  // shown.
  const bool password = control && control->Type(element) == controls::kCtlPassword;
  const PlacedRun* last = nullptr;
  for (const PlacedRun& run : line->runs) {
    if (run.kind != PlacedRun::Kind::kText) continue;
    // A point left of a text run sits at its start.
    if (local.x < run.x) return run.offset;
    last = &run;
    // Past this run, `last` keeps it, so a point beyond every run lands at the end of the last.
    if (local.x >= run.x + run.width) continue;
    const std::u16string shown = password ? std::u16string(run.text.size(), u'\u2022') : run.text;
    const MadeFont& font = ctx_.FontOf(*run.style);
    // The boundary nearest to the point: widths of the prefixes grow with their length.
    std::size_t low = 0, high = shown.size();
    // Finds the longest prefix ending at or left of the point. Example: prefix widths 0, 7, 14 and
    // 21 with the point 10 past run.x give 1, which stays 1 below since 10 is nearer 7 than 14.
    while (low < high) {
      // Rounding up makes low grow each time, so the loop ends.
      const std::size_t mid = (low + high + 1) / 2;
      if (run.x + ctx_.measurer().TextWidth(font, std::u16string_view(shown).substr(0, mid)) <=
          local.x)
        low = mid;
      else
        high = mid - 1;
    }
    if (low < shown.size()) {
      const int before = ctx_.measurer().TextWidth(font, std::u16string_view(shown).substr(0, low));
      const int after =
          ctx_.measurer().TextWidth(font, std::u16string_view(shown).substr(0, low + 1));
      // Moves on to the next boundary when the point lies past the middle of the character.
      if (local.x - (run.x + before) > (run.x + after) - local.x) ++low;
    }
    return run.offset + low;
  }
  return last ? last->offset + last->text.size() : 0;
}

}  // namespace kestrune::html::layout

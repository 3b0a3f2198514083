// The engine's own look for what pages do not draw themselves: scroll bars, and check boxes and
// radio buttons without a background image.
#include "html/controls/control.h"
#include "html/controls/scroll_bar.h"
#include "html/dom/states.h"
#include "html/paint/painter.h"

namespace kestrune::html::paint {
namespace {

constexpr Color kTrack = 0xFFF0F0F0;
constexpr Color kThumb = 0xFFC1C1C1;
constexpr Color kArrow = 0xFF606060;
constexpr Color kFrame = 0xFF7A7A7A;
constexpr Color kField = 0xFFFFFFFF;
constexpr Color kMark = 0xFF202020;
constexpr Color kDisabledMark = 0xFFA0A0A0;

// Moves each edge inward by `by`, so {0, 0, 20, 20} shrunk by 2 is {2, 2, 18, 18}; a `by` over
// half the size gives a rectangle with negative width or height.
Rect Shrunk(const Rect& r, int by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// A small triangle pointing along the bar, drawn with lines so that any canvas can draw it.
void Arrow(Canvas& canvas, const Rect& button, bool vertical, bool forward) {
  const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  // The triangle is a quarter of the button's smaller side, and at least 1 px; a 16x16 button
  // gives 4 rows.
  const int size = std::max(1, std::min(button.width(), button.height()) / 4);
  for (int i = 0; i < size; ++i) {
    // Row i is 2i+1 px wide and sits `size/2 - i` from the centre. Going forward with size 4, row
    // 0 (1 px) is at +2 and row 3 (7 px) at -1, so the point faces the forward end.
    const int along = (forward ? 1 : -1) * (size / 2 - i);
    if (vertical)
      canvas.DrawLine({cx - i, cy + along}, {cx + i + 1, cy + along}, 1, kArrow);
    else
      canvas.DrawLine({cx + along, cy - i}, {cx + along, cy + i + 1}, 1, kArrow);
  }
}

}  // namespace

void PaintScrollBar(Canvas& canvas, const Rect& bar, bool vertical, int value, int minimum,
                    int maximum, int page) {
  // An empty bar draws nothing, not even its track.
  if (bar.width() <= 0 || bar.height() <= 0) return;
  const controls::ScrollBarParts parts =
      controls::ScrollBarLayout(bar, vertical, value, minimum, maximum, page);
  canvas.FillRect(bar, kTrack);
  Arrow(canvas, parts.back, vertical, false);
  Arrow(canvas, parts.forward, vertical, true);
  // With no range (maximum <= minimum) or a thumb of no size, only the track and arrows are drawn.
  if (maximum > minimum && parts.thumb.width() > 0 && parts.thumb.height() > 0) {
    canvas.FillRoundRect(Shrunk(parts.thumb, 2), {3, 3, 3, 3}, kThumb);
  }
}

// Returns true when the element is a check box or radio button this look handles, even if it was
// too small to draw. It returns false for any other element, one with no style, or one with a
// background image, so the caller can go on to other looks.
bool PaintToggle(Canvas& canvas, const dom::Element& element, const Rect& content) {
  const controls::Control* control = controls::ControlOf(element);
  if (!control || !element.style() || !element.style()->backgroundImage.empty()) return false;
  const unsigned type = control->Type(element);
  if (type != controls::kCtlCheckbox && type != controls::kCtlRadio) return false;
  if (content.width() <= 2 || content.height() <= 2) return true;
  const bool checked = (element.state() & dom::kStateChecked) != 0;
  const Color mark = (element.state() & dom::kStateDisabled) ? kDisabledMark : kMark;
  const BorderSide side{1, kFrame, css::BorderStyle::kSolid};
  const BorderSide sides[4] = {side, side, side, side};
  if (type == controls::kCtlRadio) {
    const int r = std::min(content.width(), content.height()) / 2;
    canvas.FillRoundRect(content, {r, r, r, r}, kField);
    canvas.DrawBorder(content, sides, {r, r, r, r});
    if (checked) {
      // The dot is inset by at least 3 px: a 14x14 radio has r = 7 and inset 3, which gives an 8x8
      // dot with radius 4, so it is a full circle.
      const Rect dot = Shrunk(content, std::max(3, r / 2));
      const int d = std::min(dot.width(), dot.height()) / 2;
      canvas.FillRoundRect(dot, {d, d, d, d}, mark);
    }
    return true;
  }
  canvas.FillRect(content, kField);
  canvas.DrawBorder(content, sides, {});
  if (checked) {
    // A tick: down to the lower third, then up to the top right.
    const int w = content.width(), h = content.height();
    // In a 15x15 box at the origin, the tick runs from (3, 7) to (6, 11) to (12, 3).
    const Point a{content.left + w / 5, content.top + h / 2};
    const Point b{content.left + w * 2 / 5, content.top + h * 3 / 4};
    const Point c{content.left + w * 4 / 5, content.top + h / 4};
    canvas.DrawLine(a, b, 2, mark);
    canvas.DrawLine(b, c, 2, mark);
  }
  return true;
}

}  // namespace kestrune::html::paint

/*
 * Lays out and runs a scroll bar control. ScrollBarLayout splits the bar's box into two arrow
 * buttons, a track and a thumb, sizing and placing the thumb from the value, range and page, and
 * ScrollBarValueAt maps a thumb position back to a value. ScrollBar keeps the value, range, page
 * and step, which method calls set and read. Every mouse event recomputes the layout from the
 * element's current border box, and each resulting movement goes through Command, which clamps the
 * value, repaints and routes a scroll event from the element.
 */
#include "html/controls/scroll_bar.h"

#include <algorithm>

#include "base/text.h"
#include "html/controls/kinds.h"

namespace kestrune::html::controls {

using namespace events;

namespace {

// Arrow buttons are square; a thumb never gets shorter than this.
constexpr int kMinThumb = 12;

}  // namespace

ScrollBarParts ScrollBarLayout(const Rect& bar, bool vertical, int value, int minimum, int maximum,
                               int page) {
  ScrollBarParts parts;
  const int length = vertical ? bar.height() : bar.width();
  const int thickness = vertical ? bar.width() : bar.height();
  // Each arrow is as long as the bar is thick but never more than half its length, so a bar 16
  // thick and 20 long gets arrows of 10 and a track of 0.
  const int arrow = std::min(thickness, length / 2);
  const int trackLength = std::max(0, length - 2 * arrow);
  const int range = std::max(0, maximum - minimum);
  // The thumb takes the page's share of the track, computed in 64 bits: track 168, range 0..100
  // and page 10 give 168*10/110 = 15. With no range and no page it fills the track.
  int thumb = range + page > 0
                  ? static_cast<int>(static_cast<long long>(trackLength) * page / (range + page))
                  : trackLength;
  // The thumb is raised to kMinThumb unless the track itself is shorter, and never exceeds the
  // track, so 15 stays 15 and 5 becomes 12 on a long track.
  thumb = std::min(trackLength, std::max(thumb, std::min(kMinThumb, trackLength)));
  const int travel = trackLength - thumb;
  // The value's place in the range scales the room left for the thumb: value 50 of 0..100 with
  // travel 153 gives offset 76, so the thumb spans 92..107 from the bar's start. An empty range
  // pins the thumb to the track start.
  const int offset = range > 0
                         ? static_cast<int>(static_cast<long long>(travel) *
                                            (std::clamp(value, minimum, maximum) - minimum) / range)
                         : 0;
  // Builds a rect from `from` to `to` along the bar's axis, spanning its full thickness across.
  auto along = [&](int from, int to) {
    return vertical ? Rect{bar.left, bar.top + from, bar.right, bar.top + to}
                    : Rect{bar.left + from, bar.top, bar.left + to, bar.bottom};
  };
  parts.back = along(0, arrow);
  parts.forward = along(length - arrow, length);
  parts.track = along(arrow, arrow + trackLength);
  parts.thumb = along(arrow + offset, arrow + offset + thumb);
  return parts;
}

int ScrollBarValueAt(const ScrollBarParts& parts, bool vertical, int thumbStart, int minimum,
                     int maximum) {
  const int trackStart = vertical ? parts.track.top : parts.track.left;
  const int travel = (vertical ? parts.track.height() - parts.thumb.height()
                               : parts.track.width() - parts.thumb.width());
  // A thumb that fills the track has no room to move, so every position means the minimum.
  if (travel <= 0) return minimum;
  const int offset = std::clamp(thumbStart - trackStart, 0, travel);
  // Inverts the layout's offset with truncation: offset 76 of travel 153 over range 100 gives 49.
  return minimum + static_cast<int>(static_cast<long long>(maximum - minimum) * offset / travel);
}

int ScrollBar::Clamp(int value) const {
  // If max_ is below min_, the upper bound is raised to min_, so every value becomes min_.
  return std::max(min_, std::min(value, std::max(min_, max_)));
}

bool ScrollBar::SetValue(Element&, const ControlValue& value) {
  if (value.kind != ControlValue::Kind::kInt) return false;
  // Anything but an integer is refused, and the new value is clamped to the current range.
  value_ = Clamp(value.integer);
  return true;
}

bool ScrollBar::OnMethod(Element& element, MethodParams& method) {
  if (method.methodId == kScrollBarSetValue) {
    const auto& params = static_cast<const ScrollBarValueParams&>(method);
    // Range, page and step are normalised before the value is clamped, because Clamp reads min_
    // and max_. A max below the min becomes the min, a negative page becomes 0, and a step below 1
    // becomes 1.
    min_ = params.minValue;
    max_ = std::max(params.minValue, params.maxValue);
    page_ = std::max(0, params.pageValue);
    step_ = std::max(1, params.stepValue);
    value_ = Clamp(params.value);
    element.MarkPaintDirty();
    return true;
  }
  if (method.methodId == kScrollBarGetValue) {
    // Writes all five settings back into the caller's params.
    auto& params = static_cast<ScrollBarValueParams&>(method);
    params.value = value_;
    params.minValue = min_;
    params.maxValue = max_;
    params.pageValue = page_;
    params.stepValue = step_;
    return true;
  }
  return false;
}

void ScrollBar::Command(Element& element, unsigned scrollCommand, int position) {
  // Unknown commands, such as the slider-released notice, keep the value but still repaint and
  // dispatch.
  int next = value_;
  switch (scrollCommand) {
    case kScrollHome:
      next = min_;
      break;
    case kScrollEnd:
      next = max_;
      break;
    case kScrollStepPlus:
      next = value_ + step_;
      break;
    case kScrollStepMinus:
      next = value_ - step_;
      break;
    case kScrollPagePlus:
      next = value_ + page_;
      break;
    case kScrollPageMinus:
      next = value_ - page_;
      break;
    case kScrollPos:
      next = position;
      break;
    default:
      break;
  }
  // Results past either end are brought back into range, so stepping past max_ lands on max_.
  value_ = Clamp(next);
  element.MarkPaintDirty();
  // The owner learns the command and where the position went.
  ScrollParams params{scrollCommand, &element, value_, Vertical(element)};
  // The event is routed after value_ changes, so handlers read the new position.
  host().dispatcher().Route(&element, kHandleScroll, &params, params.cmd);
}

bool ScrollBar::Vertical(const Element& element) const {
  const std::u16string* type = element.Attr(dom::kAtomType);
  // Only a type attribute equal to hscrollbar, ignoring ASCII case, makes the bar horizontal. No
  // attribute, or any other value, means vertical.
  return !(type && base::EqualsIgnoringAsciiCase(*type, u"hscrollbar"));
}

bool ScrollBar::OnMouse(Element& element, MouseParams& mouse) {
  const auto box = host().geometry().Location(element, kSelfRelative | kBorderBox);
  // With no box the event is left to other handlers.
  if (!box) return false;
  const bool vertical = Vertical(element);
  const ScrollBarParts parts = ScrollBarLayout(*box, vertical, value_, min_, max_, page_);
  const int along = vertical ? mouse.pos.y : mouse.pos.x;
  // Any main-button press on an enabled bar is consumed, even when it falls between parts.
  if (mouse.cmd == kMouseDown && (mouse.buttonState & kMainMouseButton) && !IsDisabled(element)) {
    if (parts.back.Contains(mouse.pos)) {
      Command(element, kScrollStepMinus);
    } else if (parts.forward.Contains(mouse.pos)) {
      Command(element, kScrollStepPlus);
    } else if (parts.thumb.Contains(mouse.pos)) {
      // Remembers how far into the thumb the press landed, so dragging keeps that point under the
      // pointer. Capture keeps the moves and the release coming to this element.
      grab_ = along - (vertical ? parts.thumb.top : parts.thumb.left);
      host().input().SetCapture(&element);
    } else if (parts.track.Contains(mouse.pos)) {
      const int thumbStart = vertical ? parts.thumb.top : parts.thumb.left;
      // A track click pages toward the pointer.
      Command(element, along < thumbStart ? kScrollPageMinus : kScrollPagePlus);
    }
    return true;
  }
  // A grab_ of -1 means no drag, while 0 is a real grab at the thumb's leading edge.
  if (mouse.cmd == kMouseMove && grab_ >= 0) {
    const int value = ScrollBarValueAt(parts, vertical, along - grab_, min_, max_);
    // A command is sent only when the value actually changes.
    if (value != value_) Command(element, kScrollPos, value);
    return true;
  }
  if (mouse.cmd == kMouseUp && grab_ >= 0) {
    grab_ = -1;
    // Capture is released only if this element still holds it, and the final position is then
    // reported.
    if (host().input().capture() == &element) host().input().ReleaseCapture();
    Command(element, kScrollSliderReleased, value_);
    return true;
  }
  return false;
}

std::unique_ptr<Control> MakeScrollBar(ControlHost& host) {
  return std::make_unique<ScrollBar>(host);
}

}  // namespace kestrune::html::controls

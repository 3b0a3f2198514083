/*
 * Draws clock hands over an element's content from the desktop's time. A one-second timer runs
 * only while the element is visible: Attached starts it when the element is shown, and a
 * visual-status change turns it on or off. Each tick calls Update on the element, and OnDraw
 * paints the content layer.
 */
#include "behaviors/analog_clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "behaviors/behavior_desktop.h"
#include "engine/element_handle.h"
#include "html/paint/canvas.h"

namespace kestrune::behaviors {

namespace ev = html::events;
using engine::ElementHandle;

namespace {
constexpr unsigned kTick = 1000;
constexpr html::css::Color kSecondHand = 0xFF7F0000;  // red 127
}  // namespace

html::Point HandEnd(html::Point centre, int degrees, int length) {
  // Subtracting 90 moves zero from three o'clock to twelve. Because y grows downward, rising
  // angles turn clockwise, so 90 degrees ends at (x + length, y).
  const double a = (degrees - 90) * 2 * std::numbers::pi / 360;
  return {centre.x + static_cast<int>(std::cos(a) * length),
          centre.y + static_cast<int>(std::sin(a) * length)};
}

AnalogClock::AnalogClock()
    : NamedBehavior(ev::kHandleTimer | ev::kHandleDraw | ev::kHandleBehaviorEvent, "clock") {}

void AnalogClock::Attached(HELEMENT he) {
  const ElementHandle element(he);
  if (element.IsVisible()) element.SetTimer(kTick);
}

void AnalogClock::Detached(HELEMENT he) {
  // An element that left its document has lost its timers with it.
  html::HLWINDOW window = nullptr;
  html::HTMLayoutGetElementHwnd(he, &window);
  if (window) ElementHandle(he).SetTimer(0);
}

bool AnalogClock::OnEvent(HELEMENT he, HELEMENT, unsigned code, std::uintptr_t reason) {
  if (code == ev::kVisualStatusChanged) ElementHandle(he).SetTimer(reason ? kTick : 0);
  return false;
}

bool AnalogClock::OnTimer(HELEMENT he) {
  const ElementHandle element(he);
  if (element.Window() == nullptr) return false;
  element.Update(false);
  return true;
}

bool AnalogClock::OnDraw(HELEMENT, unsigned layer, void* canvasPointer, const html::Rect& area) {
  platform::Desktop* desktop = BehaviorDesktop();
  if (layer != ev::kDrawContent || canvasPointer == nullptr || desktop == nullptr) return false;
  auto& canvas = *static_cast<html::paint::Canvas*>(canvasPointer);
  const platform::LocalTime now = desktop->Now();
  const html::Point centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  // The 12-pixel margin keeps the longest hands inside the box.
  const int r = std::min(area.width(), area.height()) / 2 - 12;
  const html::css::Color text = canvas.TextColor();
  // The hour hand also moves half a degree a minute: 3:30 gives 90 + 15 = 105 degrees. Hours past
  // twelve land on the same angle, since 13 × 30 = 390 is one turn plus 30.
  canvas.DrawLine(centre, HandEnd(centre, now.hour * 30 + now.minute / 2, r * 3 / 4), 5, text);
  canvas.DrawLine(centre, HandEnd(centre, now.minute * 6, r), 3, text);
  canvas.DrawLine(centre, HandEnd(centre, now.second * 6, r), 1, kSecondHand);
  return true;
}

}  // namespace kestrune::behaviors

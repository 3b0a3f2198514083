#pragma once

#include "behaviors/named_behavior.h"
#include "html/dom/geometry.h"

namespace kestrune::behaviors {

// "clock": an analog clock drawn over the element's content, redrawn every second while the
// element is shown.
class AnalogClock : public NamedBehavior {
 public:
  AnalogClock();
  void Attached(HELEMENT element) override;
  void Detached(HELEMENT element) override;
  bool OnEvent(HELEMENT element, HELEMENT target, unsigned code, std::uintptr_t reason) override;
  bool OnTimer(HELEMENT element) override;
  bool OnDraw(HELEMENT element, unsigned layer, void* canvas, const html::Rect& area) override;
};

// Where a hand at `degrees` (0 at twelve, clockwise) of `length` ends, from `centre`.
html::Point HandEnd(html::Point centre, int degrees, int length);

}  // namespace kestrune::behaviors

#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "tabs": a strip of tabs (elements with a `panel` attribute) and their pages (the elements whose
// `name` is that value). The chosen tab is current and `selected`, its page expanded; clicks,
// Control+Tab, Home, End, Left, Right and access keys choose another.
class Tabs : public NamedBehavior {
 public:
  Tabs();
  void Attached(HELEMENT element) override;
  bool OnMouse(HELEMENT element, HELEMENT target, unsigned eventType, int x, int y,
               unsigned buttons, unsigned keys) override;
  bool OnKey(HELEMENT element, HELEMENT target, unsigned eventType, unsigned keyCode,
             unsigned keys) override;
  bool HandleEvent(HELEMENT element, html::events::BehaviorEventParams& params) override;
};

}  // namespace kestrune::behaviors

#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "collapsible-by-icon": clicking the element's ".icon" switches its `state` between "open" and
// "close"; a click elsewhere in it does nothing.
class CollapsibleByIcon : public NamedBehavior {
 public:
  CollapsibleByIcon();
  bool OnMouse(HELEMENT element, HELEMENT target, unsigned eventType, int x, int y,
               unsigned buttons, unsigned keys) override;
};

}  // namespace kestrune::behaviors

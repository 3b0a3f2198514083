#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "dropdown": a press on the element shows its ".popup" (or `popup`) below it.
class Dropdown : public NamedBehavior {
 public:
  Dropdown();
  bool OnMouse(HELEMENT element, HELEMENT target, unsigned eventType, int x, int y,
               unsigned buttons, unsigned keys) override;
};

}  // namespace kestrune::behaviors

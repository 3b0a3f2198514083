#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "popup": the popup itself; it closes on a release, on a click of a button or link inside it,
// and when the focus goes elsewhere.
class Popup : public NamedBehavior {
 public:
  Popup();
  bool OnMouse(HELEMENT element, HELEMENT target, unsigned eventType, int x, int y,
               unsigned buttons, unsigned keys) override;
  bool OnFocus(HELEMENT element, HELEMENT target, unsigned eventType) override;
  bool OnEvent(HELEMENT element, HELEMENT target, unsigned code, std::uintptr_t reason) override;
};

}  // namespace kestrune::behaviors

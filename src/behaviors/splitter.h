#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "splitter": dragged with the main button, resizes the smaller of its two neighbours (the
// fixed pane) and lets the other take the rest. Only one drag can be under way, so the last
// coordinate lives in the shared handler.
class Splitter : public NamedBehavior {
 public:
  Splitter();
  bool HandleMouse(HELEMENT element, html::events::MouseParams& params) override;

 private:
  int lastCoordinate_ = 0;
};

}  // namespace kestrune::behaviors

#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "scroller": the mouse's height over the element picks the scroll position (no button held),
// so moving down the view runs through the whole content.
class Scroller : public NamedBehavior {
 public:
  Scroller();
  bool HandleMouse(HELEMENT element, html::events::MouseParams& params) override;
};

}  // namespace kestrune::behaviors

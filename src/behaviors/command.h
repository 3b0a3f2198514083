#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "command": pressed and released inside, an element with an `id` sends its window the
// command record (message 0x464, parameter 1). Released outside, it sends nothing.
class Command : public NamedBehavior {
 public:
  Command();
  bool HandleMouse(HELEMENT element, html::events::MouseParams& params) override;
};

}  // namespace kestrune::behaviors

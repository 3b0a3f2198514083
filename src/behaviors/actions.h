#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "actions": a button whose `action` is "alert:TEXT" shows TEXT in a message box captioned
// "alert!".
class Actions : public NamedBehavior {
 public:
  Actions();
  bool OnEvent(HELEMENT element, HELEMENT target, unsigned code, std::uintptr_t reason) override;
};

}  // namespace kestrune::behaviors

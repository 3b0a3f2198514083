#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "select-buddy": two lists (`role` "source" and "destination") and buttons whose `action`
// ticks, clears, moves and moves back options; a moved option remembers where it came from in
// `-srcindex`.
class SelectBuddy : public NamedBehavior {
 public:
  SelectBuddy();
  bool OnEvent(HELEMENT element, HELEMENT target, unsigned code, std::uintptr_t reason) override;
};

}  // namespace kestrune::behaviors

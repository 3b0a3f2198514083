#include "behaviors/behavior_desktop.h"

namespace kestrune::behaviors {

namespace {
platform::Desktop* desktop = nullptr;
}

void SetBehaviorDesktop(platform::Desktop* newDesktop) { desktop = newDesktop; }
platform::Desktop* BehaviorDesktop() { return desktop; }

}  // namespace kestrune::behaviors

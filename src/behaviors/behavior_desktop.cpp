/*
 * Holds the one desktop pointer the behaviors share, plus a counter bumped on every change of it.
 */
#include "behaviors/behavior_desktop.h"

namespace kestrune::behaviors {

namespace {
platform::Desktop* desktop = nullptr;
unsigned generation = 0;
}  // namespace

void SetBehaviorDesktop(platform::Desktop* newDesktop) {
  desktop = newDesktop;
  ++generation;
}
unsigned BehaviorDesktopGeneration() { return generation; }
platform::Desktop* BehaviorDesktop() { return desktop; }

}  // namespace kestrune::behaviors

#pragma once

#include "platform/desktop.h"

namespace kestrune::behaviors {

// The desktop the behaviors use for their message boxes, beeps, clock time and file icons. The
// program sets the system's at start-up, tests a fake; none set makes those effects do nothing.
void SetBehaviorDesktop(platform::Desktop* desktop);
platform::Desktop* BehaviorDesktop();
// Changes with every SetBehaviorDesktop, so that what was asked of one desktop is not taken for
// the answer of the next (which may live where the last one did).
unsigned BehaviorDesktopGeneration();

}  // namespace kestrune::behaviors

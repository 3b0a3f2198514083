#pragma once

#include "platform/desktop.h"

namespace kestrune::behaviors {

// The desktop the behaviors use for their message boxes, beeps, clock time and file icons. The
// program sets the system's at start-up, tests a fake; none set makes those effects do nothing.
void SetBehaviorDesktop(platform::Desktop* desktop);
platform::Desktop* BehaviorDesktop();

}  // namespace kestrune::behaviors

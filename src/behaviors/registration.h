#pragma once

namespace kestrune::behaviors {

// Registers the program's behaviors, in their fixed order, the first time it is called; call it
// before the first window is made. They live until the program ends.
void RegisterBehaviors();

}  // namespace kestrune::behaviors

#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "shell-icon": the system's small icon for the type of the file named by `filename`, drawn
// centred in the element.
class ShellIcon : public NamedBehavior {
 public:
  ShellIcon();
  bool OnDraw(HELEMENT element, unsigned layer, void* canvas, const html::Rect& area) override;
};

}  // namespace kestrune::behaviors

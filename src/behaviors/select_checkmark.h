#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "select-checkmark": a tree of `option`s in `options` groups, each ticked through its `check`
// ("on", "off", "mixed"). A group shows "mixed" when its items differ; ticking a group ticks
// everything in it.
class SelectCheckmark : public NamedBehavior {
 public:
  SelectCheckmark();
  void Attached(HELEMENT element) override;
  bool HandleMouse(HELEMENT element, html::events::MouseParams& params) override;
  bool HandleKey(HELEMENT element, html::events::KeyParams& params) override;
};

}  // namespace kestrune::behaviors

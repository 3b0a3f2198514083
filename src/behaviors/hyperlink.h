#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "hyperlink": a link that tells its window when the mouse enters, leaves and activates it (the
// link record, message 0x464 with parameter 2), posts the hyperlink click, scrolls to anchors
// within the page ("#name") and loads into the element its `target` names.
class Hyperlink : public NamedBehavior {
 public:
  Hyperlink();
  void Attached(HELEMENT element) override;
  bool HandleMouse(HELEMENT element, html::events::MouseParams& params) override;
  bool OnKey(HELEMENT element, HELEMENT target, unsigned eventType, unsigned keyCode,
             unsigned keys) override;
  bool OnFocus(HELEMENT element, HELEMENT target, unsigned eventType) override;
  bool OnMethodCall(HELEMENT element, unsigned methodId,
                    html::events::MethodParams& params) override;
};

}  // namespace kestrune::behaviors

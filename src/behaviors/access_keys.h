#pragma once

#include <string>

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "accesskeys": a key pressed anywhere below the element clicks the element whose `accesskey`
// (or `accesskey-alt`) names it: "^S" is Control+S, "!F5" is F5 alone, Alt+letter the letter.
class AccessKeys : public NamedBehavior {
 public:
  AccessKeys();
  bool OnKey(HELEMENT element, HELEMENT target, unsigned eventType, unsigned keyCode,
             unsigned keys) override;
};

// The access-key name of a key-down without Alt ("^S", "!F5"); empty when the key has none.
std::u16string AccessKeyName(unsigned virtualKey, unsigned keys);

}  // namespace kestrune::behaviors

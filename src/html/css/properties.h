#pragma once

#include <string_view>
#include <vector>

#include "html/css/computed_style.h"
#include "html/css/longhands.h"
#include "html/css/tokenizer.h"

namespace kestrune::html::css {

struct Declaration {
  PropertyId id;
  std::vector<Token> value;  // without leading or trailing whitespace
  bool important = false;
};

// Appends the longhand declarations of `name: value` (a shorthand gives several); false when
// the property is unknown or the value does not fit it.
bool ExpandDeclaration(std::u16string_view name, const std::vector<Token>& value, bool important,
                       std::vector<Declaration>& out);

// Sets the property on `style` (`inherit` takes it from `parent`); em and percentages of font
// sizes resolve against `parent`. Invalid values leave the style as it was.
void ApplyDeclaration(const Declaration& declaration, ComputedStyle& style,
                      const ComputedStyle& parent);

}  // namespace kestrune::html::css

/*
 * Applies parsed declarations to a ComputedStyle and looks up longhands by name; both are built by
 * expanding KESTRUNE_CSS_LONGHANDS, the lookup as a table scan and the apply as a switch over
 * PropertyId. ApplyDeclaration handles the inherit and initial keywords first, copying one
 * property from the parent or from a default-constructed style. Any other value is handed to the
 * row's Value::Apply.
 */
#include "html/css/properties.h"

#include <cstddef>
#include <iterator>

#include "base/text.h"
#include "html/css/values.h"

namespace kestrune::html::css {
namespace {

// Copies one property between styles, for `inherit` and `initial`.
void CopyProperty(PropertyId id, const ComputedStyle& from, ComputedStyle& to) {
  switch (id) {
#define KESTRUNE_CSS_COPY(id, name, field, Value, inheritance, change, readback) \
  case PropertyId::id:                                                           \
    Value::Copy(from.field, to.field);                                           \
    break;
    KESTRUNE_CSS_LONGHANDS(KESTRUNE_CSS_COPY)
#undef KESTRUNE_CSS_COPY
    case PropertyId::kCount:
      break;
  }
}

}  // namespace

std::optional<PropertyId> FindLonghand(std::u16string_view name) {
  for (std::size_t i = 0; i < std::size(kLonghandNames); ++i) {
    // The array index is cast straight to PropertyId, which holds because the names and the ids
    // are expanded from the same list in the same order.
    if (base::EqualsIgnoringAsciiCase(name, kLonghandNames[i])) return static_cast<PropertyId>(i);
  }
  return std::nullopt;
}

void ApplyDeclaration(const Declaration& declaration, ComputedStyle& style,
                      const ComputedStyle& parent) {
  const std::vector<Token>& value = declaration.value;
  if (IsKeyword(value, u"inherit")) {
    CopyProperty(declaration.id, parent, style);
    return;
  }
  if (IsKeyword(value, u"initial")) {
    // Built once on first use; a default-constructed style supplies each property's initial value.
    static const ComputedStyle kInitial;
    CopyProperty(declaration.id, kInitial, style);
    return;
  }
  const ApplyContext context{style.fontSize, parent.fontSize};
  switch (declaration.id) {
#define KESTRUNE_CSS_APPLY(id, name, field, Value, inheritance, change, readback) \
  case PropertyId::id:                                                            \
    Value::Apply(style.field, value, context);                                    \
    break;
    KESTRUNE_CSS_LONGHANDS(KESTRUNE_CSS_APPLY)
#undef KESTRUNE_CSS_APPLY
    case PropertyId::kCount:
      break;
  }
}

}  // namespace kestrune::html::css

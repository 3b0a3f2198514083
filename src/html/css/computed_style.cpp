/*
 * Implements ComputedStyle's bulk operations by expanding the KESTRUNE_CSS_LONGHANDS table, which
 * invokes the given macro once per longhand row with its id, name, field, value type and three
 * traits. The helper templates turn each trait into an if constexpr test, so a row's value type
 * only needs the operations its traits ask for. The equality methods chain rows into &&
 * expressions that start from true, and ComputedValueText maps a property name to its row through
 * a switch.
 */
#include "html/css/computed_style.h"

#include <string>

#include "html/css/longhands.h"
#include "html/css/values.h"

namespace kestrune::html::css {
namespace {

// The columns of a row of the longhands table, as types, so that only what a row asks for is
// compiled for it.
template <Inheritance inheritance, typename Value, typename T>
void Inherit(const T& from, T& to) {
  // A row that is not inherited leaves the child's field at its initial value.
  if constexpr (inheritance == Inheritance::kInherited) Value::Copy(from, to);
}

template <Inheritance inheritance, typename Value, typename T>
bool SameInherited(const T& a, const T& b) {
  if constexpr (inheritance == Inheritance::kInherited) return Value::Equal(a, b);
  // Rows that are not inherited never make two styles differ here.
  return true;
}

template <Change change, typename Value, typename T>
bool SameLayout(const T& a, const T& b) {
  if constexpr (change == Change::kLayout) return Value::LayoutEqual(a, b);
  // Only rows marked as changing layout are compared, using the value type's layout test.
  return true;
}

template <Readback readback, typename Value, typename T>
std::optional<std::u16string> TextOf(const T& field) {
  if constexpr (readback == Readback::kText) return Value::Text(field);
  // A row without text readback yields none, even though the property exists.
  return std::nullopt;
}

}  // namespace

ComputedStyle ComputedStyle::InheritFrom(const ComputedStyle& parent) {
  ComputedStyle style;
#define KESTRUNE_CSS_INHERIT(id, name, field, Value, inheritance, change, readback) \
  Inherit<Inheritance::inheritance, Value>(parent.field, style.field);
  // A field without a row keeps its initial value in the child.
  KESTRUNE_CSS_LONGHANDS(KESTRUNE_CSS_INHERIT)
#undef KESTRUNE_CSS_INHERIT
  return style;
}

bool ComputedStyle::InheritedEqual(const ComputedStyle& o) const {
#define KESTRUNE_CSS_SAME_INHERITED(id, name, field, Value, inheritance, change, readback) \
  &&SameInherited<Inheritance::inheritance, Value>(field, o.field)
  return true KESTRUNE_CSS_LONGHANDS(KESTRUNE_CSS_SAME_INHERITED);
#undef KESTRUNE_CSS_SAME_INHERITED
}

bool ComputedStyle::LayoutEqual(const ComputedStyle& o) const {
#define KESTRUNE_CSS_SAME_LAYOUT(id, name, field, Value, inheritance, change, readback) \
  &&SameLayout<Change::change, Value>(field, o.field)
  return true KESTRUNE_CSS_LONGHANDS(KESTRUNE_CSS_SAME_LAYOUT);
#undef KESTRUNE_CSS_SAME_LAYOUT
}

bool ComputedStyle::operator==(const ComputedStyle& o) const {
#define KESTRUNE_CSS_SAME(id, name, field, Value, inheritance, change, readback) \
  &&Value::Equal(field, o.field)
  // Every row is compared with its full Equal, whatever its traits; fields without a row are not
  // compared.
  return true KESTRUNE_CSS_LONGHANDS(KESTRUNE_CSS_SAME);
#undef KESTRUNE_CSS_SAME
}

std::optional<std::u16string> ComputedValueText(const ComputedStyle& s,
                                                std::u16string_view property) {
  const std::optional<PropertyId> id = FindLonghand(property);
  // A name that is not a longhand gives none.
  if (!id) return std::nullopt;
  switch (*id) {
#define KESTRUNE_CSS_TEXT(id, name, field, Value, inheritance, change, readback) \
  case PropertyId::id:                                                           \
    return TextOf<Readback::readback, Value>(s.field);
    KESTRUNE_CSS_LONGHANDS(KESTRUNE_CSS_TEXT)
#undef KESTRUNE_CSS_TEXT
    case PropertyId::kCount:
      break;
  }
  return std::nullopt;
}

const std::vector<std::string>& BehaviorNames(const ComputedStyle& style) {
  static const std::vector<std::string> kNone;
  // A null list reads as a static empty vector, so callers always get a reference that outlives
  // the call.
  return style.behaviors ? *style.behaviors : kNone;
}

}  // namespace kestrune::html::css

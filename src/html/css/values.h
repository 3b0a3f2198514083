#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "html/css/computed_style.h"
#include "html/css/tokenizer.h"

namespace kestrune::html::css {

// The kinds of value the longhands table names (longhands.h). Each says how a declaration sets
// its field (`Apply`; a value that does not fit leaves the field as it was), how the field is
// copied for inheritance, `inherit` and `initial` (`Copy`), whether two fields look alike
// (`Equal`), for the kinds of the properties whose change lays out again, whether two fields
// give the same boxes (`LayoutEqual`), and, for the kinds of the properties that are read back,
// the field as CSS text that parses back to the same value (`Text`).

// What a value may be relative to besides its own tokens.
struct ApplyContext {
  float em;              // the element's font size, for em and ex
  float parentFontSize;  // what the font size itself is relative to
};

// Whether `value` is the one keyword `name`, ASCII case ignored.
bool IsKeyword(const std::vector<Token>& value, std::u16string_view name);

// The value of the keyword `value` is, ASCII case ignored; none when it is not one of `table`.
template <typename E, std::size_t N>
std::optional<E> FindKeyword(const Keyword<E> (&table)[N], const std::vector<Token>& value) {
  if (value.size() != 1 || !value[0].Is(Token::Type::kIdent)) return std::nullopt;
  for (const Keyword<E>& keyword : table) {
    if (base::EqualsIgnoringAsciiCase(value[0].text, keyword.name)) return keyword.value;
  }
  return std::nullopt;
}

// A field that holds the property's value and nothing else.
template <typename T>
struct PlainValue {
  static void Copy(const T& from, T& to) { to = from; }
  static bool Equal(const T& a, const T& b) { return a == b; }
  static bool LayoutEqual(const T& a, const T& b) { return a == b; }
};

// One of the keywords of a list that sits beside its enum.
template <const auto& kKeywords>
struct KeywordValue : PlainValue<decltype(kKeywords[0].value)> {
  using Type = decltype(kKeywords[0].value);
  static void Apply(Type& field, const std::vector<Token>& value, const ApplyContext&) {
    if (auto keyword = FindKeyword(kKeywords, value)) field = *keyword;
  }
  static std::optional<std::u16string> Text(Type field) {
    return std::u16string(KeywordName(kKeywords, field));
  }
};

// px (em resolved), %, `1*`, `auto` or `none`.
struct LengthValue : PlainValue<Length> {
  static void Apply(Length& field, const std::vector<Token>& value, const ApplyContext& context);
  static std::optional<std::u16string> Text(const Length& field);
};

// A length, or a side word as a percentage.
inline constexpr Keyword<float> kBackgroundPositionKeywords[] = {
    {u"left", 0}, {u"top", 0}, {u"center", 50}, {u"right", 100}, {u"bottom", 100}};
struct BackgroundPositionValue : LengthValue {
  static void Apply(Length& field, const std::vector<Token>& value, const ApplyContext& context);
};

// `normal` (kept as auto), a factor of the font size, a length or a percentage of the font size.
struct LineHeightValue : LengthValue {
  static void Apply(Length& field, const std::vector<Token>& value, const ApplyContext& context);
};

// A length in px that is not negative.
struct PixelsValue : PlainValue<float> {
  static void Apply(float& field, const std::vector<Token>& value, const ApplyContext& context);
};

// In px, relative to the parent's font size; also the size words and `smaller`, `larger`.
struct FontSizeValue : PixelsValue {
  static void Apply(float& field, const std::vector<Token>& value, const ApplyContext& context);
};

inline constexpr Keyword<int> kFontWeightKeywords[] = {
    {u"normal", 400}, {u"bold", 700}, {u"bolder", 800}, {u"lighter", 300}};
struct FontWeightValue : PlainValue<int> {
  static void Apply(int& field, const std::vector<Token>& value, const ApplyContext& context);
};

// The family list as written, names separated by commas.
struct FontFamilyValue : PlainValue<std::u16string> {
  static void Apply(std::u16string& field, const std::vector<Token>& value,
                    const ApplyContext& context);
};

struct ColorValue : PlainValue<Color> {
  static void Apply(Color& field, const std::vector<Token>& value, const ApplyContext& context);
};

// `url(...)` or `none` (kept empty).
struct ImageValue : PlainValue<std::u16string> {
  static void Apply(std::u16string& field, const std::vector<Token>& value,
                    const ApplyContext& context);
};

// An integer, or `auto` (kept as none).
struct ZIndexValue : PlainValue<std::optional<int>> {
  static void Apply(std::optional<int>& field, const std::vector<Token>& value,
                    const ApplyContext& context);
};

// The names of the behaviors, in order; `none` or no name is a null list, which is written back
// as none (the form's reset asks whether there is a name).
struct BehaviorsValue {
  using Names = std::shared_ptr<const std::vector<std::string>>;
  static void Copy(const Names& from, Names& to) { to = from; }
  static bool Equal(const Names& a, const Names& b);
  static void Apply(Names& field, const std::vector<Token>& value, const ApplyContext& context);
  static std::optional<std::u16string> Text(const Names& field);
};

// The three longhands of one side of a border share its `Border`; each reads and writes its
// own part. A border that is not drawn takes no room, whatever its width.
inline constexpr Keyword<float> kBorderWidthKeywords[] = {
    {u"thin", 1}, {u"medium", 3}, {u"thick", 5}};
struct BorderWidthValue {
  static void Copy(const Border& from, Border& to) { to.width = from.width; }
  static bool Equal(const Border& a, const Border& b) { return a.width == b.width; }
  static bool LayoutEqual(const Border& a, const Border& b);
  static void Apply(Border& field, const std::vector<Token>& value, const ApplyContext& context);
};
struct BorderStyleValue {
  static void Copy(const Border& from, Border& to) { to.style = from.style; }
  static bool Equal(const Border& a, const Border& b) { return a.style == b.style; }
  static bool LayoutEqual(const Border& a, const Border& b);
  static void Apply(Border& field, const std::vector<Token>& value, const ApplyContext& context);
};
// A colour, or `currentcolor` (the cascade then gives it the element's `color`).
struct BorderColorValue {
  static void Copy(const Border& from, Border& to);
  static bool Equal(const Border& a, const Border& b);
  static void Apply(Border& field, const std::vector<Token>& value, const ApplyContext& context);
};

std::optional<Color> ParseColor(const std::vector<Token>& value);

}  // namespace kestrune::html::css

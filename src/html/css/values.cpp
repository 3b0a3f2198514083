/*
 * Turns a declaration's value tokens into fields of a computed style. Most Apply methods write
 * their field only when the tokens parse and otherwise leave it as it was. Lengths are resolved to
 * pixels at apply time from the em size in ApplyContext, and font sizes from the parent's font
 * size. Text methods turn a field back into CSS text. The Equal, LayoutEqual and Copy methods
 * compare or copy only the parts of a shared Border that a single property owns. Colors are packed
 * with alpha in the top byte, then red, green and blue.
 */
#include "html/css/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "base/text.h"
#include "base/utf.h"

namespace kestrune::html::css {
namespace {

using Type = Token::Type;

bool IsIdent(const Token& token, std::u16string_view name) {
  return token.Is(Type::kIdent) && base::EqualsIgnoringAsciiCase(token.text, name);
}

struct NamedColor {
  const char16_t* name;
  Color value;
};
// Matched by ParseColor without regard to ASCII case.
constexpr NamedColor kColors[] = {
    {u"black", 0xFF000000},       {u"white", 0xFFFFFFFF},         {u"red", 0xFFFF0000},
    {u"green", 0xFF008000},       {u"blue", 0xFF0000FF},          {u"yellow", 0xFFFFFF00},
    {u"gray", 0xFF808080},        {u"grey", 0xFF808080},          {u"silver", 0xFFC0C0C0},
    {u"maroon", 0xFF800000},      {u"purple", 0xFF800080},        {u"fuchsia", 0xFFFF00FF},
    {u"lime", 0xFF00FF00},        {u"olive", 0xFF808000},         {u"navy", 0xFF000080},
    {u"teal", 0xFF008080},        {u"aqua", 0xFF00FFFF},          {u"orange", 0xFFFFA500},
    {u"transparent", 0x00000000}, {u"lightgray", 0xFFD3D3D3},     {u"darkgray", 0xFFA9A9A9},
    {u"whitesmoke", 0xFFF5F5F5},  {u"window", 0xFFFFFFFF},        {u"windowtext", 0xFF000000},
    {u"highlight", 0xFF3399FF},   {u"highlighttext", 0xFFFFFFFF}, {u"graytext", 0xFF6D6D6D},
    {u"threedface", 0xFFF0F0F0},  {u"buttonface", 0xFFF0F0F0},    {u"buttontext", 0xFF000000},
};

int Hex(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Rounds and clamps one channel: 127.5 becomes 128, 300 becomes 255 and -4 becomes 0.
std::uint32_t Channel(double value) {
  return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

// Any non-hex digit rejects the color, and so does any length other than 3 or 6. The result is
// always opaque.
std::optional<Color> ColorFromHash(std::u16string_view hex) {
  for (char16_t c : hex) {
    if (Hex(c) < 0) return std::nullopt;
  }
  if (hex.size() == 3) {
    std::uint32_t rgb = 0;
    // Each short digit is repeated: `f80` gives ff, 88 and 00, so the result is 0xFFFF8800.
    for (char16_t c : hex) rgb = (rgb << 8) | static_cast<std::uint32_t>(Hex(c) * 17);
    return 0xFF000000 | rgb;
  }
  if (hex.size() == 6) {
    std::uint32_t rgb = 0;
    for (char16_t c : hex) rgb = (rgb << 4) | static_cast<std::uint32_t>(Hex(c));
    return 0xFF000000 | rgb;
  }
  return std::nullopt;
}

// Only `rgb` with three parts and `rgba` with four are accepted. Numbers are 0–255 channels except
// the fourth, an alpha from 0 to 1 that is scaled by 255. Percentages are scaled by 2.55. So
// `rgba(255, 0, 0, 0.5)` gives alpha 128 and 0x80FF0000. Tokens after `)` are ignored.
std::optional<Color> ColorFromFunction(const std::vector<Token>& value) {
  const bool alpha = base::EqualsIgnoringAsciiCase(value[0].text, u"rgba");
  if (!alpha && !base::EqualsIgnoringAsciiCase(value[0].text, u"rgb")) return std::nullopt;
  std::vector<double> parts;
  for (std::size_t i = 1; i < value.size(); ++i) {
    const Token& token = value[i];
    if (token.Is(Type::kNumber))
      parts.push_back(parts.size() == 3 ? token.number * 255 : token.number);
    else if (token.Is(Type::kPercentage))
      parts.push_back(token.number * 2.55);
    else if (token.Is(Type::kRightParen))
      break;
    else if (!token.Is(Type::kComma) && !token.Is(Type::kWhitespace))
      return std::nullopt;
  }
  if (parts.size() != (alpha ? 4u : 3u)) return std::nullopt;
  const std::uint32_t a = alpha ? Channel(parts[3]) : 255;
  return (a << 24) | (Channel(parts[0]) << 16) | (Channel(parts[1]) << 8) | Channel(parts[2]);
}

// Lengths compound through em from parent to child; kept in a range a float holds.
float Float(double value) { return static_cast<float>(std::clamp(value, -1e30, 1e30)); }

// A length; em against `emBase`; a bare 0 is 0 px.
std::optional<Length> ToLength(const Token& token, float emBase, bool allowAuto = true) {
  switch (token.type) {
    case Type::kNumber:
      if (token.number == 0) return Length::Px(0);
      return Length::Px(Float(token.number));  // unitless pixels, as old pages write them
    case Type::kPercentage:
      return Length{Float(token.number), Length::Unit::kPercent};
    case Type::kFlex:
      return Length{Float(token.number), Length::Unit::kFlex};
    case Type::kDimension: {
      const double n = token.number;
      const std::u16string& unit = token.text;
      if (base::EqualsIgnoringAsciiCase(unit, u"px")) return Length::Px(Float(n));
      if (base::EqualsIgnoringAsciiCase(unit, u"em")) return Length::Px(Float(n * emBase));
      if (base::EqualsIgnoringAsciiCase(unit, u"ex")) return Length::Px(Float(n * emBase / 2));
      if (base::EqualsIgnoringAsciiCase(unit, u"pt")) return Length::Px(Float(n * 4 / 3));
      if (base::EqualsIgnoringAsciiCase(unit, u"pc")) return Length::Px(Float(n * 16));
      if (base::EqualsIgnoringAsciiCase(unit, u"in")) return Length::Px(Float(n * 96));
      if (base::EqualsIgnoringAsciiCase(unit, u"cm")) return Length::Px(Float(n * 96 / 2.54));
      if (base::EqualsIgnoringAsciiCase(unit, u"mm")) return Length::Px(Float(n * 96 / 25.4));
      if (base::EqualsIgnoringAsciiCase(unit, u"dip")) return Length::Px(Float(n));
      // An unknown unit gives no length, so the caller keeps its field.
      return std::nullopt;
    }
    case Type::kDelim:
      if (token.delim == u'*') return Length{1, Length::Unit::kFlex};
      return std::nullopt;
    case Type::kIdent:
      if (allowAuto && base::EqualsIgnoringAsciiCase(token.text, u"auto")) return Length::Auto();
      if (base::EqualsIgnoringAsciiCase(token.text, u"none")) return Length::None();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Anything other than exactly one token, such as two lengths, is rejected.
std::optional<Length> SingleLength(const std::vector<Token>& value, float emBase) {
  if (value.size() != 1) return std::nullopt;
  return ToLength(value[0], emBase);
}

// The shortest text that reads back as the same float, without an exponent.
std::u16string NumberText(float value) {
  if (value == 0) return u"0";  // and not "-0"
  // 64 bytes hold any fixed-format float, which has at most 39 integer digits plus a sign and a
  // fraction.
  char digits[64];
  const auto written =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  return base::AsciiToUtf16(
      std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

bool IsDrawn(const Border& border) {
  return border.style != BorderStyle::kNone && border.style != BorderStyle::kHidden;
}

}  // namespace

bool IsKeyword(const std::vector<Token>& value, std::u16string_view name) {
  return value.size() == 1 && IsIdent(value[0], name);
}

// A hash color must stand alone. A function token hands the whole list to ColorFromFunction. A
// name must be the only token.
std::optional<Color> ParseColor(const std::vector<Token>& value) {
  if (value.empty()) return std::nullopt;
  if (value[0].Is(Type::kHash) && value.size() == 1) return ColorFromHash(value[0].text);
  if (value[0].Is(Type::kFunction)) return ColorFromFunction(value);
  if (value.size() == 1 && value[0].Is(Type::kIdent)) {
    for (const NamedColor& color : kColors) {
      if (base::EqualsIgnoringAsciiCase(value[0].text, color.name)) return color.value;
    }
  }
  return std::nullopt;
}

void LengthValue::Apply(Length& field, const std::vector<Token>& value,
                        const ApplyContext& context) {
  if (auto length = SingleLength(value, context.em)) field = *length;
}

// Gives `12px`, `50%` or `2*`. A unit value outside the enum falls back to `auto`.
std::optional<std::u16string> LengthValue::Text(const Length& field) {
  switch (field.unit) {
    case Length::Unit::kAuto:
      return u"auto";
    case Length::Unit::kNone:
      return u"none";
    case Length::Unit::kPx:
      return NumberText(field.value) + u"px";
    case Length::Unit::kPercent:
      return NumberText(field.value) + u"%";
    case Length::Unit::kFlex:
      return NumberText(field.value) + u"*";
  }
  return u"auto";
}

void BackgroundPositionValue::Apply(Length& field, const std::vector<Token>& value,
                                    const ApplyContext& context) {
  // A keyword in kBackgroundPositionKeywords becomes that percentage. Anything else is parsed as a
  // length.
  if (auto percent = FindKeyword(kBackgroundPositionKeywords, value))
    field = {*percent, Length::Unit::kPercent};
  else
    LengthValue::Apply(field, value, context);
}

// With em at 16 px, `1.5` and `150%` both give 24 px. `normal` is stored as Auto.
void LineHeightValue::Apply(Length& field, const std::vector<Token>& value,
                            const ApplyContext& context) {
  if (IsKeyword(value, u"normal")) {
    field = Length::Auto();
  } else if (value.size() == 1 && value[0].Is(Type::kNumber)) {
    field = Length::Px(Float(value[0].number * context.em));  // a factor of the font size
  } else if (auto length = SingleLength(value, context.em)) {
    if (length->unit == Length::Unit::kPercent)
      *length = Length::Px(length->value * context.em / 100);
    field = *length;
  }
}

// Only a non-negative pixel length is taken. An em value counts, since it is already in px, while
// a percentage or a negative value leaves the field as it was.
void PixelsValue::Apply(float& field, const std::vector<Token>& value,
                        const ApplyContext& context) {
  // One length for both directions of `border-spacing`; a second one is not taken.
  if (auto length = SingleLength(value, context.em);
      length && length->unit == Length::Unit::kPx && length->value >= 0) {
    field = length->value;
  }
}

// Keywords are fixed pixel sizes. With a 16 px parent, `smaller` gives about 13.33 and `larger`
// 19.2. An em or a percentage is relative to the parent: `150%` of 10 is 15. An unknown
// identifier, `none` or a negative length changes nothing.
void FontSizeValue::Apply(float& field, const std::vector<Token>& value,
                          const ApplyContext& context) {
  static constexpr Keyword<float> kSizes[] = {{u"xx-small", 9}, {u"x-small", 10}, {u"small", 13},
                                              {u"medium", 16},  {u"large", 18},   {u"x-large", 24},
                                              {u"xx-large", 32}};
  if (value.size() != 1) return;
  const Token& token = value[0];
  const float parent = context.parentFontSize;
  if (token.Is(Type::kIdent)) {
    if (auto size = FindKeyword(kSizes, value))
      field = *size;
    else if (IsIdent(token, u"smaller"))
      field = parent / 1.2f;
    else if (IsIdent(token, u"larger"))
      field = parent * 1.2f;
    return;
  }
  auto length = ToLength(token, parent, false);
  if (!length) return;
  if (length->unit == Length::Unit::kPercent)
    field = parent * length->value / 100;
  else if (length->unit == Length::Unit::kPx && length->value >= 0)
    field = length->value;
}

// A numeric weight from 1 to 1000 is truncated (450.7 becomes 450). Values outside that range are
// ignored.
void FontWeightValue::Apply(int& field, const std::vector<Token>& value, const ApplyContext&) {
  if (value.size() == 1 && value[0].Is(Type::kNumber)) {
    const double weight = value[0].number;
    if (weight >= 1 && weight <= 1000) field = static_cast<int>(weight);
  } else if (auto weight = FindKeyword(kFontWeightKeywords, value)) {
    field = *weight;
  }
}

// `"Times New Roman", serif` yields `Times New Roman, serif`. Tokens of other kinds are dropped,
// and an empty result keeps the old family.
void FontFamilyValue::Apply(std::u16string& field, const std::vector<Token>& value,
                            const ApplyContext&) {
  std::u16string family;
  for (const Token& token : value) {
    if (token.Is(Type::kIdent) || token.Is(Type::kString))
      family += token.text;
    else if (token.Is(Type::kWhitespace))
      family.push_back(u' ');
    else if (token.Is(Type::kComma))
      family.push_back(u',');
  }
  if (!family.empty()) field = std::move(family);
}

void ColorValue::Apply(Color& field, const std::vector<Token>& value, const ApplyContext&) {
  if (auto color = ParseColor(value)) field = *color;
}

// Only a `url()` token sets the image, and `none` clears it. A quoted string, for example, leaves
// the field unchanged.
void ImageValue::Apply(std::u16string& field, const std::vector<Token>& value,
                       const ApplyContext&) {
  if (value.size() == 1 && value[0].Is(Type::kUrl))
    field = value[0].text;
  else if (IsKeyword(value, u"none"))
    field.clear();
}

// The number is clamped to ±1e6 and then truncated, so 2.9 becomes 2. `auto` empties the optional.
void ZIndexValue::Apply(std::optional<int>& field, const std::vector<Token>& value,
                        const ApplyContext&) {
  if (value.size() == 1 && value[0].Is(Type::kNumber))
    field = static_cast<int>(std::clamp(value[0].number, -1e6, 1e6));
  else if (IsKeyword(value, u"auto"))
    field.reset();
}

// Two lists are equal if they are the same pointer, or both are non-null with equal names. A null
// list never equals a non-null one.
bool BehaviorsValue::Equal(const Names& a, const Names& b) {
  // Apply keeps no empty list: no name is a null one.
  return a == b || (a && b && *a == *b);
}

// Names may be separated by spaces or commas, and `none` entries are skipped, so `a, none, b`
// gives [a, b]. Any other token kind aborts and keeps the old list. A fresh list replaces the
// pointer, so a list that another style points to is not changed here.
void BehaviorsValue::Apply(Names& field, const std::vector<Token>& value, const ApplyContext&) {
  auto names = std::make_shared<std::vector<std::string>>();
  for (const Token& token : value) {
    if (token.Is(Type::kWhitespace) || token.Is(Type::kComma)) continue;
    if (!token.Is(Type::kIdent) && !token.Is(Type::kString)) return;
    if (IsIdent(token, u"none")) continue;
    names->push_back(base::EncodeUtf8(token.text));
  }
  if (names->empty())
    field.reset();
  else
    field = std::move(names);
}

// Names are joined with single spaces, so commas from the source are not restored.
std::optional<std::u16string> BehaviorsValue::Text(const Names& field) {
  if (!field) return std::nullopt;
  std::u16string text;
  for (const std::string& name : *field) {
    if (!text.empty()) text += u' ';
    text += base::DecodeUtf8(name);
  }
  return text;
}

// Widths matter only when both borders are drawn. A change in whether a border is drawn is caught
// by BorderStyleValue::LayoutEqual instead.
bool BorderWidthValue::LayoutEqual(const Border& a, const Border& b) {
  return !(IsDrawn(a) && IsDrawn(b)) || a.width == b.width;
}

// A keyword from kBorderWidthKeywords, or a non-negative pixel length.
void BorderWidthValue::Apply(Border& field, const std::vector<Token>& value,
                             const ApplyContext& context) {
  if (auto width = FindKeyword(kBorderWidthKeywords, value))
    field.width = *width;
  else
    PixelsValue::Apply(field.width, value, context);
}

// Only drawn versus not drawn counts, so solid and dashed compare equal for layout.
bool BorderStyleValue::LayoutEqual(const Border& a, const Border& b) {
  return IsDrawn(a) == IsDrawn(b);
}

void BorderStyleValue::Apply(Border& field, const std::vector<Token>& value, const ApplyContext&) {
  if (auto style = FindKeyword(kBorderStyleKeywords, value)) field.style = *style;
}

// Only the color part moves, so the width and style, which other properties own, stay intact.
void BorderColorValue::Copy(const Border& from, Border& to) {
  to.color = from.color;
  to.currentColor = from.currentColor;
}

bool BorderColorValue::Equal(const Border& a, const Border& b) {
  return a.color == b.color && a.currentColor == b.currentColor;
}

void BorderColorValue::Apply(Border& field, const std::vector<Token>& value, const ApplyContext&) {
  // `currentcolor` only sets the flag and keeps the stored color. An explicit color clears the
  // flag.
  if (IsKeyword(value, u"currentcolor")) {
    field.currentColor = true;
  } else if (auto color = ParseColor(value)) {
    field.color = *color;
    field.currentColor = false;
  }
}

}  // namespace kestrune::html::css

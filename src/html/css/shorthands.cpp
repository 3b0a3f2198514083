/*
 * Turns one declaration into longhand declarations appended to out. ExpandDeclaration passes a
 * known longhand through unchanged. For a shorthand it splits the value into space-separated
 * parts, matches the name without regard to ASCII case, and hands the parts to the box, border,
 * background, position, overflow or font expander. Each expander gives the longhands the value
 * omits a default keyword token. It returns false when a part fits no slot or the count of parts
 * is out of range.
 */
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "html/css/properties.h"
#include "html/css/values.h"

namespace kestrune::html::css {
namespace {

using Type = Token::Type;
using P = PropertyId;

using Parts = std::vector<std::vector<Token>>;

using Sides = std::array<P, 4>;

// The longhands a box shorthand sets, in the order top, right, bottom, left (the radii: top
// left, top right, bottom right, bottom left).
constexpr Sides kMargins = {P::kMarginTop, P::kMarginRight, P::kMarginBottom, P::kMarginLeft};
constexpr Sides kPaddings = {P::kPaddingTop, P::kPaddingRight, P::kPaddingBottom, P::kPaddingLeft};
constexpr Sides kBorderWidths = {P::kBorderTopWidth, P::kBorderRightWidth, P::kBorderBottomWidth,
                                 P::kBorderLeftWidth};
constexpr Sides kBorderStyles = {P::kBorderTopStyle, P::kBorderRightStyle, P::kBorderBottomStyle,
                                 P::kBorderLeftStyle};
constexpr Sides kBorderColors = {P::kBorderTopColor, P::kBorderRightColor, P::kBorderBottomColor,
                                 P::kBorderLeftColor};
constexpr Sides kRadii = {P::kBorderTopLeftRadius, P::kBorderTopRightRadius,
                          P::kBorderBottomRightRadius, P::kBorderBottomLeftRadius};

// Whitespace splits parts only outside function arguments, so "1px solid rgb(0, 0, 0)" gives three
// parts, the last keeping its inner whitespace. A part opens only at the next non-whitespace
// token, so repeated, leading or trailing whitespace yields no empty part, and every part holds at
// least one token.
Parts SplitOnSpace(const std::vector<Token>& value) {
  Parts parts;
  int depth = 0;
  bool startNew = true;
  for (const Token& token : value) {
    if (token.Is(Type::kWhitespace) && depth == 0) {
      startNew = true;
      continue;
    }
    if (startNew) parts.emplace_back();
    startNew = false;
    if (token.Is(Type::kFunction)) ++depth;
    if (token.Is(Type::kRightParen) && depth > 0) --depth;
    parts.back().push_back(token);
  }
  return parts;
}

// 1 to 4 values for top, right, bottom, left, as margin and padding take them.
bool ExpandBox(const Parts& parts, const Sides& ids, bool important,
               std::vector<Declaration>& out) {
  // No parts, as inherit and initial arrive for the border boxes, or more than four parts, is
  // rejected before anything is appended.
  if (parts.empty() || parts.size() > 4) return false;
  // The row is the count of parts minus one and the column is the side. "1px 2px 3px" picks row
  // {0, 1, 2, 1}: top 1px, right 2px, bottom 3px, left 2px again; one part goes to all four sides.
  static constexpr std::size_t kPick[4][4] = {
      {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
  for (std::size_t side = 0; side < 4; ++side)
    out.push_back({ids[side], parts[kPick[parts.size() - 1][side]], important});
  return true;
}

bool IsWidthLike(const std::vector<Token>& part) {
  if (part.size() != 1) return false;
  const Token& t = part[0];
  return t.Is(Type::kDimension) || t.Is(Type::kNumber) ||
         FindKeyword(kBorderWidthKeywords, part).has_value();
}

// Parts may come in any order. Each is tried as a style keyword, then a width, then a colour; a
// later part of the same kind replaces an earlier one, and any value left out keeps its default of
// medium, none or currentcolor. sides indexes the border arrays, so "border" appends twelve
// declarations and "border-left" three.
bool ExpandBorder(const Parts& parts, const std::vector<std::size_t>& sides, bool important,
                  std::vector<Declaration>& out) {
  if (parts.empty() || parts.size() > 3) return false;
  std::vector<Token> width{Token::Ident(u"medium")}, style{Token::Ident(u"none")},
      color{Token::Ident(u"currentcolor")};
  for (const auto& part : parts) {
    if (FindKeyword(kBorderStyleKeywords, part))
      style = part;
    else if (IsWidthLike(part))
      width = part;
    else if (ParseColor(part))
      color = part;
    else
      return false;
  }
  for (std::size_t side : sides) {
    out.push_back({kBorderWidths[side], width, important});
    out.push_back({kBorderStyles[side], style, important});
    out.push_back({kBorderColors[side], color, important});
  }
  return true;
}

bool IsPositionPart(const std::vector<Token>& part) {
  if (part.size() != 1) return false;
  const Token& t = part[0];
  return t.Is(Type::kDimension) || t.Is(Type::kPercentage) || t.Is(Type::kNumber) ||
         FindKeyword(kBackgroundPositionKeywords, part).has_value();
}

// No parts, which is how inherit and initial arrive here, or more than two parts, is rejected. A
// single value leaves y at center. The swap moves a vertical word into y: "top left" becomes x
// left, y top, and "top" alone becomes x center, y top.
bool ExpandBackgroundPosition(const Parts& positions, bool important,
                              std::vector<Declaration>& out) {
  if (positions.empty() || positions.size() > 2) return false;
  std::vector<Token> x = positions[0], y = positions.size() > 1
                                               ? positions[1]
                                               : std::vector<Token>{Token::Ident(u"center")};
  // "top left": the vertical word came first.
  auto isWord = [](const std::vector<Token>& part, std::u16string_view w) {
    return part[0].Is(Type::kIdent) && base::EqualsIgnoringAsciiCase(part[0].text, w);
  };
  if (isWord(x, u"top") || isWord(x, u"bottom") || isWord(y, u"left") || isWord(y, u"right"))
    std::swap(x, y);
  out.push_back({P::kBackgroundPositionX, x, important});
  out.push_back({P::kBackgroundPositionY, y, important});
  return true;
}

// Each part is tried as an image (a url or none), a repeat keyword, a position, then a colour, so
// "none" is always taken as the image. The position parts are collected and handed to
// ExpandBackgroundPosition after the colour, image and repeat longhands are appended.
bool ExpandBackground(const Parts& parts, bool important, std::vector<Declaration>& out) {
  std::vector<Token> color{Token::Ident(u"transparent")}, image{Token::Ident(u"none")},
      repeat{Token::Ident(u"repeat")};
  Parts positions;
  for (const auto& part : parts) {
    if ((part.size() == 1 && part[0].Is(Type::kUrl)) || IsKeyword(part, u"none")) {
      image = part;
    } else if (FindKeyword(kBackgroundRepeatKeywords, part)) {
      repeat = part;
    } else if (IsPositionPart(part)) {
      positions.push_back(part);
    } else if (ParseColor(part)) {
      color = part;
    } else {
      return false;
    }
  }
  out.push_back({P::kBackgroundColor, color, important});
  out.push_back({P::kBackgroundImage, image, important});
  out.push_back({P::kBackgroundRepeat, repeat, important});
  // Without a position, two number tokens built by Token::Of are passed, so x and y get the same
  // value.
  if (positions.empty()) positions = {{Token::Of(Type::kNumber)}, {Token::Of(Type::kNumber)}};
  return ExpandBackgroundPosition(positions, important, out);
}

// Leading one-token parts set the style or weight until one part is neither. The first remaining
// part holds the size, optionally with "/line-height", and every part after it forms the family.
// For "italic bold 12px/1.5 Arial, serif" this gives italic, bold, 12px, 1.5 and "Arial, serif",
// rejoined with single whitespace tokens.
bool ExpandFont(const std::vector<Token>& value, bool important, std::vector<Declaration>& out) {
  const Parts parts = SplitOnSpace(value);
  std::size_t i = 0;
  std::vector<Token> style{Token::Ident(u"normal")}, weight{Token::Ident(u"normal")};
  for (; i < parts.size(); ++i) {
    const auto& part = parts[i];
    if (part.size() != 1) break;
    const Token& t = part[0];
    // `normal` may stand for either and leaves both as they are.
    const auto fontStyle = FindKeyword(kFontStyleKeywords, part);
    const auto fontWeight = FindKeyword(kFontWeightKeywords, part);
    if (fontStyle && *fontStyle != FontStyle::kNormal) {
      style = part;
    } else if ((fontWeight && *fontWeight != 400) || (t.Is(Type::kNumber) && t.number >= 100)) {
      weight = part;
    } else if (!fontStyle) {
      break;
    }
  }
  // A value made only of style and weight words has no size and is rejected.
  if (i >= parts.size()) return false;
  // size, optionally "/line-height" in the same part
  std::vector<Token> size, lineHeight;
  bool afterSlash = false;
  for (const Token& t : parts[i]) {
    if (t.IsDelim(u'/'))
      afterSlash = true;
    else
      (afterSlash ? lineHeight : size).push_back(t);
  }
  ++i;
  // Covers "12px/ 1.5": the slash ends the size part, so the next whole part becomes the line
  // height.
  if (afterSlash && lineHeight.empty() && i < parts.size()) lineHeight = parts[i++];
  // The size must be exactly one token, and at least one part must remain for the family.
  if (size.size() != 1 || i >= parts.size()) return false;
  std::vector<Token> family;
  for (std::size_t k = i; k < parts.size(); ++k) {
    if (!family.empty()) family.push_back(Token::Of(Type::kWhitespace));
    family.insert(family.end(), parts[k].begin(), parts[k].end());
  }
  out.push_back({P::kFontStyle, style, important});
  out.push_back({P::kFontWeight, weight, important});
  out.push_back({P::kFontSize, size, important});
  if (!lineHeight.empty()) out.push_back({P::kLineHeight, lineHeight, important});
  out.push_back({P::kFontFamily, family, important});
  return true;
}

}  // namespace

// A longhand name takes the whole value, inherit and initial included. For shorthands, inherit and
// initial are copied to every longhand of margin, padding and overflow and are rejected for
// background and font. They reach the other expanders as no parts, which those expanders reject.
// An unknown name appends nothing and returns false.
bool ExpandDeclaration(std::u16string_view name, const std::vector<Token>& value, bool important,
                       std::vector<Declaration>& out) {
  if (value.empty()) return false;
  if (const std::optional<PropertyId> longhand = FindLonghand(name)) {
    out.push_back({*longhand, value, important});
    return true;
  }
  const bool keyword = IsKeyword(value, u"inherit") || IsKeyword(value, u"initial");
  const Parts parts = keyword ? Parts{} : SplitOnSpace(value);
  auto all = [&](const auto& ids) {
    for (P id : ids) out.push_back({id, value, important});
    return true;
  };
  auto is = [&](std::u16string_view shorthand) {
    return base::EqualsIgnoringAsciiCase(name, shorthand);
  };
  if (is(u"margin")) return keyword ? all(kMargins) : ExpandBox(parts, kMargins, important, out);
  if (is(u"padding")) return keyword ? all(kPaddings) : ExpandBox(parts, kPaddings, important, out);
  if (is(u"border-width")) return ExpandBox(parts, kBorderWidths, important, out);
  if (is(u"border-style")) return ExpandBox(parts, kBorderStyles, important, out);
  if (is(u"border-color")) return ExpandBox(parts, kBorderColors, important, out);
  // Only the parts before a lone "/" are used. So "10px 20px / 5px" sets the top left and bottom
  // right radii to 10px and the other two to 20px. A slash written against a value stays inside
  // that part and splits nothing.
  if (is(u"border-radius")) {
    Parts before;
    for (const auto& part : parts) {
      if (part.size() == 1 && part[0].IsDelim(u'/')) break;
      before.push_back(part);
    }
    return ExpandBox(before, kRadii, important, out);
  }
  if (is(u"border")) return ExpandBorder(parts, {0, 1, 2, 3}, important, out);
  if (is(u"border-top")) return ExpandBorder(parts, {0}, important, out);
  if (is(u"border-right")) return ExpandBorder(parts, {1}, important, out);
  if (is(u"border-bottom")) return ExpandBorder(parts, {2}, important, out);
  if (is(u"border-left")) return ExpandBorder(parts, {3}, important, out);
  // One part, or inherit or initial, copies the whole value to both axes; two parts give x, then
  // y.
  if (is(u"overflow")) {
    if (keyword || parts.size() == 1) return all(std::array{P::kOverflowX, P::kOverflowY});
    if (parts.size() != 2) return false;
    out.push_back({P::kOverflowX, parts[0], important});
    out.push_back({P::kOverflowY, parts[1], important});
    return true;
  }
  if (is(u"background")) return keyword ? false : ExpandBackground(parts, important, out);
  if (is(u"background-position")) return ExpandBackgroundPosition(parts, important, out);
  if (is(u"font")) return keyword ? false : ExpandFont(value, important, out);
  return false;
}

}  // namespace kestrune::html::css

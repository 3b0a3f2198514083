/*
 * Defines the one list of longhand properties as an X-macro and derives from it the property ids,
 * the enums that name the row columns, and the name table. Each consumer defines a one-row macro
 * that takes all seven columns, passes it to KESTRUNE_CSS_LONGHANDS, and then undefines it, so one
 * expansion yields one enumerator, array entry or switch case per row, in row order. That order
 * ties the results together: a row's position is both its PropertyId value and its index in
 * kLonghandNames. FindLonghand depends on this when it turns an array index back into an id.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune::html::css {

// Every longhand property, once. A row holds the id, the name pages write, the field of
// `ComputedStyle` that keeps the value, the kind of value (how it parses, copies, compares and
// is written back: values.h), whether children inherit it, what a change of it redoes (the
// boxes, `kLayout`, or only the pixels, `kPaint`), and whether `ComputedValueText` answers for
// it (`kText`: the values behaviors read back). `PropertyId`, the name lookup, the cascade's
// apply, `inherit` and `initial`, the style's equalities and the computed-value text are all
// expanded from this list, so none of them can miss a property added here. Shorthands are
// expanded into these while parsing (shorthands.cpp).
#define KESTRUNE_CSS_LONGHANDS(X)                                                                  \
  X(kDisplay, u"display", display, KeywordValue<kDisplayKeywords>, kReset, kLayout, kText)         \
  X(kPosition, u"position", position, KeywordValue<kPositionKeywords>, kReset, kLayout, kNoText)   \
  X(kTop, u"top", offsets[kTop], LengthValue, kReset, kLayout, kText)                              \
  X(kRight, u"right", offsets[kRight], LengthValue, kReset, kLayout, kText)                        \
  X(kBottom, u"bottom", offsets[kBottom], LengthValue, kReset, kLayout, kText)                     \
  X(kLeft, u"left", offsets[kLeft], LengthValue, kReset, kLayout, kText)                           \
  X(kZIndex, u"z-index", zIndex, ZIndexValue, kReset, kPaint, kNoText)                             \
  X(kVisibility, u"visibility", visibility, KeywordValue<kVisibilityKeywords>, kInherited, kPaint, \
    kText)                                                                                         \
  X(kOverflowX, u"overflow-x", overflowX, KeywordValue<kOverflowKeywords>, kReset, kLayout,        \
    kNoText)                                                                                       \
  X(kOverflowY, u"overflow-y", overflowY, KeywordValue<kOverflowKeywords>, kReset, kLayout,        \
    kNoText)                                                                                       \
  X(kFlow, u"flow", flow, KeywordValue<kFlowKeywords>, kReset, kLayout, kText)                     \
  X(kWidth, u"width", width, LengthValue, kReset, kLayout, kText)                                  \
  X(kHeight, u"height", height, LengthValue, kReset, kLayout, kText)                               \
  X(kMinWidth, u"min-width", minWidth, LengthValue, kReset, kLayout, kText)                        \
  X(kMinHeight, u"min-height", minHeight, LengthValue, kReset, kLayout, kText)                     \
  X(kMaxWidth, u"max-width", maxWidth, LengthValue, kReset, kLayout, kText)                        \
  X(kMaxHeight, u"max-height", maxHeight, LengthValue, kReset, kLayout, kText)                     \
  X(kMarginTop, u"margin-top", margin[kTop], LengthValue, kReset, kLayout, kText)                  \
  X(kMarginRight, u"margin-right", margin[kRight], LengthValue, kReset, kLayout, kText)            \
  X(kMarginBottom, u"margin-bottom", margin[kBottom], LengthValue, kReset, kLayout, kText)         \
  X(kMarginLeft, u"margin-left", margin[kLeft], LengthValue, kReset, kLayout, kText)               \
  X(kPaddingTop, u"padding-top", padding[kTop], LengthValue, kReset, kLayout, kText)               \
  X(kPaddingRight, u"padding-right", padding[kRight], LengthValue, kReset, kLayout, kText)         \
  X(kPaddingBottom, u"padding-bottom", padding[kBottom], LengthValue, kReset, kLayout, kText)      \
  X(kPaddingLeft, u"padding-left", padding[kLeft], LengthValue, kReset, kLayout, kText)            \
  X(kBorderTopWidth, u"border-top-width", border[kTop], BorderWidthValue, kReset, kLayout,         \
    kNoText)                                                                                       \
  X(kBorderRightWidth, u"border-right-width", border[kRight], BorderWidthValue, kReset, kLayout,   \
    kNoText)                                                                                       \
  X(kBorderBottomWidth, u"border-bottom-width", border[kBottom], BorderWidthValue, kReset,         \
    kLayout, kNoText)                                                                              \
  X(kBorderLeftWidth, u"border-left-width", border[kLeft], BorderWidthValue, kReset, kLayout,      \
    kNoText)                                                                                       \
  X(kBorderTopStyle, u"border-top-style", border[kTop], BorderStyleValue, kReset, kLayout,         \
    kNoText)                                                                                       \
  X(kBorderRightStyle, u"border-right-style", border[kRight], BorderStyleValue, kReset, kLayout,   \
    kNoText)                                                                                       \
  X(kBorderBottomStyle, u"border-bottom-style", border[kBottom], BorderStyleValue, kReset,         \
    kLayout, kNoText)                                                                              \
  X(kBorderLeftStyle, u"border-left-style", border[kLeft], BorderStyleValue, kReset, kLayout,      \
    kNoText)                                                                                       \
  X(kBorderTopColor, u"border-top-color", border[kTop], BorderColorValue, kReset, kPaint, kNoText) \
  X(kBorderRightColor, u"border-right-color", border[kRight], BorderColorValue, kReset, kPaint,    \
    kNoText)                                                                                       \
  X(kBorderBottomColor, u"border-bottom-color", border[kBottom], BorderColorValue, kReset, kPaint, \
    kNoText)                                                                                       \
  X(kBorderLeftColor, u"border-left-color", border[kLeft], BorderColorValue, kReset, kPaint,       \
    kNoText)                                                                                       \
  X(kBorderTopLeftRadius, u"border-top-left-radius", radius[kTopLeft], LengthValue, kReset,        \
    kPaint, kNoText)                                                                               \
  X(kBorderTopRightRadius, u"border-top-right-radius", radius[kTopRight], LengthValue, kReset,     \
    kPaint, kNoText)                                                                               \
  X(kBorderBottomRightRadius, u"border-bottom-right-radius", radius[kBottomRight], LengthValue,    \
    kReset, kPaint, kNoText)                                                                       \
  X(kBorderBottomLeftRadius, u"border-bottom-left-radius", radius[kBottomLeft], LengthValue,       \
    kReset, kPaint, kNoText)                                                                       \
  X(kBoxSizing, u"box-sizing", boxSizing, KeywordValue<kBoxSizingKeywords>, kReset, kLayout,       \
    kNoText)                                                                                       \
  X(kFontFamily, u"font-family", fontFamily, FontFamilyValue, kInherited, kLayout, kNoText)        \
  X(kFontSize, u"font-size", fontSize, FontSizeValue, kInherited, kLayout, kNoText)                \
  X(kFontWeight, u"font-weight", fontWeight, FontWeightValue, kInherited, kLayout, kNoText)        \
  X(kFontStyle, u"font-style", fontStyle, KeywordValue<kFontStyleKeywords>, kInherited, kLayout,   \
    kNoText)                                                                                       \
  X(kColor, u"color", color, ColorValue, kInherited, kPaint, kNoText)                              \
  X(kBackgroundColor, u"background-color", backgroundColor, ColorValue, kReset, kPaint, kNoText)   \
  X(kBackgroundImage, u"background-image", backgroundImage, ImageValue, kReset, kPaint, kNoText)   \
  X(kBackgroundRepeat, u"background-repeat", backgroundRepeat,                                     \
    KeywordValue<kBackgroundRepeatKeywords>, kReset, kPaint, kNoText)                              \
  X(kBackgroundPositionX, u"background-position-x", backgroundPosition[0],                         \
    BackgroundPositionValue, kReset, kPaint, kNoText)                                              \
  X(kBackgroundPositionY, u"background-position-y", backgroundPosition[1],                         \
    BackgroundPositionValue, kReset, kPaint, kNoText)                                              \
  X(kWhiteSpace, u"white-space", whiteSpace, KeywordValue<kWhiteSpaceKeywords>, kInherited,        \
    kLayout, kNoText)                                                                              \
  X(kTextOverflow, u"text-overflow", textOverflow, KeywordValue<kTextOverflowKeywords>, kReset,    \
    kPaint, kNoText)                                                                               \
  X(kTextAlign, u"text-align", textAlign, KeywordValue<kTextAlignKeywords>, kInherited, kLayout,   \
    kNoText)                                                                                       \
  X(kVerticalAlign, u"vertical-align", verticalAlign, KeywordValue<kVerticalAlignKeywords>,        \
    kReset, kLayout, kNoText)                                                                      \
  X(kLineHeight, u"line-height", lineHeight, LineHeightValue, kInherited, kLayout, kNoText)        \
  X(kCursor, u"cursor", cursor, KeywordValue<kCursorKeywords>, kInherited, kPaint, kNoText)        \
  X(kBehavior, u"behavior", behaviors, BehaviorsValue, kReset, kPaint, kText)                      \
  X(kTableLayout, u"table-layout", tableLayoutFixed, KeywordValue<kTableLayoutKeywords>, kReset,   \
    kLayout, kNoText)                                                                              \
  X(kBorderSpacing, u"border-spacing", borderSpacing, PixelsValue, kInherited, kLayout, kNoText)

// Ids follow row order from zero: kDisplay is 0, kPosition 1, and so on up to kBorderSpacing at
// 60, which makes kCount 61, the number of rows. kCount is not a property, but the switches that
// expand the list still name it so that every enumerator is handled. The one-byte underlying type
// has room for 256 values, and the list together with kCount has to stay within that.
enum class PropertyId : std::uint8_t {
// Keeps only the first column and adds a comma; the other six columns are accepted and ignored, so
// the same list can feed every expansion. In the expansions that touch values, the field column is
// pasted after `style.`, `from.` or `to.`, so it can be any member expression, such as
// `offsets[kTop]`. The width, style and color rows of one border side all name the same
// `border[kTop]`-style field and differ only in their Value type.
#define KESTRUNE_CSS_ID(id, name, field, Value, inheritance, change, readback) id,
  // Expands to one enumerator per row, each followed by a comma, so the kCount written after the
  // list lands one past the last row.
  KESTRUNE_CSS_LONGHANDS(KESTRUNE_CSS_ID)
#undef KESTRUNE_CSS_ID
      kCount
};

// The columns of a row that say what the property does beyond its value.
enum class Inheritance : std::uint8_t { kInherited, kReset };
// Rows write these enumerators unqualified (kLayout, kPaint, and likewise kReset, kInherited,
// kText, kNoText). An expansion that reads one of these columns must therefore qualify the names
// in its row macro or make them visible where it expands. The id, name, field and Value expansions
// simply drop these columns.
enum class Change : std::uint8_t { kLayout, kPaint };
// 22 rows are marked kText: display, visibility, flow, the four offsets, width, height, their min
// and max forms, the four margins, the four paddings, and behavior. Every other row, position and
// z-index among them, is kNoText.
enum class Readback : std::uint8_t { kText, kNoText };

// Holds one UTF-16 name per row in row order, so the entry at index static_cast<std::size_t>(id)
// is the name of that id; for example, index 0 is display and index 60 is border-spacing. The
// array length is deduced from the expansion and so equals kCount. Because the array is declared
// inline constexpr, every file that includes this header refers to one and the same array. The
// names are stored in lower case, and lookups against them ignore ASCII case.
inline constexpr const char16_t* kLonghandNames[] = {
#define KESTRUNE_CSS_NAME(id, name, field, Value, inheritance, change, readback) name,
    KESTRUNE_CSS_LONGHANDS(KESTRUNE_CSS_NAME)
#undef KESTRUNE_CSS_NAME
};

// The longhand of that name (ASCII case ignored); none for shorthands and unknown names.
std::optional<PropertyId> FindLonghand(std::u16string_view name);

}  // namespace kestrune::html::css

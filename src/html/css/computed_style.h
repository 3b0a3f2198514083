#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::html::css {

// A length as the layout needs it: em are already pixels; percentages and flexible shares
// ("1*") stay relative because only the layout knows what they are relative to.
struct Length {
  enum class Unit : std::uint8_t { kAuto, kNone, kPx, kPercent, kFlex };
  float value = 0;
  Unit unit = Unit::kAuto;

  static Length Px(float px) { return {px, Unit::kPx}; }
  static Length Auto() { return {0, Unit::kAuto}; }
  static Length None() { return {0, Unit::kNone}; }
  bool operator==(const Length&) const = default;
};

// 0xAARRGGBB.
using Color = std::uint32_t;
inline constexpr Color kTransparent = 0x00000000;
inline constexpr Color kBlack = 0xFF000000;

// A keyword of a property's value and the value it stands for. Each list sits beside its enum:
// the first entry naming a value is the name computed values are written back with; later ones
// are aliases.
template <typename E>
struct Keyword {
  const char16_t* name;
  E value;
};

// The name a value is written back with, or empty.
template <typename E, std::size_t N>
constexpr std::u16string_view KeywordName(const Keyword<E> (&table)[N], E value) {
  for (const Keyword<E>& keyword : table) {
    if (keyword.value == value) return keyword.name;
  }
  return {};
}

enum class Display : std::uint8_t {
  kInline,
  kBlock,
  kInlineBlock,
  kNone,
  kListItem,
  kTable,
  kInlineTable,
  kTableRow,
  kTableCell,
  kTableRowGroup,
  kTableHeaderGroup,
  kTableFooterGroup,
  kTableColumn,
  kTableCaption,
};
inline constexpr Keyword<Display> kDisplayKeywords[] = {
    {u"inline", Display::kInline},
    {u"block", Display::kBlock},
    {u"inline-block", Display::kInlineBlock},
    {u"none", Display::kNone},
    {u"list-item", Display::kListItem},
    {u"table", Display::kTable},
    {u"inline-table", Display::kInlineTable},
    {u"table-row", Display::kTableRow},
    {u"table-cell", Display::kTableCell},
    {u"table-row-group", Display::kTableRowGroup},
    {u"table-header-group", Display::kTableHeaderGroup},
    {u"table-footer-group", Display::kTableFooterGroup},
    {u"table-column", Display::kTableColumn},
    {u"table-caption", Display::kTableCaption}};
enum class Position : std::uint8_t { kStatic, kRelative, kAbsolute, kFixed };
inline constexpr Keyword<Position> kPositionKeywords[] = {{u"static", Position::kStatic},
                                                          {u"relative", Position::kRelative},
                                                          {u"absolute", Position::kAbsolute},
                                                          {u"fixed", Position::kFixed}};
enum class Visibility : std::uint8_t { kVisible, kHidden, kCollapse };
inline constexpr Keyword<Visibility> kVisibilityKeywords[] = {{u"visible", Visibility::kVisible},
                                                              {u"hidden", Visibility::kHidden},
                                                              {u"collapse", Visibility::kCollapse}};
enum class Overflow : std::uint8_t { kVisible, kHidden, kAuto, kScroll };
inline constexpr Keyword<Overflow> kOverflowKeywords[] = {{u"visible", Overflow::kVisible},
                                                          {u"hidden", Overflow::kHidden},
                                                          {u"auto", Overflow::kAuto},
                                                          {u"scroll", Overflow::kScroll},
                                                          {u"hidden-scroll", Overflow::kAuto}};
enum class Flow : std::uint8_t {
  kDefault,
  kVertical,
  kHorizontal,
  kHorizontalFlow,
  kVerticalFlow,
  kStack
};
inline constexpr Keyword<Flow> kFlowKeywords[] = {{u"default", Flow::kDefault},
                                                  {u"vertical", Flow::kVertical},
                                                  {u"horizontal", Flow::kHorizontal},
                                                  {u"horizontal-flow", Flow::kHorizontalFlow},
                                                  {u"vertical-flow", Flow::kVerticalFlow},
                                                  {u"stack", Flow::kStack}};
enum class BoxSizing : std::uint8_t { kContentBox, kBorderBox };
inline constexpr Keyword<BoxSizing> kBoxSizingKeywords[] = {
    {u"content-box", BoxSizing::kContentBox}, {u"border-box", BoxSizing::kBorderBox}};
enum class BorderStyle : std::uint8_t {
  kNone,
  kSolid,
  kDotted,
  kDashed,
  kDouble,
  kInset,
  kOutset,
  kHidden
};
inline constexpr Keyword<BorderStyle> kBorderStyleKeywords[] = {
    {u"none", BorderStyle::kNone},     {u"solid", BorderStyle::kSolid},
    {u"dotted", BorderStyle::kDotted}, {u"dashed", BorderStyle::kDashed},
    {u"double", BorderStyle::kDouble}, {u"inset", BorderStyle::kInset},
    {u"outset", BorderStyle::kOutset}, {u"hidden", BorderStyle::kHidden},
    {u"groove", BorderStyle::kInset},  {u"ridge", BorderStyle::kOutset}};
enum class FontStyle : std::uint8_t { kNormal, kItalic };
inline constexpr Keyword<FontStyle> kFontStyleKeywords[] = {{u"normal", FontStyle::kNormal},
                                                            {u"italic", FontStyle::kItalic},
                                                            {u"oblique", FontStyle::kItalic}};
enum class WhiteSpace : std::uint8_t { kNormal, kNoWrap, kPre, kPreWrap, kPreLine };
inline constexpr Keyword<WhiteSpace> kWhiteSpaceKeywords[] = {{u"normal", WhiteSpace::kNormal},
                                                              {u"nowrap", WhiteSpace::kNoWrap},
                                                              {u"pre", WhiteSpace::kPre},
                                                              {u"pre-wrap", WhiteSpace::kPreWrap},
                                                              {u"pre-line", WhiteSpace::kPreLine}};
enum class TextOverflow : std::uint8_t { kClip, kEllipsis, kPathEllipsis };
inline constexpr Keyword<TextOverflow> kTextOverflowKeywords[] = {
    {u"clip", TextOverflow::kClip},
    {u"ellipsis", TextOverflow::kEllipsis},
    {u"path-ellipsis", TextOverflow::kPathEllipsis}};
enum class TextAlign : std::uint8_t { kLeft, kRight, kCenter, kJustify };
inline constexpr Keyword<TextAlign> kTextAlignKeywords[] = {
    {u"left", TextAlign::kLeft},     {u"right", TextAlign::kRight},
    {u"center", TextAlign::kCenter}, {u"justify", TextAlign::kJustify},
    {u"start", TextAlign::kLeft},    {u"end", TextAlign::kRight}};
enum class VerticalAlign : std::uint8_t {
  kBaseline,
  kTop,
  kMiddle,
  kBottom,
  kSub,
  kSuper,
  kTextTop,
  kTextBottom
};
inline constexpr Keyword<VerticalAlign> kVerticalAlignKeywords[] = {
    {u"baseline", VerticalAlign::kBaseline}, {u"top", VerticalAlign::kTop},
    {u"middle", VerticalAlign::kMiddle},     {u"bottom", VerticalAlign::kBottom},
    {u"sub", VerticalAlign::kSub},           {u"super", VerticalAlign::kSuper},
    {u"text-top", VerticalAlign::kTextTop},  {u"text-bottom", VerticalAlign::kTextBottom}};
enum class BackgroundRepeat : std::uint8_t { kRepeat, kRepeatX, kRepeatY, kNoRepeat };
inline constexpr Keyword<BackgroundRepeat> kBackgroundRepeatKeywords[] = {
    {u"repeat", BackgroundRepeat::kRepeat},
    {u"repeat-x", BackgroundRepeat::kRepeatX},
    {u"repeat-y", BackgroundRepeat::kRepeatY},
    {u"no-repeat", BackgroundRepeat::kNoRepeat}};
enum class Cursor : std::uint8_t {
  kAuto,
  kDefault,
  kPointer,
  kText,
  kWait,
  kMove,
  kCrosshair,
  kHelp,
  kNotAllowed,
  kEResize,
  kNResize,
  kColResize,
  kRowResize
};
inline constexpr Keyword<Cursor> kCursorKeywords[] = {
    {u"auto", Cursor::kAuto},           {u"default", Cursor::kDefault},
    {u"pointer", Cursor::kPointer},     {u"hand", Cursor::kPointer},
    {u"text", Cursor::kText},           {u"wait", Cursor::kWait},
    {u"move", Cursor::kMove},           {u"crosshair", Cursor::kCrosshair},
    {u"help", Cursor::kHelp},           {u"not-allowed", Cursor::kNotAllowed},
    {u"no-drop", Cursor::kNotAllowed},  {u"e-resize", Cursor::kEResize},
    {u"w-resize", Cursor::kEResize},    {u"ew-resize", Cursor::kEResize},
    {u"n-resize", Cursor::kNResize},    {u"s-resize", Cursor::kNResize},
    {u"ns-resize", Cursor::kNResize},   {u"col-resize", Cursor::kColResize},
    {u"row-resize", Cursor::kRowResize}};
// `table-layout`: whether column widths come from the first row alone.
inline constexpr Keyword<bool> kTableLayoutKeywords[] = {{u"auto", false}, {u"fixed", true}};
enum Side : std::uint8_t { kTop, kRight, kBottom, kLeft };
enum Corner : std::uint8_t { kTopLeft, kTopRight, kBottomRight, kBottomLeft };

struct Border {
  float width = 0;  // px
  BorderStyle style = BorderStyle::kNone;
  Color color = kBlack;
  bool currentColor = true;  // the colour follows `color` until one is given
  bool operator==(const Border&) const = default;
};

// The computed values of one element. Elements with the same parent style and the same matched
// rules share one object, so a table of many alike rows holds a handful of these.
// Each field is set, inherited, compared and read back through its row of the longhands table
// (longhands.h): a field without a row is never set by a page.
struct ComputedStyle {
  // Inherited.
  Color color = kBlack;
  std::u16string fontFamily = u"sans-serif";
  float fontSize = 12;  // px
  int fontWeight = 400;
  FontStyle fontStyle = FontStyle::kNormal;
  Length lineHeight = Length::Auto();  // auto = normal
  TextAlign textAlign = TextAlign::kLeft;
  WhiteSpace whiteSpace = WhiteSpace::kNormal;
  Visibility visibility = Visibility::kVisible;
  Cursor cursor = Cursor::kAuto;
  float borderSpacing = 0;  // px, between table cells and around them

  // Not inherited.
  Display display = Display::kInline;
  Position position = Position::kStatic;
  Length offsets[4] = {};     // top, right, bottom, left
  std::optional<int> zIndex;  // none for auto
  Overflow overflowX = Overflow::kVisible;
  Overflow overflowY = Overflow::kVisible;
  Flow flow = Flow::kDefault;
  Length width = Length::Auto(), height = Length::Auto();
  Length minWidth = Length::Auto(), minHeight = Length::Auto();
  Length maxWidth = Length::None(), maxHeight = Length::None();
  Length margin[4] = {Length::Px(0), Length::Px(0), Length::Px(0), Length::Px(0)};
  Length padding[4] = {Length::Px(0), Length::Px(0), Length::Px(0), Length::Px(0)};
  Border border[4];
  Length radius[4] = {Length::Px(0), Length::Px(0), Length::Px(0), Length::Px(0)};
  BoxSizing boxSizing = BoxSizing::kContentBox;
  Color backgroundColor = kTransparent;
  std::u16string backgroundImage;  // URL as written; empty for none
  BackgroundRepeat backgroundRepeat = BackgroundRepeat::kRepeat;
  Length backgroundPosition[2] = {Length::Px(0), Length::Px(0)};
  TextOverflow textOverflow = TextOverflow::kClip;
  VerticalAlign verticalAlign = VerticalAlign::kBaseline;
  bool tableLayoutFixed = false;  // column widths from the first row (or `col`), not every cell
  std::shared_ptr<const std::vector<std::string>> behaviors;  // names, in order; null for none

  // A fresh style for a child: inherited values copied, the rest at their initial values.
  static ComputedStyle InheritFrom(const ComputedStyle& parent);
  bool InheritedEqual(const ComputedStyle& other) const;
  // Whether the two styles give the same boxes: what differs only repaints.
  bool LayoutEqual(const ComputedStyle& other) const;
  bool operator==(const ComputedStyle& other) const;
};

const std::vector<std::string>& BehaviorNames(const ComputedStyle& style);

// The computed value of a property as CSS text ("200px", "50%", "1*", "auto", "hidden",
// "horizontal" ...), for the properties behaviors read back; none for the others.
std::optional<std::u16string> ComputedValueText(const ComputedStyle& style,
                                                std::u16string_view property);

}  // namespace kestrune::html::css

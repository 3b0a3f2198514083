/*
 * Checks every CSS longhand the style engine knows against the hand-written kLonghands table.
 * Styled builds a ComputedStyle by parsing a declaration block and applying each declaration
 * against a parent style. Declare puts a row's base declarations before the declaration under
 * test. The tests check that the table covers the engine exactly, that a change to each property
 * is classed correctly as layout or inherited, that inherit and initial work, and that the
 * computed text of readable properties parses back to the same style.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/utf.h"
#include "html/css/stylesheet.h"

namespace kestrune::html::css {
namespace {

// Every longhand as this test knows it, written from what each property does in CSS rather
// than read from the engine's table: a value other than the initial one, whether children
// inherit it, whether a change of it moves boxes (or only repaints), and whether behaviors can
// read it back. `base` is set first on both styles compared (a border takes room only when it
// is drawn).
struct Expected {
  // The property name as the engine's FindLonghand and ComputedValueText accept it.
  const char16_t* name;
  // Must differ from the initial value; the second test checks this through after == before.
  const char16_t* value;
  bool inherited;
  // True when a change must lay boxes out again, which is compared against LayoutEqual.
  bool layout;
  // True when ComputedValueText gives text for the property.
  bool readBack;
  // When empty, Declare yields a leading bare ";", which the tests rely on the declaration parser
  // to skip.
  const char16_t* base = u"";
};

constexpr Expected kLonghands[] = {
    {u"display", u"block", false, true, true},
    {u"position", u"absolute", false, true, false},
    {u"top", u"5px", false, true, true},
    {u"right", u"50%", false, true, true},
    {u"bottom", u"2em", false, true, true},
    {u"left", u"0.5px", false, true, true},
    {u"z-index", u"3", false, false, false},
    {u"visibility", u"hidden", true, false, true},
    {u"overflow-x", u"scroll", false, true, false},
    {u"overflow-y", u"hidden", false, true, false},
    {u"flow", u"horizontal", false, true, true},
    {u"width", u"12.5px", false, true, true},
    {u"height", u"2*", false, true, true},
    {u"min-width", u"10px", false, true, true},
    {u"min-height", u"10%", false, true, true},
    {u"max-width", u"100px", false, true, true},
    {u"max-height", u"auto", false, true, true},
    {u"margin-top", u"1px", false, true, true},
    {u"margin-right", u"auto", false, true, true},
    {u"margin-bottom", u"-3px", false, true, true},
    {u"margin-left", u"1*", false, true, true},
    {u"padding-top", u"1px", false, true, true},
    {u"padding-right", u"2px", false, true, true},
    {u"padding-bottom", u"3px", false, true, true},
    {u"padding-left", u"4px", false, true, true},
    {u"border-top-width", u"thick", false, true, false, u"border-top-style: solid"},
    {u"border-right-width", u"2px", false, true, false, u"border-right-style: dotted"},
    {u"border-bottom-width", u"2px", false, true, false, u"border-bottom-style: dashed"},
    {u"border-left-width", u"thin", false, true, false, u"border-left-style: solid"},
    {u"border-top-style", u"solid", false, true, false},
    {u"border-right-style", u"dashed", false, true, false},
    {u"border-bottom-style", u"dotted", false, true, false},
    {u"border-left-style", u"double", false, true, false},
    {u"border-top-color", u"red", false, false, false},
    {u"border-right-color", u"#123456", false, false, false},
    {u"border-bottom-color", u"blue", false, false, false},
    {u"border-left-color", u"white", false, false, false},
    {u"border-top-left-radius", u"3px", false, false, false},
    {u"border-top-right-radius", u"3px", false, false, false},
    {u"border-bottom-right-radius", u"3px", false, false, false},
    {u"border-bottom-left-radius", u"3px", false, false, false},
    {u"box-sizing", u"border-box", false, true, false},
    {u"font-family", u"serif", true, true, false},
    {u"font-size", u"20px", true, true, false},
    {u"font-weight", u"bold", true, true, false},
    {u"font-style", u"italic", true, true, false},
    {u"color", u"red", true, false, false},
    {u"background-color", u"red", false, false, false},
    {u"background-image", u"url(a.png)", false, false, false},
    {u"background-repeat", u"no-repeat", false, false, false},
    {u"background-position-x", u"center", false, false, false},
    {u"background-position-y", u"10px", false, false, false},
    {u"white-space", u"nowrap", true, true, false},
    {u"text-overflow", u"ellipsis", false, false, false},
    {u"text-align", u"center", true, true, false},
    {u"vertical-align", u"middle", false, true, false},
    {u"line-height", u"20px", true, true, false},
    {u"cursor", u"pointer", true, false, false},
    {u"behavior", u"button check", false, false, true},
    {u"table-layout", u"fixed", false, true, false},
    {u"border-spacing", u"2px", true, true, false},
};

std::string Utf8(std::u16string_view text) { return base::EncodeUtf8(text); }

// The style a fresh element gets from an initial parent with `declarations` set on it.
ComputedStyle Styled(std::u16string_view declarations,
                     const ComputedStyle& parent = ComputedStyle()) {
  // Starts from a default style; the parent matters only to declarations that read it, such as
  // inherit.
  ComputedStyle style;
  for (const Declaration& declaration : ParseDeclarationBlock(declarations))
    ApplyDeclaration(declaration, style, parent);
  return style;
}

std::u16string Declare(const Expected& longhand, std::u16string_view value) {
  // For example, the border-top-width row gives "border-top-style: solid;border-top-width:thick".
  return std::u16string(longhand.base) + u";" + longhand.name + u":" + std::u16string(value);
}

TEST(LonghandsTest, EveryLonghandOfTheEngineIsListedHereOnce) {
  std::set<std::u16string> listed;
  for (const Expected& longhand : kLonghands) {
    // insert().second is false on a duplicate name.
    EXPECT_TRUE(listed.insert(longhand.name).second) << Utf8(longhand.name);
    EXPECT_TRUE(FindLonghand(longhand.name)) << Utf8(longhand.name);
  }
  for (const char16_t* name : kLonghandNames)
    EXPECT_EQ(listed.count(name), 1u) << Utf8(name) << " needs a row in this test";
  // Ties the row count to the number of property ids, so a new engine property fails here until it
  // is listed.
  EXPECT_EQ(listed.size(), static_cast<std::size_t>(PropertyId::kCount));
}

TEST(LonghandsTest, AChangeRepaintsAlwaysAndLaysOutAgainOnlyWhenItMovesBoxes) {
  for (const Expected& longhand : kLonghands) {
    SCOPED_TRACE(Utf8(longhand.name));
    const ComputedStyle before = Styled(longhand.base);
    const ComputedStyle after = Styled(Declare(longhand, longhand.value));
    // Fails if a row's value equals the initial one, which would make every later check vacuous.
    EXPECT_FALSE(after == before);
    EXPECT_EQ(after.LayoutEqual(before), !longhand.layout);
    // InheritedEqual must see the difference only for properties children inherit.
    EXPECT_EQ(after.InheritedEqual(before), !longhand.inherited);
    // What a child starts from.
    EXPECT_EQ(ComputedStyle::InheritFrom(after) == ComputedStyle::InheritFrom(before),
              !longhand.inherited);
  }
}

TEST(LonghandsTest, InheritTakesTheParentsValueAndInitialTheStartingOne) {
  for (const Expected& longhand : kLonghands) {
    SCOPED_TRACE(Utf8(longhand.name));
    const ComputedStyle changed = Styled(Declare(longhand, longhand.value));
    // With `changed` as the parent, inherit must copy the row's value and leave the result equal
    // to the parent.
    EXPECT_TRUE(Styled(Declare(longhand, u"inherit"), changed) == changed);
    ComputedStyle reset = changed;
    for (const Declaration& declaration : ParseDeclarationBlock(Declare(longhand, u"initial")))
      ApplyDeclaration(declaration, reset, ComputedStyle{});
    EXPECT_TRUE(reset == Styled(longhand.base));
  }
}

TEST(LonghandsTest, ComputedTextIsGivenForWhatBehaviorsReadAndParsesBackToTheSameValue) {
  for (const Expected& longhand : kLonghands) {
    SCOPED_TRACE(Utf8(longhand.name));
    for (const ComputedStyle& style :
         {Styled(longhand.base), Styled(Declare(longhand, longhand.value))}) {
      const std::optional<std::u16string> text = ComputedValueText(style, longhand.name);
      // The behaviors' list of names is absent rather than empty when there is none.
      const bool none = std::u16string_view(longhand.name) == u"behavior" && !style.behaviors;
      EXPECT_EQ(text.has_value(), longhand.readBack && !none);
      if (text) {
        // Each computed text, parsed back on top of the same base, must give the identical style.
        EXPECT_TRUE(Styled(Declare(longhand, *text)) == style) << Utf8(*text);
      }
    }
  }
  // As pages write them: no trailing zeros, the first name of a keyword with aliases.
  EXPECT_EQ(ComputedValueText(Styled(u"width: 12.5px"), u"WIDTH"), u"12.5px");
  EXPECT_EQ(ComputedValueText(Styled(u"margin-left: 2*"), u"margin-left"), u"2*");
  // 1.5em is resolved against the 20px font size declared in the same block: 1.5 × 20 = 30px.
  EXPECT_EQ(ComputedValueText(Styled(u"font-size: 20px; top: 1.5em"), u"top"), u"30px");
  EXPECT_EQ(ComputedValueText(Styled(u"flow: horizontal"), u"flow"), u"horizontal");
  EXPECT_EQ(ComputedValueText(Styled(u"behavior: menu"), u"behavior"), u"menu");
  // Shorthands and unknown names have no computed value of their own.
  EXPECT_EQ(ComputedValueText(Styled(u"margin: 1px"), u"margin"), std::nullopt);
  // Neither the shorthand "margin" nor the misspelled "colour" is a longhand, so no text is
  // returned.
  EXPECT_EQ(ComputedValueText(Styled(u""), u"colour"), std::nullopt);
}

}  // namespace
}  // namespace kestrune::html::css

/*
 * Checks the UTF-16 text helpers: case folding that touches ASCII only, decimal formatting without
 * grouping, strict decimal parsing, and the round trip between text and filesystem paths.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/paths.h"

namespace kestrune::base {
namespace {

TEST(AsciiUpper, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(AsciiUpper(u"e:\\ipod_control"), u"E:\\IPOD_CONTROL");
  // Accented letters, ß and the characters just outside a to z (backtick and brace) or before A
  // (@) stay as they are.
  EXPECT_EQ(AsciiUpper(u"\u00E9t\u00E9 \u00DF z{`@"), u"\u00E9T\u00E9 \u00DF Z{`@");
  EXPECT_TRUE(EqualsIgnoringAsciiCase(u"iTunesDB", u"ITUNESDB"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"\u00E9", u"\u00C9"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"abc", u"abcd"));
}

TEST(FormatDecimal, HasNoGroupingAndNoLeadingZeros) {
  EXPECT_EQ(FormatDecimal(std::uint32_t{0}), u"0");
  EXPECT_EQ(FormatDecimal(std::uint32_t{4294967295u}), u"4294967295");
  EXPECT_EQ(FormatDecimal(std::int32_t{-1}), u"-1");
  // The lowest int64 is one larger in magnitude than the highest, so its digits cannot come from
  // negating it as an int64.
  EXPECT_EQ(FormatDecimal(std::numeric_limits<std::int64_t>::min()), u"-9223372036854775808");
  EXPECT_EQ(FormatDecimal(std::numeric_limits<std::uint64_t>::max()), u"18446744073709551615");
}

TEST(ParseDecimal, AcceptsOnlyWholeNumbersThatFit) {
  EXPECT_EQ(ParseDecimal(u"52"), 52);
  EXPECT_EQ(ParseDecimal(u"-1"), -1);
  EXPECT_EQ(ParseDecimal(u"007"), 7);
  EXPECT_EQ(ParseDecimal(u"9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ParseDecimal(u"-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  // One above the int64 maximum gives nullopt instead of wrapping around.
  EXPECT_EQ(ParseDecimal(u"9223372036854775808"), std::nullopt);
  // Empty text, a lone minus, a plus sign, spaces, an exponent and a digit from outside ASCII are
  // all refused, so only ASCII digits with an optional leading minus pass.
  for (const char16_t* bad : {u"", u"-", u"+1", u" 1", u"1 ", u"1e3", u"\uFF11"}) {
    EXPECT_EQ(ParseDecimal(bad), std::nullopt);
  }
  EXPECT_EQ(ParseDecimalU32(u"4294967295"), 4294967295u);
  EXPECT_EQ(ParseDecimalU32(u"4294967296"), std::nullopt);
  // The unsigned parser refuses a minus sign even before zero.
  EXPECT_EQ(ParseDecimalU32(u"-0"), std::nullopt);
}

TEST(Paths, CarryEveryUtf16TextThroughAPath) {
  const std::u16string name = u"Caf\u00E9 \U0001F3B5";
  // The name holds an accented letter and a character beyond U+FFFF, which needs a surrogate pair,
  // and both must survive the trip.
  EXPECT_EQ(TextFromPath(PathFromText(name)), name);
#ifndef _WIN32
  // A lone surrogate from a device's database still names one file, in its three-byte form.
  const std::u16string lone{u'a', 0xD800};
  EXPECT_EQ(PathFromText(lone).native(), "a\xED\xA0\x80");
  // A path that is not UTF-8 (a Latin-1 folder given on the command line) keeps its bytes.
  const std::string latin1 = "caf\xE9 \xED\xA0\x80";
  // native() compares raw bytes, so any byte changed on the way to text and back fails here.
  EXPECT_EQ(PathFromText(TextFromPath(latin1)).native(), latin1);
#endif
}

}  // namespace
}  // namespace kestrune::base

#include "base/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kestrune::base {
namespace {

TEST(EncodeUtf8, UsesOneToFourBytesByCodePoint) {
  EXPECT_EQ(EncodeUtf8(u"A"), "A");
  EXPECT_EQ(EncodeUtf8(u"\u00E9"), "\xC3\xA9");
  EXPECT_EQ(EncodeUtf8(u"\u07FF"), "\xDF\xBF");
  EXPECT_EQ(EncodeUtf8(u"\u0800"), "\xE0\xA0\x80");
  EXPECT_EQ(EncodeUtf8(u"\u2602"), "\xE2\x98\x82");
  EXPECT_EQ(EncodeUtf8(u"\U0001F3B5"), "\xF0\x9F\x8E\xB5");
  EXPECT_EQ(EncodeUtf8(std::u16string(1, u'\0')), std::string(1, '\0'));
}

TEST(EncodeUtf8, WritesUnpairedSurrogatesInTheirThreeByteForm) {
  EXPECT_EQ(EncodeUtf8(std::u16string{0xD83C}), "\xED\xA0\xBC");
  EXPECT_EQ(EncodeUtf8(std::u16string{0xDFB5, u'x'}), "\xED\xBE\xB5x");
  // A low surrogate before a high one is two unpaired units, not a pair.
  EXPECT_EQ(EncodeUtf8(std::u16string{0xDFB5, 0xD83C}), "\xED\xBE\xB5\xED\xA0\xBC");
  EXPECT_EQ(EncodeUtf8(std::u16string{u'a', 0xD83C}), "a\xED\xA0\xBC");
}

TEST(EncodeUtf8, FindsTheFirstUnitBeyondAsciiWhereverARunEnds) {
  // One unit above 0x7F at every place of a text longer than the narrowing buffer; U+0100 and
  // U+0180 have no bit of 0x80 in their low byte, U+0080 only that bit.
  const std::pair<char16_t, std::string> others[] = {
      {u'\u0100', "\xC4\x80"}, {u'\u0180', "\xC6\x80"}, {u'\u0080', "\xC2\x80"}};
  for (const auto& [unit, bytes] : others) {
    for (std::size_t at = 0; at < 300; at += at < 40 ? 1 : 29) {
      std::u16string text(300, u'q');
      text[at] = unit;
      const std::string expected = std::string(at, 'q') + bytes + std::string(299 - at, 'q');
      EXPECT_EQ(EncodeUtf8(text), expected) << "at " << at;
    }
  }
}

TEST(DecodeUtf8, ReturnsWhatEncodeUtf8Wrote) {
  const std::u16string texts[] = {u"plain", u"Caf\u00E9 \u2602 \U0001F3B5", std::u16string{0xD800},
                                  std::u16string{0xDC00, 0xD800, u'z'}, std::u16string{}};
  for (const std::u16string& text : texts) EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);

  // Runs of ASCII of every length up to beyond the widening buffer, between other characters.
  std::u16string mixed;
  for (std::size_t run = 0; run < 600; run += run < 20 ? 1 : 37) {
    for (std::size_t k = 0; k < run; ++k)
      mixed.push_back(static_cast<char16_t>(u'a' + (k + run) % 26));
    mixed += run % 2 ? u"\u00E9" : u"\U0001F3B5";
  }
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(mixed)), mixed);
  EXPECT_EQ(DecodeUtf8("abcdefgh\xFFijklmnopqrstu"), u"abcdefgh\uFFFDijklmnopqrstu");
}

TEST(DecodeUtf8, ReplacesEachMalformedByte) {
  EXPECT_EQ(DecodeUtf8("a\x80z"), u"a\uFFFDz");                  // stray continuation byte
  EXPECT_EQ(DecodeUtf8("\xC3"), u"\uFFFD");                      // truncated at the end
  EXPECT_EQ(DecodeUtf8("\xE2\x98z"), u"\uFFFD\uFFFDz");          // truncated in the middle
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(DecodeUtf8("\xE0\x80\xAF"), u"\uFFFD\uFFFD\uFFFD");  // overlong three-byte form
  EXPECT_EQ(DecodeUtf8("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD");  // above U+10FFFF
  EXPECT_EQ(DecodeUtf8("\xFF"), u"\uFFFD");
}

TEST(FileNameBytes, AnyBytesComeBackAsTheyWere) {
  const std::string names[] = {"plain",
                               "caf\xC3\xA9",
                               "latin1 caf\xE9",
                               "\xFF\xFE",
                               "\xED\xA0\x80 surrogate form",
                               "\xED\xB2\x80",
                               "\xF0\x9F\x8E",
                               "\xC0\xAF",
                               std::string(1, '\0'),
                               ""};
  for (const std::string& name : names)
    EXPECT_EQ(EncodeFileNameBytes(DecodeFileNameBytes(name)), name);
  // Every pair of bytes, so that each lead byte meets each follower.
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string name{static_cast<char>(first), static_cast<char>(second), 'x'};
      ASSERT_EQ(EncodeFileNameBytes(DecodeFileNameBytes(name)), name) << first << ' ' << second;
    }
  }
}

TEST(FileNameBytes, ValidUtf8IsItsTextAndOtherBytesAreLoneSurrogates) {
  EXPECT_EQ(DecodeFileNameBytes("caf\xC3\xA9 \xF0\x9F\x8E\xB5"), u"caf\u00E9 \U0001F3B5");
  EXPECT_EQ(DecodeFileNameBytes("out\xFF"), (std::u16string{u'o', u'u', u't', 0xDCFF}));
  EXPECT_EQ(DecodeFileNameBytes("\xED\xA0\x80"), (std::u16string{0xDCED, 0xDCA0, 0xDC80}));
  EXPECT_EQ(EncodeFileNameBytes(u"caf\u00E9"), "caf\xC3\xA9");
  // Other lone surrogates keep the form EncodeUtf8 gives them; a pair stays a pair.
  EXPECT_EQ(EncodeFileNameBytes(std::u16string{0xD800}), "\xED\xA0\x80");
  EXPECT_EQ(EncodeFileNameBytes(std::u16string{0xD83C, 0xDCB5}), "\xF0\x9F\x82\xB5");
}

TEST(DecodeUtf16Le, IgnoresAnOddLastByte) {
  const unsigned char bytes[] = {'H', 0, 'i', 0, 0x3C, 0xD8, 'x'};
  EXPECT_EQ(DecodeUtf16Le(bytes, 7), (std::u16string{u'H', u'i', 0xD83C}));
  EXPECT_EQ(DecodeUtf16Le(bytes, 1), u"");
}

}  // namespace
}  // namespace kestrune::base

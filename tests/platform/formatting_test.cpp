#include "platform/formatting.h"

#include <gtest/gtest.h>

namespace kestrune::platform {
namespace {

// The texts Wine 8's shell formatter gave for these counts, measured on this project's machines.
TEST(FormatByteSize, WritesTheShellsTexts) {
  EXPECT_EQ(FormatByteSize(0), u"0 bytes");
  EXPECT_EQ(FormatByteSize(1023), u"1023 bytes");
  EXPECT_EQ(FormatByteSize(1536), u"1.50 KB");
  EXPECT_EQ(FormatByteSize(5000000), u"4.76 MB");
  EXPECT_EQ(FormatByteSize(5368709120ULL), u"5.00 GB");
}

TEST(FormatByteSize, CutsToThreeDigitsInEveryClass) {
  EXPECT_EQ(FormatByteSize(1024), u"1.00 KB");
  EXPECT_EQ(FormatByteSize(10 * 1024 - 1), u"9.99 KB");  // 9.999 is cut, not rounded
  EXPECT_EQ(FormatByteSize(10 * 1024), u"10.0 KB");
  EXPECT_EQ(FormatByteSize(100 * 1024), u"100 KB");
  EXPECT_EQ(FormatByteSize(999 * 1024 + 1023), u"999 KB");
  EXPECT_EQ(FormatByteSize(1000 * 1024), u"0.97 MB");  // 1000 KB is 0.9765 MB
  EXPECT_EQ(FormatByteSize(3ULL << 40), u"3.00 TB");
  EXPECT_EQ(FormatByteSize(5ULL << 50), u"5.00 PB");
  EXPECT_EQ(FormatByteSize(2ULL << 60), u"2.00 EB");
}

TEST(FormatTimeInterval, WritesTheShellsTexts) {
  EXPECT_EQ(FormatTimeInterval(0), u" 0 sec");
  EXPECT_EQ(FormatTimeInterval(999), u" 1 sec");
  EXPECT_EQ(FormatTimeInterval(65000), u" 1 min 5 sec");
  EXPECT_EQ(FormatTimeInterval(3723000), u" 1 hr 2 min 3 sec");
}

TEST(FormatTimeInterval, KeepsThreeSignificantDigits) {
  EXPECT_EQ(FormatTimeInterval(499), u" 0 sec");
  EXPECT_EQ(FormatTimeInterval(37000), u" 37 sec");
  EXPECT_EQ(FormatTimeInterval((12 * 60 + 37) * 1000), u" 12 min 30 sec");  // 37 cut to 30
  EXPECT_EQ(FormatTimeInterval((3600 + 25 * 60 + 30) * 1000), u" 1 hr 25 min");
  EXPECT_EQ(FormatTimeInterval((3600 + 3) * 1000), u" 1 hr 3 sec");  // no minutes written
  EXPECT_EQ(FormatTimeInterval((10 * 3600 + 5 * 60 + 9) * 1000), u" 10 hr 5 min");
  EXPECT_EQ(FormatTimeInterval((123 * 3600 + 59 * 60) * 1000), u" 123 hr");
}

TEST(FormatTimeInterval, DoesNotWrapPastFortyNineDays) {
  // The shell answers " 0 sec" here: its 32-bit sum wraps. 1193 hours keep three digits.
  EXPECT_EQ(FormatTimeInterval(4294967295ULL), u" 1190 hr");
  EXPECT_EQ(FormatTimeInterval(50ULL * 24 * 3600 * 1000), u" 1200 hr");
  EXPECT_EQ(OwnTimeIntervalText(4294967295ULL), u" 1190 hr");
}

}  // namespace
}  // namespace kestrune::platform

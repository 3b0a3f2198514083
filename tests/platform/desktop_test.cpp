// The system's desktop (icon theme on Linux, the shell's image list on Windows) and the PNG
// writer its icons come through.
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>

#include "platform/png_writer.h"

namespace kestrune::platform {
namespace {

std::uint32_t BigEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
  return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
         std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

TEST(PngWriterTest, WritesAHeaderOfTheSizeAndTheStandardEnd) {
  const std::vector<unsigned char> rgba(3 * 2 * 4, 0x80);
  const auto png = EncodePng(3, 2, rgba);
  ASSERT_GT(png.size(), 8u + 25 + 12);
  EXPECT_EQ(std::vector<unsigned char>(png.begin(), png.begin() + 8),
            (std::vector<unsigned char>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  EXPECT_EQ(BigEndian(png, 8), 13u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), 3u);
  EXPECT_EQ(BigEndian(png, 20), 2u);
  // Every PNG ends with the same IEND chunk, its CRC included.
  EXPECT_EQ(std::vector<unsigned char>(png.end() - 12, png.end()),
            (std::vector<unsigned char>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
  EXPECT_TRUE(EncodePng(3, 3, rgba).empty()) << "pixels that do not fill the size";
  EXPECT_TRUE(EncodePng(0, 2, {}).empty());
}

TEST(SystemDesktopTest, TellsTheLocalTime) {
  const auto desktop = MakeSystemDesktop();
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  const int expected = local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec;
  const LocalTime told = desktop->Now();
  const int got = told.hour * 3600 + told.minute * 60 + told.second;
  EXPECT_LE((got - expected + 86400) % 86400, 2);
}

TEST(SystemDesktopTest, GivesSmallIconsOfFileTypesThatNeedNotExist) {
  const auto desktop = MakeSystemDesktop();
  const auto text = desktop->SmallFileIcon(u"no such folder/notes.txt");
  ASSERT_TRUE(text.has_value());
  EXPECT_GE(text->width, 16);
  EXPECT_LE(text->width, 64);
  ASSERT_GT(text->png.size(), 24u);
  EXPECT_EQ(BigEndian(text->png, 16), static_cast<std::uint32_t>(text->width));
  EXPECT_EQ(BigEndian(text->png, 20), static_cast<std::uint32_t>(text->height));
  const auto program = desktop->SmallFileIcon(u"setup.exe");
  ASSERT_TRUE(program.has_value());
  EXPECT_NE(program->png, text->png) << "a program and a text file look different";
}

}  // namespace
}  // namespace kestrune::platform

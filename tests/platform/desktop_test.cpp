// The system's desktop (icon theme on Linux, the shell's image list on Windows) and the PNG
// writer its icons come through.
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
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

#ifdef _WIN32
// The alpha of every pixel of a PNG whose image data is deflate's stored blocks (RGBA, no
// filters), as our writer makes them; empty for anything else.
std::vector<unsigned char> StoredAlphas(const std::vector<unsigned char>& png, int width,
                                        int height) {
  std::vector<unsigned char> raw;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = BigEndian(png, at);
    if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    png.begin() + static_cast<std::ptrdiff_t>(at + 8)) == "IDAT") {
      std::size_t z = at + 8 + 2;  // past the zlib header
      for (bool last = false; !last && z + 5 <= at + 8 + length;) {
        last = png[z] & 1;
        const std::size_t n = png[z + 1] | png[z + 2] << 8;
        raw.insert(raw.end(), png.begin() + static_cast<std::ptrdiff_t>(z + 5),
                   png.begin() + static_cast<std::ptrdiff_t>(z + 5 + n));
        z += 5 + n;
      }
    }
    at += 12 + length;
  }
  const std::size_t row = static_cast<std::size_t>(width) * 4 + 1;
  if (raw.size() != row * static_cast<std::size_t>(height)) return {};
  std::vector<unsigned char> alphas;
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      alphas.push_back(raw[y * row + 1 + x * 4 + 3]);
    }
  }
  return alphas;
}
#endif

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
#ifdef _WIN32
  // A fresh Wine has one icon for every unregistered type; what matters is that the icon came
  // through with its transparency: a drawn body and a clear surround.
  const auto alphas = StoredAlphas(text->png, text->width, text->height);
  ASSERT_FALSE(alphas.empty());
  EXPECT_NE(std::count(alphas.begin(), alphas.end(), 255), 0);
  EXPECT_NE(std::count(alphas.begin(), alphas.end(), 0), 0);
#else
  const auto program = desktop->SmallFileIcon(u"setup.exe");
  ASSERT_TRUE(program.has_value());
  EXPECT_NE(program->png, text->png) << "a program and a text file look different";
#endif
}

}  // namespace
}  // namespace kestrune::platform

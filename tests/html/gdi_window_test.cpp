// The program's main window painted with the GDI canvas: the real pages from the UI package with
// the demonstration device, written to a PNG under the build folder to be looked at beside the
// cairo snapshot, and read back where the page's own colours are known.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "gdi_app_window.h"
#include "html/canvas_gdi/wic_image.h"
#include "mkipod/device_writer.h"
#include "mkipod/generated_devices.h"
#include "support/temp_folder.h"

namespace kestrune::test {
namespace {

// Where the snapshot goes: the test's working folder (the build folder under ctest).
constexpr const char* kSnapshot = "gdi-main-window.png";

TEST(GdiWindowTest, TheStartPageWithADeviceIsPaintedAsTheCairoSnapshotShowsIt) {
  TempFolder folder;
  mkipod::WriteDevice(mkipod::DemoDevice(), folder / "ipod");
  GdiAppWindow window({folder / "ipod"}, u"/home/you/Music/From the iPod");
  ASSERT_TRUE(window.app->pageLoaded());
  ASSERT_GT(window.app->view().shownTracks().size(), 0u);
  window.Paint();
  EXPECT_TRUE(window.canvas.WritePng(kSnapshot));
  EXPECT_EQ(window.canvas.bufferSize(), (html::Size{900, 623}));
  EXPECT_TRUE(window.services.messages.empty());
  // The page's pictures are decoded on the first paint only.
  const int decoded = window.canvas.decodedImages();
  EXPECT_GT(decoded, 0);
  window.Paint();
  EXPECT_EQ(window.canvas.decodedImages(), decoded);

  // The cairo snapshot of the same window and device (docs/screens), decoded: apart from the
  // text, whose fonts differ, the two show the same pixels.
  std::ifstream file(KESTRUNE_CAIRO_SNAPSHOT, std::ios::binary);
  const std::vector<unsigned char> png((std::istreambuf_iterator<char>(file)),
                                       std::istreambuf_iterator<char>());
  const auto cairo = html::canvas_gdi::DecodePng(png);
  ASSERT_TRUE(cairo.has_value());
  ASSERT_EQ(cairo->width, 900);
  ASSERT_EQ(cairo->height, 623);
  int same = 0;
  for (int y = 0; y < 623; ++y) {
    for (int x = 0; x < 900; ++x) {
      const std::uint32_t a = window.canvas.Pixel(x, y);
      const std::uint32_t b = cairo->pixels[static_cast<std::size_t>(y * 900 + x)];
      bool close = true;
      for (int shift = 0; shift <= 16; shift += 8)
        close = close && std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                  static_cast<int>((b >> shift) & 0xFF)) <= 8;
      same += close ? 1 : 0;
    }
  }
  EXPECT_GT(same, 900 * 623 * 9 / 10) << same << " of " << 900 * 623;
}

}  // namespace
}  // namespace kestrune::test

// The cairo and Pango canvas: real text metrics, ellipsis, pictures, shapes and clipping, read
// back from the PNG it writes.
#include "html/canvas_cairo/cairo_canvas.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "html/api/htmlayout.h"
#include "html/host/headless_host.h"
#include "html/paint/recording_canvas.h"
#include "support/temp_folder.h"

namespace kestrune::html::test {
namespace {

using canvas_cairo::CairoCanvas;
using canvas_cairo::PangoText;

// Opaque colours in the same 0xAARRGGBB form that Pixels reads back.
constexpr paint::Color kWhite = 0xFFFFFFFF;
constexpr paint::Color kRed = 0xFFFF0000;
constexpr paint::Color kBlue = 0xFF0000FF;
constexpr paint::Color kBlack = 0xFF000000;

// A 12px family list at weight 400; later tests vary the weight and size from this.
const layout::Font kFont{u"DejaVu Sans, sans-serif", 12, 400, false};

// The canvas's pixels, as its PNG holds them (0xAARRGGBB).
class Pixels {
 public:
  // Round-trips through a PNG in a temporary folder and copies the pixels row by row, honouring
  // cairo's stride.
  explicit Pixels(const CairoCanvas& canvas) {
    kestrune::test::TempFolder folder;
    const std::string path = (folder / "canvas.png").string();
    EXPECT_TRUE(canvas.WritePng(path));
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    width_ = cairo_image_surface_get_width(surface);
    height_ = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        std::uint32_t pixel = 0;
        // memcpy avoids unaligned reads. A native-endian 32-bit read of cairo's ARGB32 data gives
        // 0xAARRGGBB.
        std::memcpy(&pixel, data + y * stride + x * 4, 4);
        // Alpha is forced to opaque so comparisons against the colour constants ignore it.
        pixels_.push_back(pixel | 0xFF000000u);
      }
    }
    cairo_surface_destroy(surface);
  }

  // Row-major; callers must keep x and y inside the size.
  std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
  // The right edge (exclusive) of what is not white, or 0.
  int InkRight() const {
    int right = 0;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (At(x, y) != kWhite) right = std::max(right, x + 1);
      }
    }
    return right;
  }
  Size size() const { return {width_, height_}; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// A PNG of the given size in one colour, made by cairo.
layout::Image SolidPng(Size size, double r, double g, double b) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
  cairo_t* cairo = cairo_create(surface);
  cairo_set_source_rgb(cairo, r, g, b);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  layout::Image image;
  image.size = size;
  // A lambda with no capture converts to the plain function pointer cairo needs, and the closure
  // carries the byte vector.
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto& bytes = *static_cast<std::vector<unsigned char>*>(closure);
        bytes.insert(bytes.end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &image.bytes);
  cairo_surface_destroy(surface);
  return image;
}

TEST(CairoCanvasTest, PangoMeasuresTextOncePerFontAndText) {
  PangoText text;
  const layout::MadeFont& font = text.MakeFont(kFont);
  const layout::FontMetrics metrics = text.Metrics(font);
  EXPECT_GT(metrics.ascent, 6);
  EXPECT_GT(metrics.descent, 0);
  EXPECT_GE(metrics.lineHeight, metrics.ascent + metrics.descent);
  // For a 12px font the line height stays no more than twice the size.
  EXPECT_LE(metrics.lineHeight, 24);

  const int narrow = text.TextWidth(font, u"iiii");
  const int wide = text.TextWidth(font, u"WWWW");
  EXPECT_GT(narrow, 0);
  // A proportional font: four W's are more than twice as wide as four i's.
  EXPECT_GT(wide, 2 * narrow);
  const int joined = text.TextWidth(font, u"Miles Davis");
  // Measuring in pieces may differ by rounding or kerning, so 2px of slack is allowed.
  EXPECT_NEAR(joined, text.TextWidth(font, u"Miles ") + text.TextWidth(font, u"Davis"), 2);
  layout::Font bold = kFont;
  bold.weight = 700;
  EXPECT_GT(text.TextWidth(text.MakeFont(bold), u"Miles Davis"), joined);
  layout::Font larger = kFont;
  larger.size = 24;
  // Doubling the size, 12 to 24, must widen the text by more than half.
  EXPECT_GT(text.TextWidth(text.MakeFont(larger), u"Miles Davis"), joined * 3 / 2);
  EXPECT_EQ(text.TextWidth(font, u""), 0);

  // Measured text is kept: asking again shapes nothing new.
  const std::size_t kept = text.cachedLayouts();
  EXPECT_EQ(text.TextWidth(font, u"Miles Davis"), joined);
  EXPECT_EQ(text.cachedLayouts(), kept);
  text.TextWidth(font, u"John Coltrane");
  // New text adds exactly one cached layout.
  EXPECT_EQ(text.cachedLayouts(), kept + 1);
}

TEST(CairoCanvasTest, AFontIsMadeOnceAcrossManyMeasuresAndDraws) {
  PangoText text;
  const layout::MadeFont& font = text.MakeFont(kFont);
  // An equal description returns the same object, compared here by address.
  EXPECT_EQ(&text.MakeFont(layout::Font{kFont}), &font);  // an equal description: the same font
  CairoCanvas canvas(Size{200, 200}, text);
  for (int i = 0; i < 100; ++i) {
    const std::u16string line = u"Track " + std::u16string(static_cast<std::size_t>(i % 7), u'x');
    text.TextWidth(font, line);
    // Alternates between a 50px limit with an end ellipsis and no limit (-1). Neither path may
    // make another font.
    canvas.DrawText(font, line, {0, (i % 10) * 20}, kBlack, i % 2 ? 50 : -1,
                    paint::TextEllipsis::kEnd);
  }
  EXPECT_EQ(text.fontsMade(), 1);
  EXPECT_EQ(canvas.Metrics(font).ascent, text.Metrics(font).ascent);

  // A font another measurer made (a window measured with fixed metrics, painted here for a
  // snapshot) is made anew here from its description, once.
  paint::FixedMetrics fixed;
  // Size 20, weight 700 in the fixed measurer. The canvas must make its own Pango font for it.
  const layout::MadeFont& foreign = fixed.MakeFont({kFont.family, 20, 700, true});
  for (int i = 0; i < 20; ++i) canvas.DrawText(foreign, u"Foreign", {0, 0}, kBlack, -1, {});
  EXPECT_EQ(text.fontsMade(), 2);
  // Measuring through the canvas reuses the font made by the earlier draws, so the count stays at
  // 2.
  EXPECT_GT(canvas.TextWidth(foreign, u"Foreign"), canvas.TextWidth(font, u"Foreign"));
  EXPECT_EQ(text.fontsMade(), 2);
  EXPECT_EQ(fixed.fontsMade(), 1);
}

TEST(CairoCanvasTest, TextTooWideIsCutOrEllipsizedWithinItsWidth) {
  PangoText text;
  const std::u16string title = u"A very long title that does not fit in its column";
  const layout::MadeFont& font = text.MakeFont(kFont);
  // A precondition: the title is wider than every limit tried below.
  ASSERT_GT(text.TextWidth(font, title), 120);
  auto inkRight = [&](int maxWidth, paint::TextEllipsis ellipsis) {
    // Text is drawn at x = 10, so each limit is checked against 10 plus the width.
    CairoCanvas canvas(Size{400, 20}, text);
    canvas.DrawText(font, title, {10, 2}, kBlack, maxWidth, ellipsis);
    return Pixels(canvas).InkRight();
  };
  EXPECT_GT(inkRight(-1, paint::TextEllipsis::kNone), 10 + 120);
  EXPECT_LE(inkRight(60, paint::TextEllipsis::kNone), 10 + 60);
  const int ellipsized = inkRight(60, paint::TextEllipsis::kEnd);
  EXPECT_LE(ellipsized, 10 + 60);
  // Over 40 means the dots came with some words, not an empty cut.
  EXPECT_GT(ellipsized, 10 + 30);  // the dots and some words, not nothing
  EXPECT_LE(inkRight(60, paint::TextEllipsis::kPath), 10 + 60);
}

TEST(CairoCanvasTest, PicturesAreDecodedFromPngAndScaledIntoPlace) {
  PangoText text;
  CairoCanvas canvas(Size{40, 40}, text);
  // A 2×2 red picture scaled into the 20×20 rect from 10,10 to 30,30, exclusive at the right and
  // bottom.
  const layout::Image red = SolidPng({2, 2}, 1, 0, 0);
  canvas.PaintImage(red, {10, 10, 30, 30});
  layout::Image broken;
  broken.bytes = {1, 2, 3};
  broken.size = {4, 4};
  canvas.PaintImage(broken, {0, 0, 4, 4});  // not a PNG: nothing drawn
  const Pixels pixels(canvas);
  EXPECT_EQ(pixels.size(), (Size{40, 40}));
  EXPECT_EQ(pixels.At(11, 11), kRed);
  EXPECT_EQ(pixels.At(28, 28), kRed);
  EXPECT_EQ(pixels.At(5, 5), kWhite);
  EXPECT_EQ(pixels.At(1, 1), kWhite);
  // Just right of the picture's right edge at 30.
  EXPECT_EQ(pixels.At(32, 20), kWhite);
}

TEST(CairoCanvasTest, ShapesLinesAndBordersLandWhereAsked) {
  PangoText text;
  CairoCanvas canvas(Size{100, 60}, text);
  // A radius of 10 on every corner, so pixel 1,1 falls outside the curve.
  canvas.FillRoundRect({0, 0, 40, 40}, {10, 10, 10, 10}, kBlue);
  canvas.DrawLine({50, 10}, {90, 10}, 1, kBlack);
  // A 3px line centred on y = 30 covers rows 29 to 31.
  canvas.DrawLine({50, 30}, {90, 30}, 3, kRed);
  paint::BorderSide sides[4];
  for (auto& side : sides) side = {2, kBlack, css::BorderStyle::kSolid};
  // 2px sides on the rect 60,40–100,60. Pixels 60 and 99 on row 50 are border, and 80 is interior.
  canvas.DrawBorder({60, 40, 100, 60}, sides, {});
  const Pixels pixels(canvas);
  EXPECT_EQ(pixels.At(1, 1), kWhite);  // outside the rounded corner
  EXPECT_EQ(pixels.At(20, 1), kBlue);
  EXPECT_EQ(pixels.At(20, 20), kBlue);
  EXPECT_EQ(pixels.At(70, 10), kBlack);
  EXPECT_EQ(pixels.At(70, 12), kWhite);
  EXPECT_EQ(pixels.At(70, 29), kRed);
  EXPECT_EQ(pixels.At(70, 31), kRed);
  EXPECT_EQ(pixels.At(70, 33), kWhite);
  EXPECT_EQ(pixels.At(60, 50), kBlack);
  EXPECT_EQ(pixels.At(99, 50), kBlack);
  EXPECT_EQ(pixels.At(80, 50), kWhite);
}

TEST(CairoCanvasTest, ClipsNestAndEndWithTheirPop) {
  PangoText text;
  CairoCanvas canvas(Size{40, 40}, text);
  canvas.PushClip({10, 10, 30, 30});
  // Intersects with the outer clip, so only 10,10–20,20 can be painted.
  canvas.PushClip({0, 0, 20, 20});
  canvas.FillRect({0, 0, 40, 40}, kBlue);
  canvas.PopClip();
  // With the inner clip popped, the outer clip 10–30 still bounds this red band. Pixel 5,27 stays
  // white.
  canvas.FillRect({0, 25, 40, 40}, kRed);
  canvas.PopClip();
  // All clips are gone, so the bottom rows are black across the full width.
  canvas.FillRect({0, 38, 40, 40}, kBlack);
  const Pixels pixels(canvas);
  EXPECT_EQ(pixels.At(15, 15), kBlue);
  EXPECT_EQ(pixels.At(5, 5), kWhite);
  EXPECT_EQ(pixels.At(25, 15), kWhite);
  EXPECT_EQ(pixels.At(20, 27), kRed);
  EXPECT_EQ(pixels.At(5, 27), kWhite);
  EXPECT_EQ(pixels.At(5, 39), kBlack);
}

// A window moved to a screen of twice the density: the host measures with Pango at scale 2 and
// its canvas draws the same CSS pixels onto twice as many device pixels.
TEST(CairoCanvasTest, AScaleChangeMeasuresAgainAndTheCanvasScales) {
  // doubled is built with scale 2; normal uses the default.
  PangoText normal, doubled(2);
  host::HeadlessHost host(normal, {200, 100});
  HLWINDOW window = HTMLayoutCreateWindow(host);
  const std::string page =
      R"(<body style="margin:0; font:16px DejaVu Sans"><div style="width:100px; height:50px;
      background:#ff0000"></div><span style="display:inline-block">Scaled text</span></body>)";
  ASSERT_EQ(
      HTMLayoutLoadHtml(window, reinterpret_cast<const unsigned char*>(page.data()), page.size()),
      DomResult::kOk);
  auto paint = [&](const PangoText& text) {
    CairoCanvas canvas(Size{200, 100}, text);
    EXPECT_EQ(HTMLayoutPaint(window, canvas, {0, 0, 200, 100}), DomResult::kOk);
    return Pixels(canvas);
  };
  const Pixels before = paint(normal);
  EXPECT_EQ(before.size(), (Size{200, 100}));
  EXPECT_EQ(before.At(99, 49), kRed);
  EXPECT_EQ(before.At(101, 20), kWhite);
  // Nothing has measured with the doubled measurer yet.
  EXPECT_EQ(doubled.cachedLayouts(), 0u);

  // Clears the recorded invalid rects, so the check below sees only what the measurer change
  // invalidated.
  host.ForgetInvalid();
  host.SetMeasurer(doubled);
  // A new measurer invalidates the whole 200×100 window.
  ASSERT_EQ(HTMLayoutMeasurerChanged(window), DomResult::kOk);
  ASSERT_FALSE(host.invalidated().empty());
  EXPECT_EQ(host.invalidated().back(), (Rect{0, 0, 200, 100}));
  const Pixels after = paint(doubled);
  EXPECT_GT(doubled.cachedLayouts(), 0u);  // the page's text was measured again, at scale 2
  // The canvas is still asked for 200×100 CSS pixels, but at scale 2 it holds 400×200 device
  // pixels.
  EXPECT_EQ(after.size(), (Size{400, 200}));
  EXPECT_EQ(after.At(199, 99), kRed);  // the 100 x 50 box covers 200 x 100 device pixels
  EXPECT_EQ(after.At(201, 20), kWhite);
  HTMLayoutDestroyWindow(window);
}

}  // namespace
}  // namespace kestrune::html::test

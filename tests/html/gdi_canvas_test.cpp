// The GDI canvas: shapes, borders, lines, clipping, text and pictures read back from its back
// buffer's pixels, and pages painted through the engine onto it (Windows, run under Wine).
#include "html/canvas_gdi/gdi_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "html/api/htmlayout.h"
#include "html/host/headless_host.h"
#include "html/paint/recording_canvas.h"
#include "platform/png_writer.h"

namespace kestrune::html::test {
namespace {

using canvas_gdi::GdiCanvas;
using canvas_gdi::GdiFonts;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kBlack = 0xFF000000;

const layout::Font kFont{u"\"No Such Face\", \"DejaVu Sans\", sans-serif", 14, 400, false};

int Red(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

// The bounds of every pixel that is not white, in device px; empty when there is none.
Rect Ink(const GdiCanvas& canvas) {
  Rect ink{canvas.bufferSize().width, canvas.bufferSize().height, 0, 0};
  for (int y = 0; y < canvas.bufferSize().height; ++y) {
    for (int x = 0; x < canvas.bufferSize().width; ++x) {
      if (canvas.Pixel(x, y) == kWhite) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
             std::max(ink.bottom, y + 1)};
    }
  }
  return ink.right == 0 ? Rect{} : ink;
}

// A PNG of 2 x 2 pixels, red, green / blue, black, written by our own encoder, not by WIC.
layout::Image FourColourPng() {
  layout::Image image;
  image.size = {2, 2};
  image.bytes =
      platform::EncodePng(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 255});
  return image;
}

int CALLBACK KeepFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM out) {
  auto& face = *reinterpret_cast<std::u16string*>(out);
  if (font->lfFaceName[0] == L'@') return 1;  // a vertical face
  for (const wchar_t* c = font->lfFaceName; *c; ++c) face += static_cast<char16_t>(*c);
  return 0;
}

std::u16string FirstInstalledFace() {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  std::u16string face;
  EnumFontFamiliesExW(dc, &query, &KeepFace, reinterpret_cast<LPARAM>(&face), 0);
  DeleteDC(dc);
  return face;
}

TEST(GdiCanvasTest, RectanglesFillTheirPixelsAndBlendTheirAlpha) {
  GdiCanvas canvas;
  canvas.BeginPaint(nullptr, {0, 0, 60, 40});
  canvas.FillRect({10, 10, 30, 20}, kRed);
  canvas.FillRect({40, 10, 50, 20}, 0x800000FF);  // half-transparent blue over white
  canvas.EndPaint();
  EXPECT_EQ(canvas.bufferSize(), (Size{60, 40}));
  EXPECT_EQ(canvas.Pixel(10, 10), kRed);
  EXPECT_EQ(canvas.Pixel(29, 19), kRed);
  EXPECT_EQ(canvas.Pixel(30, 19), kWhite);  // the right and bottom edges are exclusive
  EXPECT_EQ(canvas.Pixel(29, 20), kWhite);
  EXPECT_EQ(canvas.Pixel(9, 10), kWhite);
  const std::uint32_t blended = canvas.Pixel(45, 15);
  EXPECT_EQ(Blue(blended), 255);
  EXPECT_NEAR(Red(blended), 127, 2);
}

TEST(GdiCanvasTest, RoundedRectanglesLeaveTheirCornersUnfilled) {
  GdiCanvas canvas;
  canvas.BeginPaint(nullptr, {0, 0, 60, 60});
  canvas.FillRoundRect({10, 10, 50, 50}, {10, 10, 10, 10}, kBlue);
  canvas.EndPaint();
  // Each corner pixel lies about 12 px from its arc's centre, outside the 10 px radius.
  for (const Point corner : {Point{10, 10}, Point{49, 10}, Point{49, 49}, Point{10, 49}})
    EXPECT_EQ(canvas.Pixel(corner.x, corner.y), kWhite) << corner.x << "," << corner.y;
  // The middles of the edges and the centre are filled.
  for (const Point inside :
       {Point{30, 10}, Point{10, 30}, Point{49, 30}, Point{30, 49}, Point{30, 30}})
    EXPECT_EQ(canvas.Pixel(inside.x, inside.y), kBlue) << inside.x << "," << inside.y;
  // The arc (centre 20, 20) crosses the pixel at 11, 14, whose centre is 10.1 px from its
  // centre: antialiased there; filled at 8.5 px.
  const std::uint32_t edge = canvas.Pixel(11, 14);
  EXPECT_NE(edge, kWhite);
  EXPECT_NE(edge, kBlue);
  EXPECT_EQ(canvas.Pixel(14, 14), kBlue);
  EXPECT_EQ(canvas.Pixel(61, 61), 0u);  // outside the buffer
}

TEST(GdiCanvasTest, BordersAreDrawnInsideTheirBox) {
  GdiCanvas canvas;
  canvas.BeginPaint(nullptr, {0, 0, 100, 60});
  const paint::BorderSide solid{2, kBlack, css::BorderStyle::kSolid};
  const paint::BorderSide all[4] = {solid, solid, solid, solid};
  canvas.DrawBorder({10, 10, 50, 40}, all, {});
  const paint::BorderSide none{};
  const paint::BorderSide topOnly[4] = {{3, kRed, css::BorderStyle::kSolid}, none, none, none};
  canvas.DrawBorder({60, 10, 90, 40}, topOnly, {});
  canvas.EndPaint();
  EXPECT_EQ(canvas.Pixel(10, 25), kBlack);
  EXPECT_EQ(canvas.Pixel(11, 25), kBlack);
  EXPECT_EQ(canvas.Pixel(12, 25), kWhite);
  EXPECT_EQ(canvas.Pixel(9, 25), kWhite);
  EXPECT_EQ(canvas.Pixel(49, 25), kBlack);
  EXPECT_EQ(canvas.Pixel(47, 25), kWhite);
  EXPECT_EQ(canvas.Pixel(30, 10), kBlack);
  EXPECT_EQ(canvas.Pixel(30, 39), kBlack);
  EXPECT_EQ(canvas.Pixel(30, 37), kWhite);
  EXPECT_EQ(canvas.Pixel(30, 25), kWhite);  // the inside stays as it was
  EXPECT_EQ(canvas.Pixel(75, 12), kRed);
  EXPECT_EQ(canvas.Pixel(75, 13), kWhite);
  EXPECT_EQ(canvas.Pixel(60, 25), kWhite);  // sides without a style draw nothing
}

TEST(GdiCanvasTest, RoundedBordersFollowTheirCorners) {
  GdiCanvas canvas;
  canvas.BeginPaint(nullptr, {0, 0, 60, 60});
  const paint::BorderSide solid{2, kBlack, css::BorderStyle::kSolid};
  const paint::BorderSide all[4] = {solid, solid, solid, solid};
  canvas.DrawBorder({10, 10, 50, 50}, all, {8, 8, 8, 8});
  canvas.EndPaint();
  EXPECT_EQ(canvas.Pixel(10, 10), kWhite);  // outside the arc
  EXPECT_EQ(canvas.Pixel(30, 10), kBlack);
  EXPECT_EQ(canvas.Pixel(30, 11), kBlack);
  EXPECT_EQ(canvas.Pixel(30, 12), kWhite);
  EXPECT_EQ(canvas.Pixel(14, 14), kWhite);  // inside the inner arc, 5.7 px from its centre
  EXPECT_NE(canvas.Pixel(12, 12), kWhite);  // on the ring where it turns
}

TEST(GdiCanvasTest, ClipsNestAndComeOffInOrder) {
  GdiCanvas canvas;
  canvas.BeginPaint(nullptr, {0, 0, 100, 100});
  canvas.PushClip({20, 20, 60, 60});
  canvas.PushClip({40, 0, 100, 50});
  canvas.FillRect({0, 0, 100, 100}, kRed);
  canvas.PopClip();
  canvas.FillRect({0, 70, 100, 100}, kRed);  // outside the outer clip: nothing
  canvas.FillRect({20, 55, 30, 60}, kBlue);
  canvas.PopClip();
  canvas.FillRect({0, 90, 10, 100}, kBlue);
  canvas.EndPaint();
  EXPECT_EQ(canvas.Pixel(45, 25), kRed);
  EXPECT_EQ(canvas.Pixel(39, 25), kWhite);
  EXPECT_EQ(canvas.Pixel(45, 19), kWhite);
  EXPECT_EQ(canvas.Pixel(45, 50), kWhite);
  EXPECT_EQ(canvas.Pixel(60, 25), kWhite);
  EXPECT_EQ(canvas.Pixel(50, 80), kWhite);
  EXPECT_EQ(canvas.Pixel(25, 57), kBlue);
  EXPECT_EQ(canvas.Pixel(5, 95), kBlue);
}

TEST(GdiCanvasTest, LinesAreAsWideAsAsked) {
  GdiCanvas canvas;
  canvas.BeginPaint(nullptr, {0, 0, 100, 100});
  canvas.DrawLine({10, 20}, {60, 20}, 1, kBlack);
  canvas.DrawLine({10, 40}, {60, 40}, 3, kBlack);
  canvas.DrawLine({10, 60}, {60, 60}, 2, kBlack);
  canvas.DrawLine({70, 10}, {90, 30}, 2, kBlue);
  canvas.EndPaint();
  // One pixel: the row below the coordinate, as on whole pixels.
  EXPECT_EQ(canvas.Pixel(30, 20), kBlack);
  EXPECT_EQ(canvas.Pixel(30, 19), kWhite);
  EXPECT_EQ(canvas.Pixel(30, 21), kWhite);
  // Three pixels: one each side of it.
  for (int y : {39, 40, 41}) EXPECT_EQ(canvas.Pixel(30, y), kBlack) << y;
  EXPECT_EQ(canvas.Pixel(30, 38), kWhite);
  EXPECT_EQ(canvas.Pixel(30, 42), kWhite);
  // Two pixels: centred on the coordinate.
  for (int y : {59, 60}) EXPECT_EQ(canvas.Pixel(30, y), kBlack) << y;
  EXPECT_EQ(canvas.Pixel(30, 58), kWhite);
  EXPECT_EQ(canvas.Pixel(30, 61), kWhite);
  // The ends: from the first point to the last, no further than half the width.
  EXPECT_EQ(canvas.Pixel(8, 20), kWhite);
  EXPECT_EQ(canvas.Pixel(62, 20), kWhite);
  // A diagonal: ink on it, none beside it.
  EXPECT_NE(canvas.Pixel(80, 20), kWhite);
  EXPECT_EQ(canvas.Pixel(84, 14), kWhite);
  EXPECT_EQ(canvas.Pixel(76, 26), kWhite);
}

TEST(GdiCanvasTest, FamiliesResolveToTheFirstInstalledOne) {
  EXPECT_EQ(canvas_gdi::SplitFamilyList(u" \"Segoe UI\",'DejaVu Sans' , sans-serif,,"),
            (std::vector<std::u16string>{u"Segoe UI", u"DejaVu Sans", u"sans-serif"}));
  GdiFonts fonts(1);
  // A face the system lists as installed, asked of it directly.
  const std::u16string installed = FirstInstalledFace();
  ASSERT_FALSE(installed.empty());
  EXPECT_EQ(fonts.Resolve(u"\"No Such Face\", '" + installed + u"', serif"), installed);
  EXPECT_EQ(fonts.Resolve(u"No Such Face," + installed), installed);
  // Nothing installed: the fallback face rather than a name GDI would replace at will.
  EXPECT_EQ(fonts.Resolve(u"\"No Such Face\", \"Nor This One\""), u"Tahoma");
  // A generic family stands for installed faces.
  const std::u16string sans = fonts.Resolve(u"sans-serif");
  EXPECT_TRUE(sans == u"Segoe UI" || sans == u"Tahoma" || sans == u"Arial") << sans.size();
}

TEST(GdiCanvasTest, FontsAreMadeOnceAndMeasureAsTheyDraw) {
  GdiCanvas canvas;
  const layout::MadeFont& font = canvas.MakeFont(kFont);
  EXPECT_EQ(&canvas.MakeFont(layout::Font{kFont}), &font);  // an equal description: the same font
  const layout::FontMetrics metrics = canvas.Metrics(font);
  EXPECT_GE(metrics.ascent, 10);
  EXPECT_GE(metrics.descent, 2);
  EXPECT_GE(metrics.lineHeight, metrics.ascent + metrics.descent);
  EXPECT_LE(metrics.lineHeight, 28);
  const int width = canvas.TextWidth(font, u"Miles Davis");
  EXPECT_GT(width, 40);
  EXPECT_GT(canvas.TextWidth(font, u"WWWW"), 2 * canvas.TextWidth(font, u"iiii"));
  layout::Font bold = kFont;
  bold.weight = 700;
  EXPECT_GT(canvas.TextWidth(canvas.MakeFont(bold), u"Miles Davis"), width);
  layout::Font larger = kFont;
  larger.size = 28;
  EXPECT_GT(canvas.TextWidth(canvas.MakeFont(larger), u"Miles Davis"), width * 3 / 2);
  EXPECT_EQ(canvas.TextWidth(font, u""), 0);
  const int made = canvas.fonts().fontsMade();
  EXPECT_EQ(made, 3);
  for (int i = 0; i < 50; ++i)
    canvas.TextWidth(font, u"again " + std::u16string(static_cast<std::size_t>(i), u'a'));
  EXPECT_EQ(canvas.fonts().fontsMade(), made);

  // Drawn, the text's ink starts at its point, stays within its line and is as wide as measured.
  canvas.BeginPaint(nullptr, {0, 0, 200, 40});
  canvas.DrawText(font, u"Miles Davis", {10, 5}, kBlack, -1, paint::TextEllipsis::kNone);
  canvas.EndPaint();
  const Rect ink = Ink(canvas);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.left, 12);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + metrics.lineHeight);
  EXPECT_LE(ink.right, 10 + width + 1);
  EXPECT_GE(ink.right, 10 + width - 3);
  EXPECT_EQ(canvas.fonts().fontsMade(), made);
  // Antialiased: some of the ink is grey.
  bool grey = false;
  for (int y = ink.top; y < ink.bottom; ++y) {
    for (int x = ink.left; x < ink.right; ++x) {
      const int red = Red(canvas.Pixel(x, y));
      grey = grey || (red > 40 && red < 215);
    }
  }
  EXPECT_TRUE(grey);

  // A font another measurer made is made anew here from its description, once.
  paint::FixedMetrics fixed;
  const layout::MadeFont& foreign = fixed.MakeFont(bold);
  canvas.BeginPaint(nullptr, {0, 0, 200, 40});
  for (int i = 0; i < 20; ++i) canvas.DrawText(foreign, u"Foreign", {0, 0}, kBlack, -1, {});
  canvas.EndPaint();
  EXPECT_EQ(canvas.TextWidth(foreign, u"Miles Davis"),
            canvas.TextWidth(canvas.MakeFont(bold), u"Miles Davis"));
  EXPECT_EQ(canvas.fonts().fontsMade(), made);
}

TEST(GdiCanvasTest, TextTooWideIsCutOrEllipsizedWithinItsWidth) {
  GdiCanvas canvas;
  const std::u16string title = u"A very long title that does not fit in its column";
  const layout::MadeFont& font = canvas.MakeFont(kFont);
  ASSERT_GT(canvas.TextWidth(font, title), 150);
  auto inkRight = [&](int maxWidth, paint::TextEllipsis ellipsis) {
    canvas.BeginPaint(nullptr, {0, 0, 400, 30});
    canvas.DrawText(font, title, {10, 2}, kBlack, maxWidth, ellipsis);
    canvas.EndPaint();
    return Ink(canvas).right;
  };
  EXPECT_GT(inkRight(-1, paint::TextEllipsis::kNone), 10 + 150);
  EXPECT_LE(inkRight(80, paint::TextEllipsis::kNone), 10 + 80);
  const int ellipsized = inkRight(80, paint::TextEllipsis::kEnd);
  EXPECT_LE(ellipsized, 10 + 80);
  EXPECT_GT(ellipsized, 10 + 50);  // the dots and some words, not nothing
  EXPECT_LE(inkRight(80, paint::TextEllipsis::kPath), 10 + 80);

  // What is drawn: the start and dots, or the start, dots and the end of a path.
  const GdiFonts::Made& made = canvas.fonts().MakeFont(kFont);
  const std::u16string end = canvas.fonts().Ellipsized(made, title, 80, false);
  EXPECT_EQ(end.back(), u'\u2026');
  EXPECT_EQ(end.substr(0, 6), u"A very");
  EXPECT_LE(canvas.fonts().DeviceWidth(made, end), 80);
  const std::u16string path = u"C:\\Music\\Some Artist\\Some Album\\01 The Track.mp3";
  const std::u16string middle = canvas.fonts().Ellipsized(made, path, 120, true);
  EXPECT_LE(canvas.fonts().DeviceWidth(made, middle), 120);
  EXPECT_EQ(middle.substr(0, 2), u"C:");
  EXPECT_EQ(middle.substr(middle.size() - 4), u".mp3");
  EXPECT_NE(middle.find(u'\u2026'), std::u16string::npos);
  // Nothing fits beside the dots: the dots alone.
  EXPECT_EQ(canvas.fonts().Ellipsized(made, path, 1, true), u"\u2026");
}

TEST(GdiCanvasTest, PicturesAreDecodedOnceAndScaledIntoPlace) {
  GdiCanvas canvas;
  const layout::Image picture = FourColourPng();
  layout::Image broken;
  broken.bytes = {0x89, 'P', 'N', 'G', 1, 2, 3};
  broken.size = {4, 4};
  for (int paint = 0; paint < 5; ++paint) {
    canvas.BeginPaint(nullptr, {0, 0, 60, 60});
    canvas.PaintImage(picture, {10, 10, 50, 50});
    canvas.PaintImage(broken, {0, 0, 4, 4});  // not a readable PNG: nothing drawn
    canvas.EndPaint();
  }
  EXPECT_EQ(canvas.decodedImages(), 2);  // each picture once, over five paints
  // Each source pixel covers a 20 x 20 quarter; its middle keeps the pixel's colour.
  EXPECT_EQ(canvas.Pixel(15, 15), kRed);
  EXPECT_EQ(canvas.Pixel(45, 15), 0xFF00FF00u);
  EXPECT_EQ(canvas.Pixel(15, 45), kBlue);
  EXPECT_EQ(canvas.Pixel(45, 45), kBlack);
  // Between two quarters the colours are mixed.
  const std::uint32_t between = canvas.Pixel(30, 12);
  EXPECT_GT(Red(between), 40);
  EXPECT_GT((between >> 8) & 0xFF, 40u);
  EXPECT_EQ(canvas.Pixel(9, 30), kWhite);
  EXPECT_EQ(canvas.Pixel(50, 30), kWhite);
  EXPECT_EQ(canvas.Pixel(2, 2), kWhite);
}

TEST(GdiCanvasTest, AScaledPaintReachesItsTargetThroughTheBackBuffer) {
  // The target: a bitmap of its own, green all over.
  HDC target = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 100, -100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(target, bitmap);
  auto* pixels = static_cast<std::uint32_t*>(bits);
  std::fill_n(pixels, 100 * 100, 0x0000FF00u);
  auto at = [&](int x, int y) { return pixels[y * 100 + x] | 0xFF000000u; };

  GdiCanvas canvas(2);
  const int width = canvas.TextWidth(canvas.MakeFont(kFont), u"Miles Davis");
  canvas.BeginPaint(target, {10, 10, 40, 40});
  canvas.FillRect({15, 15, 25, 25}, kRed);
  // Nothing reaches the target until the paint ends.
  EXPECT_EQ(at(40, 40), 0xFF00FF00u);
  canvas.EndPaint();
  GdiFlush();
  EXPECT_EQ(canvas.bufferSize(), (Size{60, 60}));
  EXPECT_EQ(at(19, 19), 0xFF00FF00u);  // outside the area
  EXPECT_EQ(at(20, 20), kWhite);       // the area's corner, twice as far in
  EXPECT_EQ(at(30, 30), kRed);
  EXPECT_EQ(at(49, 49), kRed);
  EXPECT_EQ(at(50, 50), kWhite);
  EXPECT_EQ(at(79, 79), kWhite);
  EXPECT_EQ(at(80, 80), 0xFF00FF00u);
  SelectObject(target, old);
  DeleteObject(bitmap);
  DeleteDC(target);

  // Lengths stay in CSS px: text measures about as wide at twice the scale.
  GdiCanvas single;
  const int singleWidth = single.TextWidth(single.MakeFont(kFont), u"Miles Davis");
  EXPECT_NEAR(width, singleWidth, 2);
  canvas.SetScale(1);
  EXPECT_EQ(canvas.TextWidth(canvas.MakeFont(kFont), u"Miles Davis"), singleWidth);
}

// A page painted by the engine onto the canvas, laid out with the canvas's own metrics.
class GdiPageTest : public ::testing::Test {
 protected:
  GdiPageTest() : host_(canvas_, {200, 100}), window_(HTMLayoutCreateWindow(host_)) {}
  ~GdiPageTest() override { HTMLayoutDestroyWindow(window_); }

  void Load(const std::string& page) {
    ASSERT_EQ(HTMLayoutLoadHtml(window_, reinterpret_cast<const unsigned char*>(page.data()),
                                page.size()),
              DomResult::kOk);
  }
  void Paint() {
    canvas_.BeginPaint(nullptr, {0, 0, 200, 100});
    HTMLayoutPaint(window_, canvas_, {0, 0, 200, 100});
    canvas_.EndPaint();
  }

  GdiCanvas canvas_;
  host::HeadlessHost host_;
  HLWINDOW window_;
};

TEST_F(GdiPageTest, APageIsPaintedWithItsColoursTextAndPictures) {
  Load(R"(<body style="margin:0; font: 14px 'DejaVu Sans', sans-serif">
    <div style="height:20px; background:#ff0000"></div>
    <div style="width:100px; height:30px; border:2px solid #0000ff; border-radius:6px"></div>
    <div style="white-space:nowrap">Text <img src="four.png" style="width:20px; height:20px"></div>
    </body>)");
  const layout::Image png = FourColourPng();
  ASSERT_EQ(HTMLayoutDataReady(window_, u"four.png", png.bytes.data(), png.bytes.size()),
            DomResult::kOk);
  for (int paint = 0; paint < 3; ++paint) Paint();
  EXPECT_EQ(canvas_.decodedImages(), 1);
  EXPECT_EQ(canvas_.Pixel(100, 10), kRed);
  EXPECT_EQ(canvas_.Pixel(50, 20), kBlue);  // the border's top, just below the red band
  EXPECT_EQ(canvas_.Pixel(50, 21), kBlue);
  EXPECT_EQ(canvas_.Pixel(50, 22), kWhite);
  EXPECT_EQ(canvas_.Pixel(20, 37), kWhite);
  EXPECT_EQ(canvas_.Pixel(20, 53), kBlue);  // the bottom border of the 34 px box
  EXPECT_EQ(canvas_.Pixel(0, 20), kWhite);  // its rounded corner
  // The text line below the box holds ink where "Text" stands, then the picture after it.
  const int textWidth =
      canvas_.TextWidth(canvas_.MakeFont({u"'DejaVu Sans', sans-serif", 14, 400, false}), u"Text ");
  bool ink = false;
  for (int y = 54; y < 80; ++y) {
    for (int x = 0; x < textWidth - 4; ++x) ink = ink || canvas_.Pixel(x, y) != kWhite;
  }
  EXPECT_TRUE(ink);
  bool red = false;
  for (int y = 54; y < 100; ++y) red = red || canvas_.Pixel(textWidth + 4, y) == kRed;
  EXPECT_TRUE(red);
}

}  // namespace
}  // namespace kestrune::html::test

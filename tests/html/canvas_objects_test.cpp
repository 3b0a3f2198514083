// What the engine keeps of its canvas's objects between paints: pictures decoded once, and a
// measurer that changes with the screen's scale.
#include <algorithm>
#include <string>
#include <vector>

#include "layout_fixture.h"

namespace kestrune::html::test {
namespace {

// The signature and header of a PNG of the given size: all the engine reads of a picture's
// bytes, and all the recording canvas needs.
std::vector<unsigned char> PngHeader(unsigned width, unsigned height) {
  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  for (unsigned value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back((value >> shift) & 0xFF);
  }
  png.insert(png.end(), {8, 6, 0, 0, 0});
  return png;
}

TEST_F(LayoutTest, APictureIsDecodedOnceAcrossPaintsOnFreshCanvases) {
  Load(R"page(<body style="margin:0"><img id=pic src="pic.png">
    <div style="width:40px; height:30px; background-image:url(pic.png)"></div></body>)page");
  const std::vector<unsigned char> png = PngHeader(20, 10);
  ASSERT_EQ(HTMLayoutDataReady(window_, u"pic.png", png.data(), png.size()), DomResult::kOk);
  int decoded = 0;
  int drawn = 0;
  for (int paint = 0; paint < 4; ++paint) {
    const paint::RecordingCanvas canvas = Paint();
    decoded += canvas.decodedImages();
    for (const auto& op : canvas.ops()) {
      if (op.kind == paint::RecordingCanvas::Op::Kind::kImage) ++drawn;
    }
  }
  EXPECT_EQ(decoded, 1);  // one picture, however often and wherever it is drawn
  // Each paint draws the picture once and tiles the 40 x 30 background with it 2 x 3 times.
  EXPECT_EQ(drawn, 4 * (1 + 6));
}

TEST(CanvasFontsTest, AStylesFontIsMadeOnceAcrossManyMeasuresAndDraws) {
  // The recording canvas is the window's measurer too, as a GDI canvas is.
  paint::RecordingCanvas canvas(kWindowSize);
  host::HeadlessHost host(canvas, kWindowSize);
  HLWINDOW window = HTMLayoutCreateWindow(host);
  std::string page = R"(<body style="margin:0; font: 10px 'DejaVu Sans', sans-serif">)";
  for (int i = 0; i < 100; ++i)
    page += "<p style='margin:0'>line " + std::to_string(i) + " <b>bold " + std::to_string(i) +
            "</b> <i>slanted</i> and the rest</p>";
  page += "</body>";
  ASSERT_EQ(
      HTMLayoutLoadHtml(window, reinterpret_cast<const unsigned char*>(page.data()), page.size()),
      DomResult::kOk);
  std::size_t texts = 0;
  for (int paint = 0; paint < 3; ++paint) {
    canvas.Clear();
    HTMLayoutPaint(window, canvas, kWholeWindow);
    texts += canvas.Texts().size();
  }
  EXPECT_GT(texts, 3u * 60 * 4);  // about 60 lines in view, four runs each, three times
  // Three fonts (plain, bold, italic), however many runs measured and drew with them.
  EXPECT_EQ(canvas.fontsMade(), 3);
  const paint::RecordingCanvas::Op* bold = canvas.FindText(u"bold 5");
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(bold->font.weight, 700);
  EXPECT_EQ(bold->font.family, u"DejaVu Sans, sans-serif");  // as the style computes it

  // Another measurer (a screen of another scale) makes its own, once each, as it lays out again.
  paint::FixedMetrics other;
  host.SetMeasurer(other);
  ASSERT_EQ(HTMLayoutMeasurerChanged(window), DomResult::kOk);
  for (int paint = 0; paint < 3; ++paint) {
    canvas.Clear();
    HTMLayoutPaint(window, canvas, kWholeWindow);
  }
  EXPECT_EQ(other.fontsMade(), 3);
  EXPECT_EQ(canvas.fontsMade(), 3);
  HTMLayoutDestroyWindow(window);
}

// Text twice as wide as FixedMetrics makes it: what a window might measure on another screen.
class WideMetrics final : public layout::TextMeasurer {
 public:
  const layout::MadeFont& MakeFont(const layout::Font& font) const override {
    return fixed_.MakeFont(font);
  }
  layout::FontMetrics Metrics(const layout::MadeFont& font) const override {
    return fixed_.Metrics(font);
  }
  int TextWidth(const layout::MadeFont& font, std::u16string_view text) const override {
    return 2 * fixed_.TextWidth(font, text);
  }

 private:
  paint::FixedMetrics fixed_;
};

TEST_F(LayoutTest, AChangedMeasurerLaysThePageOutAgainAndRepaintsAllOfIt) {
  Load(R"(<body style="margin:0; font-size:20px">
    <span id=word style="display:inline-block">hello</span><div id=box style="width:100px; height:10px"></div></body>)");
  EXPECT_EQ(Box("#word").width(), 50);  // five 10px characters
  host_.ForgetInvalid();
  WideMetrics wide;
  host_.SetMeasurer(wide);
  ASSERT_EQ(HTMLayoutMeasurerChanged(window_), DomResult::kOk);
  const std::vector<Rect>& invalid = host_.invalidated();
  EXPECT_TRUE(std::find(invalid.begin(), invalid.end(), kWholeWindow) != invalid.end());
  EXPECT_EQ(Box("#word").width(), 100);
  EXPECT_EQ(Box("#box").width(), 100);  // lengths stay in CSS pixels
  const paint::RecordingCanvas canvas = Paint();
  const auto* text = canvas.FindText(u"hello");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->rect.left, 0);
}

// "Redraw at once" on both kinds of host: one that paints synchronously, and one that paints only
// in its frame cycle. Either way, work started after the redraw (the scan) sees the waiting
// panel already painted.
TEST_F(LayoutTest, WorkAfterARedrawAtOnceFindsThePanelPaintedOnEitherKindOfHost) {
  for (const bool framed : {false, true}) {
    Load(
        R"(<body style="margin:0"><div id=Waiting style="visibility:hidden">Please wait</div></body>)");
    paint::RecordingCanvas canvas(kWindowSize);
    host_.RenderTo(window_, &canvas);
    host_.SetPaintsInFrames(framed);
    HELEMENT waiting = Find("#Waiting");
    ASSERT_EQ(HTMLayoutSetStyleAttribute(waiting, "visibility", u"visible"), DomResult::kOk);
    ASSERT_EQ(HTMLayoutUpdateElement(waiting, true), DomResult::kOk);
    int scans = 0;
    bool panelShownAtScan = false;
    ASSERT_EQ(HTMLayoutRunAfterRedraw(window_,
                                      [&] {
                                        ++scans;
                                        panelShownAtScan = canvas.FindText(u"Please wait");
                                      }),
              DomResult::kOk);
    if (framed) {
      EXPECT_EQ(scans, 0) << "the scan waits for the frame";
      EXPECT_TRUE(host_.framePending());
      host_.PresentFrame();
    }
    EXPECT_EQ(scans, 1) << framed;
    EXPECT_TRUE(panelShownAtScan) << framed;
    host_.RenderTo(nullptr, nullptr);
  }
}

}  // namespace
}  // namespace kestrune::html::test

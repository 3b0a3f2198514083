// What the engine keeps of its canvas's objects between paints: pictures decoded once, and a
// measurer that changes with the screen's scale.
#include <algorithm>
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

// Text twice as wide as FixedMetrics makes it: what a window might measure on another screen.
class WideMetrics final : public layout::TextMeasurer {
 public:
  layout::FontMetrics Metrics(const layout::Font& font) const override {
    return fixed_.Metrics(font);
  }
  int TextWidth(const layout::Font& font, std::u16string_view text) const override {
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

}  // namespace
}  // namespace kestrune::html::test

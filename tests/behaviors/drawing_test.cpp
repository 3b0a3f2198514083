// The clock, path and shell-icon behaviors painting onto a recording canvas.
#include <gtest/gtest.h>

#include "behaviors/analog_clock.h"
#include "library_page.h"

namespace kestrune::behaviors::test {
namespace {

namespace ev = html::events;
using Op = html::paint::RecordingCanvas::Op;

// Loads drawing.html into a library page after fixing the desktop's time and one file-type icon.
// It keeps a recording canvas the size of the view, so each test can inspect what was painted.
class DrawingTest : public LibraryPageTest {
 protected:
  void SetUp() override {
    // The clock reads 3:30:15, the time from which the expected hand angles below are worked out.
    desktop_.time = {3, 30, 15};
    // Registers an icon for the .MP3 type, 16 by 16 pixels, so the shell-icon behavior has an
    // image to draw.
    desktop_.icons.push_back({u".MP3", {{0x89, 'P', 'N', 'G'}, 16, 16}});
    LoadPage("drawing.html");
  }

  // Keeps the recorded operations of one kind whose rectangle lies wholly inside `within`. Edges
  // that touch the bounds count as inside.
  std::vector<Op> Ops(Op::Kind kind, const html::Rect& within) {
    std::vector<Op> found;
    for (const Op& op : canvas_.ops()) {
      if (op.kind == kind && op.rect.left >= within.left && op.rect.top >= within.top &&
          op.rect.right <= within.right && op.rect.bottom <= within.bottom) {
        found.push_back(op);
      }
    }
    return found;
  }

  // The same size as the area each test paints.
  html::paint::RecordingCanvas canvas_{{900, 623}};
};

TEST(HandEndTest, HandsPointFromTwelveClockwise) {
  // Angles are in degrees, with 0 straight up and y growing downward, so 90 points right and 180
  // points down.
  EXPECT_EQ(HandEnd({100, 100}, 0, 50), (html::Point{100, 50}));
  EXPECT_EQ(HandEnd({100, 100}, 90, 50), (html::Point{150, 100}));
  EXPECT_EQ(HandEnd({100, 100}, 180, 50), (html::Point{100, 150}));
  EXPECT_EQ(HandEnd({100, 100}, 270, 50), (html::Point{50, 100}));
}

TEST_F(DrawingTest, AClockAtHalfPastThreeDrawsItsThreeHandsInOrder) {
  const html::Rect area = Box("#clock", ev::kViewRelative | ev::kContentBox);
  html::HTMLayoutPaint(window_, canvas_, {0, 0, 900, 623});
  std::vector<Op> lines;
  for (const Op& op : canvas_.ops()) {
    if (op.kind == Op::Kind::kLine) lines.push_back(op);
  }
  // The order of the lines is the drawing order: hour, minute, second.
  ASSERT_EQ(lines.size(), 3u);
  const html::Point c{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  // r = 200 / 2 - 12 = 88. Hour at 105 degrees, 66 long: (66 cos 15, 66 sin 15) = (63.8, 17.1);
  // minute at 180, 88 long; second at 90, 88 long.
  for (const Op& line : lines) EXPECT_EQ(line.from, c);
  // 3.5 hours at 30 degrees each gives 105 degrees. The hour end of 63.8, 17.1 becomes 63, 17, so
  // the end point is truncated, not rounded.
  EXPECT_EQ(lines[0].to, (html::Point{c.x + 63, c.y + 17}));
  EXPECT_EQ(lines[0].width, 5);
  EXPECT_EQ(lines[0].color, 0xFF000080u) << "the text colour";
  EXPECT_EQ(lines[1].to, (html::Point{c.x, c.y + 88}));
  EXPECT_EQ(lines[1].width, 3);
  EXPECT_EQ(lines[1].color, 0xFF000080u);
  EXPECT_EQ(lines[2].to, (html::Point{c.x + 88, c.y}));
  EXPECT_EQ(lines[2].width, 1);
  EXPECT_EQ(lines[2].color, 0xFF7F0000u);
  EXPECT_EQ(canvas_.FindText(u"clock face"), nullptr) << "the clock drew instead of the content";
}

TEST_F(DrawingTest, AClockTicksEverySecondWhileItIsInThePage) {
  // Gives the wait before the next due timer, which must be within one second, and -1 when nothing
  // is pending, as the last check relies on.
  const int due = html::HTMLayoutRunPending(window_);
  EXPECT_GE(due, 0);
  EXPECT_LE(due, 1000);
  // Clears earlier repaint requests, so any found later come from the tick.
  host_.ForgetInvalid();
  host_.Pump(*window_, std::chrono::milliseconds(1100));
  // Keeps pumping for up to two more seconds in 100 ms steps, so a late tick still passes.
  for (int i = 0; i < 20 && host_.invalidated().empty(); ++i) {
    host_.Pump(*window_, std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(host_.invalidated().empty()) << "the tick asked for a repaint";
  const html::Rect clock = Box("#clock");
  bool coversClock = false;
  for (const html::Rect& area : host_.invalidated()) {
    // At least one invalidated area must contain the whole clock box.
    coversClock |= area.left <= clock.left && area.top <= clock.top && area.right >= clock.right &&
                   area.bottom >= clock.bottom;
  }
  EXPECT_TRUE(coversClock);
  html::HTMLayoutDeleteElement(Id("clock"));
  EXPECT_EQ(html::HTMLayoutRunPending(window_), -1) << "the timer stopped with the clock";
}

TEST_F(DrawingTest, APathIsCutInTheMiddleAndCentredOnItsLine) {
  const html::Rect area = Box("#path", ev::kViewRelative | ev::kContentBox);
  html::HTMLayoutPaint(window_, canvas_, {0, 0, 900, 623});
  // The band runs from the box to the right edge of the view and reaches one pixel above and
  // below, so text drawn past the box is still counted.
  const auto texts = Ops(Op::Kind::kText, {area.left, area.top - 1, 900, area.bottom + 1});
  ASSERT_EQ(texts.size(), 1u) << "drawn once, by the behavior";
  const std::u16string& shown = texts[0].text;
  EXPECT_NE(shown.find(u"..."), std::u16string::npos) << "shortened";
  // The last nine characters are the file name, so the cut must leave the end of the path whole.
  EXPECT_EQ(shown.substr(shown.size() - 9), u"Track.mp3") << "the end of the path stays";
  EXPECT_LE(texts[0].rect.width(), 100);
  // FixedMetrics: a 10 px font is 10 px high, in a 40 px box.
  EXPECT_EQ(texts[0].rect.top, area.top + 15);
  EXPECT_EQ(texts[0].rect.left, area.left);
}

TEST_F(DrawingTest, AShellIconIsTheSystemIconOfTheFileTypeCentred) {
  const html::Rect song = Box("#song", ev::kViewRelative | ev::kContentBox);
  html::HTMLayoutPaint(window_, canvas_, {0, 0, 900, 623});
  const auto images = Ops(Op::Kind::kImage, {0, 0, 900, 623});
  ASSERT_EQ(images.size(), 1u);
  // A 16-pixel icon 12 pixels in from each side is centred, since 12 + 16 + 12 = 40.
  EXPECT_EQ(images[0].rect,
            (html::Rect{song.left + 12, song.top + 12, song.left + 28, song.top + 28}));
  EXPECT_EQ(canvas_.FindText(u"song"), nullptr);
  EXPECT_NE(canvas_.FindText(u"nameless"), nullptr) << "without a file name the content shows";
  EXPECT_EQ(canvas_.FindText(u"unknown"), nullptr) << "an unknown type draws nothing in its place";
  // desktop_ writes down each icon request, and one of them must carry this song's file name.
  EXPECT_NE(std::find(desktop_.iconRequests.begin(), desktop_.iconRequests.end(), u"01 Track.MP3"),
            desktop_.iconRequests.end());
}

}  // namespace
}  // namespace kestrune::behaviors::test

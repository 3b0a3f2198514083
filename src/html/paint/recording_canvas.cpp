/*
 * Records each drawing call as an Op instead of drawing it, and measures text with fixed numbers
 * taken only from the font size. Every drawing method builds its Op through MakeOp and hands it to
 * Add, which stamps it with the top of the clip stack. PushClip narrows that stack, and PopClip
 * never removes its bottom entry, which holds the canvas bounds given at construction. DrawText
 * shortens text with the same metrics it reports, so a recorded text box matches what layout
 * measured. Texts and FindText read back only the text ops that reach into their clip.
 */
#include "html/paint/recording_canvas.h"

#include <algorithm>
#include <cmath>

namespace kestrune::html::paint {
namespace {

constexpr std::u16string_view kDots = u"...";

RecordingCanvas::Op MakeOp(RecordingCanvas::Op::Kind kind, const Rect& rect, Color color) {
  RecordingCanvas::Op op;
  op.kind = kind;
  op.rect = rect;
  op.color = color;
  return op;
}

}  // namespace

const MadeFont& FixedMetrics::MakeFont(const Font& font) const {
  return fonts_.Get(
      font, [&](const Font& description) { return std::make_unique<MadeFont>(this, description); });
}

// Only the size counts, so a font any measurer made measures the same here.
layout::FontMetrics FixedMetrics::Metrics(const MadeFont& font) const {
  const float size = font.description().size;
  // For size 13 the ascent is lround(10.4) = 10 and the descent lround(2.6) = 3, which still sum
  // to the size.
  const int ascent = static_cast<int>(std::lround(size * 0.8f));
  const int descent = static_cast<int>(std::lround(size * 0.2f));
  return {ascent, descent, ascent + descent};
}

int FixedMetrics::TextWidth(const MadeFont& font, std::u16string_view text) const {
  // Width counts UTF-16 units, not characters, so a surrogate pair is two units. For size 13,
  // three units give lround(19.5) = 20.
  return static_cast<int>(
      std::lround(static_cast<double>(text.size()) * font.description().size / 2));
}

bool RecordingCanvas::Op::visible() const {
  // A line records an empty rect, so its box is built from the end points, one pixel past their
  // spread so that a horizontal or vertical line still has area.
  const Rect r =
      Intersect(kind == Kind::kLine ? Rect{std::min(from.x, to.x), std::min(from.y, to.y),
                                           std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1}
                                    : rect,
                clip);
  return r.width() > 0 && r.height() > 0;
}

void RecordingCanvas::Add(Op op) {
  // clips_ always holds at least the canvas bounds, so back() is never taken on an empty stack.
  op.clip = clips_.back();
  ops_.push_back(std::move(op));
}

void RecordingCanvas::FillRect(const Rect& rect, Color color) {
  Add(MakeOp(Op::Kind::kFillRect, rect, color));
}

void RecordingCanvas::FillRoundRect(const Rect& rect, const Radii&, Color color) {
  Add(MakeOp(Op::Kind::kFillRoundRect, rect, color));
}

void RecordingCanvas::DrawBorder(const Rect& box, const BorderSide (&sides)[4], const Radii&) {
  // Only the first side's color is kept; widths, the other colors and the radii are not recorded.
  Add(MakeOp(Op::Kind::kBorder, box, sides[0].color));
}

void RecordingCanvas::DrawText(const MadeFont& font, std::u16string_view text, Point at,
                               Color color, int maxWidth, TextEllipsis ellipsis) {
  std::u16string shown(text);
  // A negative maxWidth means there is no limit.
  if (maxWidth >= 0 && TextWidth(font, shown) > maxWidth) {
    if (ellipsis == TextEllipsis::kNone) {
      while (!shown.empty() && TextWidth(font, shown) > maxWidth) shown.pop_back();
    } else {
      // The longest part of the text that fits with the dots (at the end, or in the middle).
      const std::size_t keep = text.size();
      // For size 10, each unit is 5 wide. With "abcdefgh" in a width of 30 at the end, make(n) is
      // (n+3)*5 wide, so n stops at 3 and "abc..." is drawn.
      std::size_t n = keep;
      auto make = [&](std::size_t count) {
        if (ellipsis == TextEllipsis::kEnd)
          return std::u16string(text.substr(0, count)) + std::u16string(kDots);
        // The tail gets the larger half: with count 5, two units stay before the dots and three
        // after.
        const std::size_t tail = (count + 1) / 2;
        return std::u16string(text.substr(0, count - tail)) + std::u16string(kDots) +
               std::u16string(text.substr(text.size() - tail));
      };
      while (n > 0 && TextWidth(font, make(n)) > maxWidth) --n;
      // When n reaches 0, make(0) is just the dots. If not even those fit, nothing is drawn.
      shown = n > 0 || TextWidth(font, kDots) <= maxWidth ? make(n) : std::u16string();
    }
  }
  const layout::FontMetrics m = Metrics(font);
  // The box starts at `at`, is as wide as the shown text with its dots, and is as tall as ascent
  // plus descent.
  Op op = MakeOp(Op::Kind::kText,
                 {at.x, at.y, at.x + TextWidth(font, shown), at.y + m.ascent + m.descent}, color);
  op.text = std::move(shown);
  op.font = font.description();
  Add(std::move(op));
}

namespace {

// A recorded picture: nothing to decode; its size is all a test looks at.
struct RecordedImage final : layout::CanvasImage {};

}  // namespace

std::shared_ptr<const layout::CanvasImage> RecordingCanvas::DecodeImage(const layout::Image&) {
  // Each call counts and makes a new empty image, so decoding the same picture twice counts twice.
  ++decodedImages_;
  return std::make_shared<RecordedImage>();
}

bool RecordingCanvas::CanDraw(const layout::CanvasImage& image) const {
  // Only images this canvas class made can be drawn; any other CanvasImage answers false.
  return dynamic_cast<const RecordedImage*>(&image) != nullptr;
}

void RecordingCanvas::DrawImage(const layout::CanvasImage&, const Rect& dest) {
  Add(MakeOp(Op::Kind::kImage, dest, 0));
}

void RecordingCanvas::DrawLine(Point from, Point to, float width, Color color) {
  Op op = MakeOp(Op::Kind::kLine, {}, color);
  op.from = from;
  op.to = to;
  op.width = width;
  Add(std::move(op));
}

void RecordingCanvas::PushClip(const Rect& rect) {
  // A pushed clip is intersected with the one in force, so clips only narrow.
  clips_.push_back(Intersect(clips_.back(), rect));
}

void RecordingCanvas::PopClip() {
  if (clips_.size() > 1) clips_.pop_back();
}

std::vector<const RecordingCanvas::Op*> RecordingCanvas::Texts() const {
  std::vector<const Op*> texts;
  for (const Op& op : ops_) {
    if (op.kind == Op::Kind::kText && op.visible()) texts.push_back(&op);
  }
  return texts;
}

const RecordingCanvas::Op* RecordingCanvas::FindText(std::u16string_view text) const {
  // Only visible text ops are compared, and the whole drawn text must match, dots included.
  for (const Op* op : Texts()) {
    if (op->text == text) return op;
  }
  return nullptr;
}

}  // namespace kestrune::html::paint

#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "html/css/computed_style.h"
#include "html/dom/geometry.h"
#include "html/layout/image.h"
#include "html/layout/text_measurer.h"

namespace kestrune::html::paint {

using css::Color;
using layout::Font;
using layout::MadeFont;

// Corner radii, circular, in px.
struct Radii {
  int topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
  bool any() const { return topLeft || topRight || bottomRight || bottomLeft; }
};

struct BorderSide {
  int width = 0;
  Color color = css::kBlack;
  css::BorderStyle style = css::BorderStyle::kNone;
};

// The band each side of a border covers inside `box` (top, right, bottom, left), for a border
// whose sides differ and are drawn one by one.
inline void BorderBands(const Rect& box, const BorderSide (&sides)[4], Rect (&bands)[4]) {
  bands[0] = {box.left, box.top, box.right, box.top + sides[0].width};
  bands[1] = {box.right - sides[1].width, box.top, box.right, box.bottom};
  bands[2] = {box.left, box.bottom - sides[2].width, box.right, box.bottom};
  bands[3] = {box.left, box.top, box.left + sides[3].width, box.bottom};
}

enum class TextEllipsis : std::uint8_t {
  kNone,  // text that does not fit is cut at the edge
  kEnd,   // "..." at the end
  kPath,  // "..." in the middle, keeping the end (a file path's name)
};

// What the engine draws with; the window's platform supplies it (cairo and Pango on Linux, GDI
// on Windows) and tests record it. Small on purpose: every call maps onto one GDI call or two.
// Text is measured through the same object, so layout and painting agree.
class Canvas : public layout::TextMeasurer {
 public:
  virtual void FillRect(const Rect& rect, Color color) = 0;
  virtual void FillRoundRect(const Rect& rect, const Radii& radii, Color color) = 0;
  // A border drawn inside `box`, side by side as given (top, right, bottom, left).
  virtual void DrawBorder(const Rect& box, const BorderSide (&sides)[4], const Radii& radii) = 0;
  // Text on one line, its top-left at `at`. With `maxWidth` >= 0 it is cut there, or shortened
  // with an ellipsis. The font is usually this canvas's own (made by MakeFont); one that another
  // measurer made is made anew here from its description.
  virtual void DrawText(const MadeFont& font, std::u16string_view text, Point at, Color color,
                        int maxWidth, TextEllipsis ellipsis) = 0;
  // This canvas's drawable form of a picture, decoded from its bytes; a picture that cannot be
  // read still gets one, which draws nothing, so that it is not read again.
  virtual std::shared_ptr<const layout::CanvasImage> DecodeImage(const layout::Image& image) = 0;
  // Whether a drawable form was made by a canvas of this kind (a window may also be painted
  // onto another kind of canvas, for a snapshot).
  virtual bool CanDraw(const layout::CanvasImage& image) const = 0;
  // The picture scaled into `dest`.
  virtual void DrawImage(const layout::CanvasImage& image, const Rect& dest) = 0;

  // Draws a picture of the page, decoding it on its first draw only: the picture keeps its
  // drawable form.
  void PaintImage(const layout::Image& image, const Rect& dest) {
    if (!image.drawable || !CanDraw(*image.drawable)) image.drawable = DecodeImage(image);
    DrawImage(*image.drawable, dest);
  }
  virtual void DrawLine(Point from, Point to, float width, Color color) = 0;
  // Clips what follows to the rectangle (and to the clips already pushed) until PopClip.
  virtual void PushClip(const Rect& rect) = 0;
  virtual void PopClip() = 0;

  // The colour text is drawn in unless told otherwise, as a device context keeps one: the
  // engine sets the element's colour before a draw handler runs.
  void SetTextColor(Color color) { textColor_ = color; }
  Color TextColor() const { return textColor_; }
  // Likewise the font: the element's, for a draw handler that writes text (the default font
  // until one is set).
  void SetTextFont(const MadeFont& font) { textFont_ = &font; }
  const MadeFont& TextFont() const { return textFont_ ? *textFont_ : MakeFont(Font{}); }

 protected:
  // The fonts the text font may be one of are gone (a canvas made its fonts anew).
  void ForgetTextFont() { textFont_ = nullptr; }

 private:
  Color textColor_ = css::kBlack;
  const MadeFont* textFont_ = nullptr;
};

}  // namespace kestrune::html::paint

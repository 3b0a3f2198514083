#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "html/canvas_gdi/gdi_fonts.h"
#include "html/canvas_gdi/raster.h"
#include "html/paint/canvas.h"

namespace kestrune::html::canvas_gdi {

// The canvas of a Windows window. A paint draws into a back buffer (a 32-bit DIB section kept
// from one paint to the next) and EndPaint copies it to the window in one BitBlt. The engine
// draws in CSS pixels; the canvas multiplies them by its scale (1 at 96 dpi, 1.5 at 144) onto
// the device. Text is measured with the same fonts whether or not a paint is under way.
class GdiCanvas final : public paint::Canvas {
 public:
  explicit GdiCanvas(float scale = 1);
  ~GdiCanvas() override;
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  // A screen of another density: fonts are made anew; the window lays out again.
  void SetScale(float scale);
  float scale() const { return fonts_.scale(); }

  // Starts painting `area` (view CSS px) into the back buffer, white to begin with. With no
  // target (tests, snapshots) the picture stays in the buffer for Pixel and WritePng.
  void BeginPaint(HDC target, const Rect& area);
  // Copies the back buffer to the target at `area` times the scale.
  void EndPaint();

  // The last paint's pixel at device (x, y) from its area's corner, 0xFFRRGGBB.
  std::uint32_t Pixel(int x, int y) const;
  // The last paint's size in device px.
  Size bufferSize() const { return {surface_.width, surface_.height}; }
  // The last paint as a PNG file; false when it could not be written.
  bool WritePng(const std::string& path) const;

  const MadeFont& MakeFont(const Font& font) const override { return fonts_.MakeFont(font); }
  layout::FontMetrics Metrics(const MadeFont& font) const override {
    return fonts_.Own(font).metrics;
  }
  int TextWidth(const MadeFont& font, std::u16string_view text) const override {
    return fonts_.TextWidth(font, text);
  }

  void FillRect(const Rect& rect, paint::Color color) override;
  void FillRoundRect(const Rect& rect, const paint::Radii& radii, paint::Color color) override;
  void DrawBorder(const Rect& box, const paint::BorderSide (&sides)[4],
                  const paint::Radii& radii) override;
  void DrawText(const MadeFont& font, std::u16string_view text, Point at, paint::Color color,
                int maxWidth, paint::TextEllipsis ellipsis) override;
  std::shared_ptr<const layout::CanvasImage> DecodeImage(const layout::Image& image) override;
  bool CanDraw(const layout::CanvasImage& image) const override;
  void DrawImage(const layout::CanvasImage& image, const Rect& dest) override;
  void DrawLine(Point from, Point to, float width, paint::Color color) override;
  void PushClip(const Rect& rect) override;
  void PopClip() override;

  const GdiFonts& fonts() const { return fonts_; }
  // How many pictures this canvas decoded.
  int decodedImages() const { return decodedImages_; }

 private:
  // CSS px to device px of the back buffer.
  int X(float x) const;
  int Y(float y) const;
  Rect Device(const Rect& rect) const;
  CornerRadii DeviceRadii(const paint::Radii& radii) const;
  void EnsureBuffer(int width, int height);
  // Gives GDI the clip (and the text's own cut) before it draws.
  void ApplyClip(const Rect& clip);
  void DashedSides(const Rect& box, const paint::BorderSide& side);

  GdiFonts fonts_;
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ originalBitmap_ = nullptr;
  int capacityWidth_ = 0, capacityHeight_ = 0;
  Surface surface_;
  Point origin_;  // the area's corner, device px
  HDC target_ = nullptr;
  bool painting_ = false;
  std::vector<Rect> clips_;  // device px, each within the one before
  Rect appliedClip_{-1, -1, -1, -1};
  HGDIOBJ selectedFont_ = nullptr;
  int decodedImages_ = 0;
};

}  // namespace kestrune::html::canvas_gdi

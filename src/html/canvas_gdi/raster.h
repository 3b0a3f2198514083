#pragma once

#include <cstdint>
#include <vector>

#include "html/dom/geometry.h"

namespace kestrune::html::canvas_gdi {

// Pixels as a 32-bit DIB section holds them: 0x00RRGGBB in memory order B, G, R, X, top row
// first. Drawing here leaves the fourth byte at 0xFF; GDI's text output may clear it, so
// readers ignore it.
struct Surface {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // pixels from one row to the next
  std::uint32_t& at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                  static_cast<std::size_t>(x)];
  }
};

// Corner radii in device pixels (top-left, top-right, bottom-right, bottom-left).
struct CornerRadii {
  float r[4] = {0, 0, 0, 0};
  bool any() const { return r[0] > 0 || r[1] > 0 || r[2] > 0 || r[3] > 0; }
  float largest() const;
};

// A picture decoded to premultiplied BGRA pixels.
struct Pixmap {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, premultiplied
};

// Every call draws only inside `clip` (device pixels, within the surface); colours are
// 0xAARRGGBB, straight alpha.
void FillRectPixels(Surface& surface, const Rect& clip, const Rect& rect, std::uint32_t color);
// The rounded rectangle `outer` less the rounded rectangle `inner` (which may be empty), with
// antialiased corners: a filled rounded rectangle, or a border ring.
void FillRingPixels(Surface& surface, const Rect& clip, const Rect& outer,
                    const CornerRadii& outerRadii, const Rect& inner, const CornerRadii& innerRadii,
                    std::uint32_t color);
// A line from one point to another with round caps, `width` wide, antialiased.
void StrokeLinePixels(Surface& surface, const Rect& clip, float x0, float y0, float x1, float y1,
                      float width, std::uint32_t color);
// The picture scaled into `dest` with bilinear filtering, its edges padded.
void DrawPixmap(Surface& surface, const Rect& clip, const Pixmap& image, const Rect& dest);

}  // namespace kestrune::html::canvas_gdi

/*
 * Rasterises into a 32-bit surface: solid rectangles, rounded rectangles or border rings with
 * antialiased corners, round-capped antialiased lines, and bilinear-scaled premultiplied pictures.
 * Each drawing call first intersects its target with `clip` and returns when nothing is left or,
 * for colours, when alpha is zero. Straight-alpha colours are mixed in through Blend, while
 * DrawPixmap does its own premultiplied compositing. Every pixel it writes ends with its fourth
 * byte at 0xFF. A ring's pixels are exact away from its curved corners; near them, coverage comes
 * from a 4x4 grid of samples tested by Inside against radii first shrunk by Fitted.
 */
#include "html/canvas_gdi/raster.h"

#include <algorithm>
#include <cmath>

namespace kestrune::html::canvas_gdi {
namespace {

// Subsamples per pixel side where an edge is curved: 16 levels of coverage.
constexpr int kGrid = 4;

// Device coordinates are far below 2^24: exact as floats.
float F(int value) { return static_cast<float>(value); }

// Shifts 0, 8 and 16 give blue, green and red; 24 gives the alpha byte.
unsigned Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// `color` over `dst` with `alpha` (0 to 255) of it.
void Blend(std::uint32_t& dst, std::uint32_t color, unsigned alpha) {
  // Alpha 0 leaves `dst` untouched; 255 or more writes `color` outright with its fourth byte
  // forced to 0xFF.
  if (alpha == 0) return;
  if (alpha >= 255) {
    dst = color | 0xFF000000u;
    return;
  }
  const unsigned keep = 255 - alpha;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    // The +127 rounds to nearest. For example, colour 200 over 100 at alpha 128 gives (25600 +
    // 12700 + 127) / 255 = 150. Only the three colour channels are mixed; `out` already carries
    // 0xFF in the fourth byte.
    const unsigned mixed = (Channel(color, shift) * alpha + Channel(dst, shift) * keep + 127) / 255;
    out |= mixed << shift;
  }
  dst = out;
}

// Radii scaled down together until adjacent corners fit along each side, as CSS does.
CornerRadii Fitted(const Rect& rect, CornerRadii radii) {
  const float w = F(rect.width()), h = F(rect.height());
  float factor = 1;
  // Top and bottom sums (0 and 1) are measured against the width, left and right (2 and 3) against
  // the height.
  const float sums[4] = {radii.r[0] + radii.r[1], radii.r[3] + radii.r[2], radii.r[0] + radii.r[3],
                         radii.r[1] + radii.r[2]};
  for (int side = 0; side < 4; ++side) {
    const float length = side < 2 ? w : h;
    // The smallest ratio over all four sides scales every radius. For example, width 10 with both
    // top radii 8 gives 10 / 16 = 0.625, so both become 5. The `> 0` test keeps a zero sum from
    // being a divisor.
    if (sums[side] > length && sums[side] > 0) factor = std::min(factor, length / sums[side]);
  }
  // Negative radii end up as 0.
  for (float& r : radii.r) r = std::max(0.0f, r * factor);
  return radii;
}

// Tests a point against the rounded rectangle. The first corner whose k-by-k square holds the
// point decides, by its distance from a centre k in from both edges; other points inside the
// bounds are in.
bool Inside(const Rect& rect, const CornerRadii& radii, float x, float y) {
  const float left = F(rect.left), top = F(rect.top), right = F(rect.right),
              bottom = F(rect.bottom);
  // Bounds are half-open: the right and bottom edges are outside.
  if (x < left || x >= right || y < top || y >= bottom) return false;
  auto outside = [&](float cx, float cy, float k) {
    const float dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy > k * k;
  };
  float k = radii.r[0];
  if (k > 0 && x < left + k && y < top + k) return !outside(left + k, top + k, k);
  k = radii.r[1];
  if (k > 0 && x >= right - k && y < top + k) return !outside(right - k, top + k, k);
  k = radii.r[2];
  if (k > 0 && x >= right - k && y >= bottom - k) return !outside(right - k, bottom - k, k);
  k = radii.r[3];
  if (k > 0 && x < left + k && y >= bottom - k) return !outside(left + k, bottom - k, k);
  return true;
}

// Whether the pixel at (x, y) touches one of the curved corners' squares.
bool NearCorner(const Rect& rect, const CornerRadii& radii, int x, int y) {
  const float px = F(x), py = F(y);
  auto touches = [&](float left, float top, float k) {
    // The pixel's unit square [x, x+1) by [y, y+1) overlaps the corner's square; a zero radius
    // never matches.
    return k > 0 && px + 1 > left && px < left + k && py + 1 > top && py < top + k;
  };
  return touches(F(rect.left), F(rect.top), radii.r[0]) ||
         touches(F(rect.right) - radii.r[1], F(rect.top), radii.r[1]) ||
         touches(F(rect.right) - radii.r[2], F(rect.bottom) - radii.r[2], radii.r[2]) ||
         touches(F(rect.left), F(rect.bottom) - radii.r[3], radii.r[3]);
}

// Zero or negative width or height counts as empty.
bool Empty(const Rect& rect) { return rect.width() <= 0 || rect.height() <= 0; }

}  // namespace

float CornerRadii::largest() const { return std::max(std::max(r[0], r[1]), std::max(r[2], r[3])); }

void FillRectPixels(Surface& surface, const Rect& clip, const Rect& rect, std::uint32_t color) {
  const Rect area = Intersect(rect, clip);
  const unsigned alpha = color >> 24;
  if (Empty(area) || alpha == 0) return;
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = &surface.at(0, y);
    // Opaque colours are written straight to the row; others go through Blend pixel by pixel.
    if (alpha == 255) {
      std::fill(row + area.left, row + area.right, color | 0xFF000000u);
    } else {
      for (int x = area.left; x < area.right; ++x) Blend(row[x], color, alpha);
    }
  }
}

void FillRingPixels(Surface& surface, const Rect& clip, const Rect& outer,
                    const CornerRadii& outerRadii, const Rect& inner, const CornerRadii& innerRadii,
                    std::uint32_t color) {
  const Rect area = Intersect(outer, clip);
  const unsigned alpha = color >> 24;
  if (Empty(area) || alpha == 0) return;
  // Both sets of radii are fitted to their own rectangle before any pixel is tested.
  const CornerRadii out = Fitted(outer, outerRadii);
  const bool hollow = !Empty(inner);
  // With no hole the inner radii stay zero, so `innerReach` is 0 and the inner rectangle is never
  // sampled.
  const CornerRadii in = hollow ? Fitted(inner, innerRadii) : CornerRadii{};
  // The columns that inner corners can reach, rounded up: a largest inner radius of 3.2 gives 4.
  const int innerReach = static_cast<int>(std::ceil(in.largest()));
  auto coverage = [&](int x, int y) -> unsigned {
    // A pixel touching no curved corner square lies wholly inside or wholly outside, because every
    // edge is at whole pixels. It counts as 255, or 0 inside the hole.
    if (!NearCorner(outer, out, x, y) && !(hollow && NearCorner(inner, in, x, y))) {
      const bool inHole =
          hollow && x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom;
      return inHole ? 0 : 255;
    }
    int count = 0;
    for (int j = 0; j < kGrid; ++j) {
      for (int i = 0; i < kGrid; ++i) {
        // Sample offsets are 0.125, 0.375, 0.625 and 0.875 within the pixel on each axis.
        const float sx = F(x) + (F(i) + 0.5f) / F(kGrid), sy = F(y) + (F(j) + 0.5f) / F(kGrid);
        if (Inside(outer, out, sx, sy) && !(hollow && Inside(inner, in, sx, sy))) ++count;
      }
    }
    // For example, 10 of 16 samples gives 10 * 255 / 16 = 159.
    return static_cast<unsigned>(count * 255 / (kGrid * kGrid));
  };
  auto paintSpan = [&](int y, int from, int to) {
    from = std::max(from, area.left);
    to = std::min(to, area.right);
    for (int x = from; x < to; ++x) {
      const unsigned covered = coverage(x, y);
      // Coverage scales the colour's alpha: 159 at alpha 128 gives 79.
      if (covered) Blend(surface.at(x, y), color, covered * alpha / 255);
    }
  };
  for (int y = area.top; y < area.bottom; ++y) {
    // Rows above or below the hole are painted across the whole clipped width.
    if (!hollow || y < inner.top || y >= inner.bottom) {
      paintSpan(y, area.left, area.right);
      continue;
    }
    // Beside the hole: its left and right bands, and as far in as its corners reach.
    const int leftEnd = std::min(outer.right, inner.left + innerReach);
    paintSpan(y, outer.left, leftEnd);
    paintSpan(y, std::max(leftEnd, inner.right - innerReach), outer.right);
  }
}

void StrokeLinePixels(Surface& surface, const Rect& clip, float x0, float y0, float x1, float y1,
                      float width, std::uint32_t color) {
  const unsigned alpha = color >> 24;
  // `!(width > 0)` also rejects a NaN width.
  if (alpha == 0 || !(width > 0)) return;
  const float half = width / 2;
  // The segment's bounds grown by half the width plus one pixel, which holds every pixel the
  // coverage ramp can reach.
  const Rect box{static_cast<int>(std::floor(std::min(x0, x1) - half - 1)),
                 static_cast<int>(std::floor(std::min(y0, y1) - half - 1)),
                 static_cast<int>(std::ceil(std::max(x0, x1) + half + 1)),
                 static_cast<int>(std::ceil(std::max(y0, y1) + half + 1))};
  const Rect area = Intersect(box, clip);
  const float dx = x1 - x0, dy = y1 - y0;
  const float length2 = dx * dx + dy * dy;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      // The distance from the pixel's centre to the segment decides how much of it is covered.
      const float px = F(x) + 0.5f - x0, py = F(y) + 0.5f - y0;
      // Projects the pixel centre onto the segment, clamped to its ends, so distances beyond the
      // ends give round caps. A zero-length segment uses t = 0 and draws a dot.
      const float t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f) : 0;
      const float ex = px - t * dx, ey = py - t * dy;
      // A one-pixel ramp centred on the stroke's edge. With width 2 (half 1), distance 0.5 or less
      // gives 1, distance 1 gives 0.5 and distance 1.5 or more gives 0.
      const float covered = std::clamp(half + 0.5f - std::sqrt(ex * ex + ey * ey), 0.0f, 1.0f);
      if (covered > 0)
        Blend(surface.at(x, y), color,
              static_cast<unsigned>(covered * static_cast<float>(alpha) + 0.5f));
    }
  }
}

void DrawPixmap(Surface& surface, const Rect& clip, const Pixmap& image, const Rect& dest) {
  const Rect area = Intersect(dest, clip);
  if (Empty(area) || image.width <= 0 || image.height <= 0) return;
  struct Tap {
    // Source indices on either side of the sample point, already clamped into the picture.
    int a, b;
    unsigned weight;  // of b, in 256ths
  };
  auto taps = [](int from, int to, int start, int destLength, int sourceLength) {
    std::vector<Tap> result;
    result.reserve(static_cast<std::size_t>(to - from));
    // Maps each destination pixel centre into source coordinates. For destination 4 and source 2
    // the step is 0.5. The first pixel gives at = -0.25, so a = -1 and the weight is 192, and
    // clamping makes both taps 0, which pads the edge. The second gives at = 0.25, so a = 0, b = 1
    // and the weight is 64.
    const double step = static_cast<double>(sourceLength) / destLength;
    for (int i = from; i < to; ++i) {
      const double at = (i - start + 0.5) * step - 0.5;
      const double base = std::floor(at);
      const int a = static_cast<int>(base);
      // The weight runs from 0 to 256, where 256 takes all of `b`.
      const unsigned weight = static_cast<unsigned>(std::lround((at - base) * 256));
      result.push_back(
          {std::clamp(a, 0, sourceLength - 1), std::clamp(a + 1, 0, sourceLength - 1), weight});
    }
    return result;
  };
  const std::vector<Tap> columns =
      taps(area.left, area.right, dest.left, dest.width(), image.width);
  const std::vector<Tap> rows = taps(area.top, area.bottom, dest.top, dest.height(), image.height);
  for (int y = area.top; y < area.bottom; ++y) {
    const Tap& row = rows[static_cast<std::size_t>(y - area.top)];
    // Row taps are clamped, so both row pointers stay within the pixel vector.
    const std::uint32_t* above = &image.pixels[static_cast<std::size_t>(row.a * image.width)];
    const std::uint32_t* below = &image.pixels[static_cast<std::size_t>(row.b * image.width)];
    for (int x = area.left; x < area.right; ++x) {
      const Tap& column = columns[static_cast<std::size_t>(x - area.left)];
      std::uint32_t src = 0;
      // All four channels, alpha included, are interpolated. Each pass scales by 256, so the sum
      // is in 65536ths, and +32768 rounds before the shift.
      for (int shift = 0; shift <= 24; shift += 8) {
        const unsigned top = Channel(above[column.a], shift) * (256 - column.weight) +
                             Channel(above[column.b], shift) * column.weight;
        const unsigned bottom = Channel(below[column.a], shift) * (256 - column.weight) +
                                Channel(below[column.b], shift) * column.weight;
        const unsigned value = (top * (256 - row.weight) + bottom * row.weight + 32768) >> 16;
        src |= std::min(value, 255u) << shift;
      }
      const unsigned srcAlpha = src >> 24;
      // Fully transparent samples leave the surface untouched.
      if (srcAlpha == 0) continue;
      std::uint32_t& dst = surface.at(x, y);
      // Premultiplied: the picture's colour plus what shows through it.
      std::uint32_t out = 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        // Source-over for premultiplied colour: the source channel plus the destination scaled by
        // 255 - srcAlpha, rounded and capped at 255.
        const unsigned value =
            Channel(src, shift) + (Channel(dst, shift) * (255 - srcAlpha) + 127) / 255;
        out |= std::min(value, 255u) << shift;
      }
      dst = out;
    }
  }
}

}  // namespace kestrune::html::canvas_gdi

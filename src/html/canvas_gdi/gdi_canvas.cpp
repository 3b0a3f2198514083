/*
 * Draws the engine's paint calls for a Windows window into a 32-bit back buffer, then copies that
 * buffer out. BeginPaint sizes the buffer, makes it white, takes the area's corner in device
 * pixels as the origin and resets the clip stack. Each drawing call then maps CSS pixels through
 * X, Y and Device and rasterises under the innermost clip. Text alone goes through GDI, with that
 * clip also selected into the device context. GDI batches its drawing, so every direct pixel
 * access comes after GdiFlush, and EndPaint blits the buffer to the target or, with no target,
 * leaves it for Pixel and WritePng.
 */
#include "html/canvas_gdi/gdi_canvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include "html/canvas_gdi/wic_image.h"
#include "platform/png_writer.h"

namespace kestrune::html::canvas_gdi {
namespace {

// Written into every buffer pixel at the start of each paint.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// A decoded picture; none when its bytes were not a PNG that WIC reads.
struct GdiImage final : layout::CanvasImage {
  // A failed decode is kept as an empty optional, so it is still an image of this canvas that
  // draws as nothing.
  explicit GdiImage(std::optional<Pixmap> decoded) : pixmap(std::move(decoded)) {}
  std::optional<Pixmap> pixmap;
};

// Takes the red, green and blue bytes of a 0xAARRGGBB colour; the top byte is dropped.
COLORREF GdiColor(paint::Color color) {
  return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

// Zero or negative width or height, e.g. the inside of a box whose border is wider than half the
// box.
bool Empty(const Rect& rect) { return rect.width() <= 0 || rect.height() <= 0; }

}  // namespace

// Text is aligned to the baseline and the left, without moving a current position, so the y given
// to ExtTextOutW is the baseline. A transparent background leaves pixels between glyphs untouched.
// The first bitmap and font are remembered so the destructor can put them back.
GdiCanvas::GdiCanvas(float scale) : fonts_(scale), dc_(CreateCompatibleDC(nullptr)) {
  originalBitmap_ = GetCurrentObject(dc_, OBJ_BITMAP);
  selectedFont_ = GetCurrentObject(dc_, OBJ_FONT);
  SetBkMode(dc_, TRANSPARENT);
  SetTextAlign(dc_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
}

// The default objects are selected back before the buffer bitmap is deleted, since DeleteObject
// does not delete an object still selected into a DC.
GdiCanvas::~GdiCanvas() {
  SelectClipRgn(dc_, nullptr);
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  SelectObject(dc_, originalBitmap_);
  if (bitmap_) DeleteObject(bitmap_);
  DeleteDC(dc_);
}

void GdiCanvas::SetScale(float scale) {
  // The fonts of the old scale go: none may stay selected here.
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  // Makes DrawText select the font of the new scale on its next call instead of relying on an old
  // handle.
  selectedFont_ = nullptr;
  ForgetTextFont();
  fonts_.SetScale(scale);
}

// The scaled value is rounded to the nearest pixel, then shifted by the paint's origin; e.g. x = 7
// at scale 1.5 with origin x 15 gives lround(10.5) − 15 = −4.
int GdiCanvas::X(float x) const { return static_cast<int>(std::lround(x * scale())) - origin_.x; }
int GdiCanvas::Y(float y) const { return static_cast<int>(std::lround(y * scale())) - origin_.y; }

// Each edge is converted on its own, so rectangles that share an edge in CSS px still share it in
// device px, with no gap or overlap.
Rect GdiCanvas::Device(const Rect& rect) const {
  return {X(static_cast<float>(rect.left)), Y(static_cast<float>(rect.top)),
          X(static_cast<float>(rect.right)), Y(static_cast<float>(rect.bottom))};
}

// Negative radii count as zero, and the scaled radii stay fractional; the order is top-left,
// top-right, bottom-right, bottom-left.
CornerRadii GdiCanvas::DeviceRadii(const paint::Radii& radii) const {
  CornerRadii device;
  const int css[4] = {radii.topLeft, radii.topRight, radii.bottomRight, radii.bottomLeft};
  for (int corner = 0; corner < 4; ++corner)
    device.r[corner] = static_cast<float>(std::max(0, css[corner])) * scale();
  return device;
}

// The buffer only grows: a smaller paint reuses the larger bitmap, the stride staying the capacity
// width while width and height are this paint's. If allocation fails, the surface is cleared, and
// its null pixels stop BeginPaint from painting.
void GdiCanvas::EnsureBuffer(int width, int height) {
  if (width > capacityWidth_ || height > capacityHeight_ || bitmap_ == nullptr) {
    const int newWidth = std::max(width, capacityWidth_);
    const int newHeight = std::max(height, capacityHeight_);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = newWidth;
    info.bmiHeader.biHeight = -newHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
      surface_ = {};
      return;
    }
    // The new bitmap is selected before the old one is deleted, so the DC never holds a deleted
    // bitmap.
    SelectObject(dc_, bitmap);
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = bitmap;
    capacityWidth_ = newWidth;
    capacityHeight_ = newHeight;
    surface_.pixels = static_cast<std::uint32_t*>(bits);
    // Rows of 32-bit pixels need no padding, so the stride in pixels equals the bitmap width.
    surface_.stride = newWidth;
  }
  surface_.width = width;
  surface_.height = height;
}

void GdiCanvas::BeginPaint(HDC target, const Rect& area) {
  target_ = target;
  // With the origin zeroed, X and Y return plain scaled values, and the new origin is taken from
  // them. E.g. area (10, 20, 110, 220) at scale 1.5 gives origin (15, 30) and a 150 × 300 buffer.
  origin_ = {0, 0};  // X and Y below count from the view's corner
  origin_ = {X(static_cast<float>(area.left)), Y(static_cast<float>(area.top))};
  // Right and bottom, counted from the new origin, give the size, at least 1 px so an empty area
  // still gets a buffer.
  const int width = std::max(1, X(static_cast<float>(area.right)));
  const int height = std::max(1, Y(static_cast<float>(area.bottom)));
  EnsureBuffer(width, height);
  painting_ = surface_.pixels != nullptr;
  if (!painting_) return;
  // Pending GDI text from an earlier paint must land before its pixels are overwritten with white.
  GdiFlush();
  for (int y = 0; y < height; ++y) std::fill_n(&surface_.at(0, y), width, kWhite);
  // The base clip is the whole buffer, and PopClip never removes it. The applied clip is reset so
  // the first text of this paint selects its region anew rather than relying on the last paint's.
  clips_.assign(1, Rect{0, 0, width, height});
  appliedClip_ = Rect{-1, -1, -1, -1};
}

void GdiCanvas::EndPaint() {
  if (!painting_) return;
  painting_ = false;
  GdiFlush();
  // Copies only this paint's width and height, placed at the origin, which is the area's corner in
  // the target's device px.
  if (target_ != nullptr)
    BitBlt(target_, origin_.x, origin_.y, surface_.width, surface_.height, dc_, 0, 0, SRCCOPY);
  target_ = nullptr;
}

// Outside the buffer, or before any buffer exists, the answer is 0. The buffer's top byte is not
// kept as alpha, so it is forced to FF.
std::uint32_t GdiCanvas::Pixel(int x, int y) const {
  if (surface_.pixels == nullptr || x < 0 || y < 0 || x >= surface_.width || y >= surface_.height)
    return 0;
  GdiFlush();
  return surface_.at(x, y) | 0xFF000000u;
}

// Buffer words are 0x00RRGGBB; each becomes the bytes R, G, B and an opaque alpha, rows taken from
// the top.
bool GdiCanvas::WritePng(const std::string& path) const {
  if (surface_.pixels == nullptr) return false;
  GdiFlush();
  std::vector<unsigned char> rgba;
  rgba.reserve(static_cast<std::size_t>(surface_.width) *
               static_cast<std::size_t>(surface_.height) * 4);
  for (int y = 0; y < surface_.height; ++y) {
    for (int x = 0; x < surface_.width; ++x) {
      const std::uint32_t pixel = surface_.at(x, y);
      rgba.insert(rgba.end(),
                  {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                   static_cast<unsigned char>(pixel), 0xFF});
    }
  }
  const std::vector<unsigned char> png = platform::EncodePng(surface_.width, surface_.height, rgba);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // False when encoding gave no bytes or when the file could not be opened or written.
  return !png.empty() && static_cast<bool>(file);
}

void GdiCanvas::FillRect(const Rect& rect, paint::Color color) {
  if (!painting_) return;
  GdiFlush();
  FillRectPixels(surface_, clips_.back(), Device(rect), color);
}

void GdiCanvas::FillRoundRect(const Rect& rect, const paint::Radii& radii, paint::Color color) {
  if (!painting_) return;
  GdiFlush();
  // With no radius this is a plain rectangle. Otherwise the ring filler gets an empty inner
  // rectangle and radii, which leaves no hole.
  if (!radii.any()) {
    FillRectPixels(surface_, clips_.back(), Device(rect), color);
    return;
  }
  FillRingPixels(surface_, clips_.back(), Device(rect), DeviceRadii(radii), Rect{}, CornerRadii{},
                 color);
}

// Dotted sides alternate w on and w off; dashed sides alternate 3w on and 2w off, e.g. 6 px dashes
// every 10 px when w = 2. Top and bottom run the full width, while left and right start and stop w
// inside, so corners are filled once.
void GdiCanvas::DashedSides(const Rect& box, const paint::BorderSide& side) {
  const bool dotted = side.style == css::BorderStyle::kDotted;
  const int w = side.width;
  const int on = dotted ? w : 3 * w, off = dotted ? w : 2 * w;
  for (int x = box.left; x < box.right; x += on + off) {
    const int end = std::min(box.right, x + on);
    FillRectPixels(surface_, clips_.back(), Device({x, box.top, end, box.top + w}), side.color);
    FillRectPixels(surface_, clips_.back(), Device({x, box.bottom - w, end, box.bottom}),
                   side.color);
  }
  for (int y = box.top + w; y < box.bottom - w; y += on + off) {
    const int end = std::min(box.bottom - w, y + on);
    FillRectPixels(surface_, clips_.back(), Device({box.left, y, box.left + w, end}), side.color);
    FillRectPixels(surface_, clips_.back(), Device({box.right - w, y, box.right, end}), side.color);
  }
}

void GdiCanvas::DrawBorder(const Rect& box, const paint::BorderSide (&sides)[4],
                           const paint::Radii& radii) {
  if (!painting_) return;
  GdiFlush();
  // The single-ring and dashed paths are taken only when all four sides agree in width, colour and
  // style; any difference falls through to separate bands.
  const bool same =
      std::all_of(std::begin(sides), std::end(sides), [&](const paint::BorderSide& s) {
        return s.width == sides[0].width && s.color == sides[0].color && s.style == sides[0].style;
      });
  if (same && sides[0].width > 0 && sides[0].style != css::BorderStyle::kNone) {
    if (sides[0].style == css::BorderStyle::kDotted ||
        sides[0].style == css::BorderStyle::kDashed) {
      DashedSides(box, sides[0]);
      return;
    }
    // A ring between the box and the box less the border, its corners rounded as the box's.
    const int w = sides[0].width;
    const Rect inner{box.left + w, box.top + w, box.right - w, box.bottom - w};
    // Inner corners are the outer radii less the border width, floored at 0: radius 8 with a 3 px
    // border gives 5, and radius 2 gives 0.
    const paint::Radii innerRadii{std::max(0, radii.topLeft - w), std::max(0, radii.topRight - w),
                                  std::max(0, radii.bottomRight - w),
                                  std::max(0, radii.bottomLeft - w)};
    // An empty inside is passed as Rect{}, so the whole box is filled with the border colour.
    FillRingPixels(surface_, clips_.back(), Device(box), DeviceRadii(radii),
                   Empty(inner) ? Rect{} : Device(inner), DeviceRadii(innerRadii), sides[0].color);
    return;
  }
  // Sides of their own: each a band along its edge.
  Rect bands[4];
  // BorderBands gives one band per side; sides with width 0 or style none are skipped, and radii
  // play no part here.
  paint::BorderBands(box, sides, bands);
  for (int side = 0; side < 4; ++side) {
    if (sides[side].width > 0 && sides[side].style != css::BorderStyle::kNone)
      FillRectPixels(surface_, clips_.back(), Device(bands[side]), sides[side].color);
  }
}

// GDI text obeys only the DC's clip region, not the clip stack, so the current clip is selected
// before each text. Nothing is done when the clip is unchanged. SelectClipRgn keeps a copy, so the
// region is deleted at once.
void GdiCanvas::ApplyClip(const Rect& clip) {
  if (clip == appliedClip_) return;
  HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
  SelectClipRgn(dc_, region);
  DeleteObject(region);
  appliedClip_ = clip;
}

void GdiCanvas::DrawText(const MadeFont& font, std::u16string_view text, Point at,
                         paint::Color color, int maxWidth, paint::TextEllipsis ellipsis) {
  // Nothing is drawn outside a paint, for empty text, or when the colour's top byte is 0.
  if (!painting_ || text.empty() || (color >> 24) == 0) return;
  // The font of this canvas's scale, even when layout measured with a font made by another
  // measurer.
  const GdiFonts::Made& made = fonts_.Own(font);
  Rect clip = clips_.back();
  std::u16string shortened;
  // A negative maxWidth means no limit; the limit is checked in CSS px against the cached width.
  if (maxWidth >= 0 && fonts_.TextWidth(font, text) > maxWidth) {
    // Cut at the edge, or shortened with dots; either way nothing passes the edge.
    const int left = X(static_cast<float>(at.x));
    const int right = X(static_cast<float>(at.x + maxWidth));
    clip = Intersect(clip, Rect{left, clip.top, right, clip.bottom});
    if (ellipsis != paint::TextEllipsis::kNone) {
      // Ellipsized works in device px, so it gets the cut's width, e.g. about 150 for maxWidth 100
      // at scale 1.5.
      shortened =
          fonts_.Ellipsized(made, text, right - left, ellipsis == paint::TextEllipsis::kPath);
      text = shortened;
    }
  }
  if (Empty(clip)) return;
  ApplyClip(clip);
  // The font is selected only when it changed; SetScale nulls selectedFont_, so a handle of the
  // old scale is never taken as current.
  if (selectedFont_ != made.handle) {
    SelectObject(dc_, made.handle);
    selectedFont_ = made.handle;
  }
  ::SetTextColor(dc_, GdiColor(color));
  // The top plus the font's ascent in CSS px, then scaled, gives the baseline that the TA_BASELINE
  // alignment expects.
  const int baseline = Y(static_cast<float>(at.y + made.metrics.ascent));
  ExtTextOutW(dc_, X(static_cast<float>(at.x)), baseline, 0, nullptr,
              reinterpret_cast<const wchar_t*>(text.data()),
              static_cast<UINT>(std::min<std::size_t>(text.size(), 1u << 20)), nullptr);
}

// The count goes up on every call, including bytes that do not decode.
std::shared_ptr<const layout::CanvasImage> GdiCanvas::DecodeImage(const layout::Image& image) {
  ++decodedImages_;
  return std::make_shared<GdiImage>(DecodePng(image.bytes));
}

// True only for images this canvas type decoded; DrawImage's static_cast depends on callers
// checking this first.
bool GdiCanvas::CanDraw(const layout::CanvasImage& image) const {
  return dynamic_cast<const GdiImage*>(&image) != nullptr;
}

void GdiCanvas::DrawImage(const layout::CanvasImage& image, const Rect& dest) {
  const auto& pixmap = static_cast<const GdiImage&>(image).pixmap;
  // A picture that failed to decode, or a destination of no area, draws nothing.
  if (!painting_ || !pixmap || dest.width() <= 0 || dest.height() <= 0) return;
  GdiFlush();
  DrawPixmap(surface_, clips_.back(), *pixmap, Device(dest));
}

void GdiCanvas::DrawLine(Point from, Point to, float width, paint::Color color) {
  if (!painting_) return;
  GdiFlush();
  // Odd widths on whole pixels would straddle two pixel rows: half a pixel in keeps them sharp.
  const float half = static_cast<int>(std::lround(width)) % 2 == 1 ? 0.5f : 0;
  const float s = scale();
  auto deviceX = [&](int x) {
    return (static_cast<float>(x) + half) * s - static_cast<float>(origin_.x);
  };
  auto deviceY = [&](int y) {
    return (static_cast<float>(y) + half) * s - static_cast<float>(origin_.y);
  };
  StrokeLinePixels(surface_, clips_.back(), deviceX(from.x), deviceY(from.y), deviceX(to.x),
                   deviceY(to.y), width * s, color);
}

void GdiCanvas::PushClip(const Rect& rect) {
  // Each clip is the intersection with the one below, so the top is always the innermost. With an
  // empty stack, before any paint, the clip is empty.
  const Rect current = clips_.empty() ? Rect{} : clips_.back();
  clips_.push_back(Intersect(current, Device(rect)));
}

void GdiCanvas::PopClip() {
  // The paint's base clip stays, so unbalanced pops never leave the stack empty.
  if (clips_.size() > 1) clips_.pop_back();
}

}  // namespace kestrune::html::canvas_gdi

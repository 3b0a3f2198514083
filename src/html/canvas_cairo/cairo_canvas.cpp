/*
 * Draws with cairo and lays out text with Pango. PangoText turns Font descriptions into PangoFonts
 * carrying metrics, keeps shaped layouts in an LRU keyed by font and text, and converts Pango
 * units to CSS pixels through a scale factor. CairoCanvas applies that scale to its cairo context
 * so callers draw in CSS pixels, and undoes it for text, whose layouts are in device pixels. A
 * canvas either wraps a caller's cairo_t or owns an image surface it can write as PNG. The
 * constructor's cairo_save is undone by the destructor, and PushClip and PopClip must come in
 * pairs between them.
 */
#include "html/canvas_cairo/cairo_canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/utf.h"

namespace kestrune::html::canvas_cairo {
namespace {

// Most shaped layouts kept before the least recently used is dropped.
constexpr std::size_t kMaxShaped = 4096;

// Reads PNG bytes for cairo from memory.
struct PngReader {
  const std::vector<unsigned char>* bytes;
  std::size_t at = 0;
  // Cairo asks for exact lengths: a request past the end of the bytes fails the read instead of
  // returning fewer.
  static cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
    auto& reader = *static_cast<PngReader*>(closure);
    if (reader.at + length > reader.bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader.bytes->data() + reader.at, length);
    reader.at += length;
    return CAIRO_STATUS_SUCCESS;
  }
};

// A decoded picture; none when its bytes were not a PNG that cairo reads.
struct CairoImage final : layout::CanvasImage {
  // Owns the surface, which is null when decoding failed; copying is deleted so the surface is
  // destroyed once.
  explicit CairoImage(cairo_surface_t* decoded) : surface(decoded) {}
  ~CairoImage() override {
    if (surface) cairo_surface_destroy(surface);
  }
  CairoImage(const CairoImage&) = delete;
  CairoImage& operator=(const CairoImage&) = delete;
  cairo_surface_t* surface;
};

}  // namespace

// A zero or negative scale falls back to 1.
PangoText::PangoText(double scale)
    : scale_(scale > 0 ? scale : 1),
      context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {}

// Every cached layout is unreferenced before the context it was made from.
PangoText::~PangoText() {
  for (Entry& entry : lru_) g_object_unref(entry.layout);
  g_object_unref(context_);
}

PangoText::PangoFont::~PangoFont() { pango_font_description_free(description); }

// Size has a floor of 1 CSS pixel and is set in device pixels: size 12 at scale 2 gives 24 pixels,
// or 24 * PANGO_SCALE units. Weight is clamped to 100..1000, and an empty family becomes
// sans-serif. Line height is at least ascent plus descent.
const MadeFont& PangoText::MakeFont(const Font& font) const {
  return fonts_.Get(font, [&](const Font& described) {
    auto made = std::make_unique<PangoFont>(this, described);
    PangoFontDescription* description = pango_font_description_new();
    // Pango takes the family list as CSS writes it and falls back along it itself.
    const std::string family = base::EncodeUtf8(described.family);
    pango_font_description_set_family(description, family.empty() ? "sans-serif" : family.c_str());
    pango_font_description_set_absolute_size(
        description, std::max(1.0, static_cast<double>(described.size)) * scale_ * PANGO_SCALE);
    pango_font_description_set_weight(
        description, static_cast<PangoWeight>(std::clamp(described.weight, 100, 1000)));
    pango_font_description_set_style(description,
                                     described.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    PangoFontMetrics* m = pango_context_get_metrics(context_, description, nullptr);
    made->metrics.ascent = CssPixels(pango_font_metrics_get_ascent(m));
    made->metrics.descent = CssPixels(pango_font_metrics_get_descent(m));
    made->metrics.lineHeight = std::max(made->metrics.ascent + made->metrics.descent,
                                        CssPixels(pango_font_metrics_get_height(m)));
    pango_font_metrics_unref(m);
    made->description = description;
    return made;
  });
}

// A font made by another maker is made again here from its description, so fonts can cross between
// PangoText objects.
const PangoText::PangoFont& PangoText::Own(const MadeFont& font) const {
  if (font.maker() == this) return static_cast<const PangoFont&>(font);
  return static_cast<const PangoFont&>(MakeFont(font.description()));
}

layout::FontMetrics PangoText::Metrics(const MadeFont& font) const { return Own(font).metrics; }

// The returned layout belongs to the cache: callers must not unreference it, and a later miss may
// evict it. In single-paragraph mode newlines do not break the text into lines.
PangoLayout* PangoText::Shaped(const MadeFont& font, std::u16string_view text, int* width) const {
  Key key{&Own(font), std::u16string(text)};
  auto found = shaped_.find(key);
  if (found != shaped_.end()) {
    // The splice moves the entry to the front without invalidating the iterator held in shaped_.
    lru_.splice(lru_.begin(), lru_, found->second);
    *width = found->second->width;
    return found->second->layout;
  }
  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_font_description(layout, key.font->description);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  const std::string utf8 = base::EncodeUtf8(text);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const int w = CssPixels(logical.width);
  lru_.push_front({key, layout, w});
  // Key is moved only after push_front has copied it into the list entry.
  shaped_.emplace(std::move(key), lru_.begin());
  // Eviction follows insertion, so the new layout is never evicted: the 4097th entry drops the
  // least recently used.
  if (lru_.size() > kMaxShaped) {
    shaped_.erase(lru_.back().key);
    g_object_unref(lru_.back().layout);
    lru_.pop_back();
  }
  *width = w;
  return layout;
}

// Empty text measures 0 without being shaped.
int PangoText::TextWidth(const MadeFont& font, std::u16string_view text) const {
  if (text.empty()) return 0;
  int width = 0;
  Shaped(font, text, &width);
  return width;
}

// Uncached: the caller owns the layout and must unreference it. A negative maxWidth counts as 0;
// middle selects a middle ellipsis instead of one at the end.
PangoLayout* PangoText::Ellipsized(const MadeFont& font, std::u16string_view text, int maxWidth,
                                   bool middle) const {
  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_font_description(layout, Own(font).description);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  const std::string utf8 = base::EncodeUtf8(text);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  pango_layout_set_width(layout, static_cast<int>(std::max(0, maxWidth) * scale_ * PANGO_SCALE));
  pango_layout_set_ellipsize(layout, middle ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
  return layout;
}

int PangoText::CssPixels(int pango) const {
  // Rounds up after dividing by scale * PANGO_SCALE, with a small tolerance: at scale 2, 20480
  // units give exactly 10 pixels, 20481 give 11.
  return static_cast<int>(std::ceil(pango / (scale_ * PANGO_SCALE) - 1e-6));
}

int PangoText::Baseline(PangoLayout* layout) {
  // Pango units to device pixels, truncated by integer division.
  return pango_layout_get_baseline(layout) / PANGO_SCALE;
}

// Wraps a caller's context: the destructor restores its state but does not destroy it.
CairoCanvas::CairoCanvas(cairo_t* cairo, const PangoText& text) : cairo_(cairo), text_(text) {
  cairo_save(cairo_);
  cairo_scale(cairo_, text_.scale(), text_.scale());
}

// The surface is sized in device pixels with at least 1x1: 100 CSS pixels at scale 1.5 give 150.
// It is painted white before the save, so its background is not transparent.
CairoCanvas::CairoCanvas(Size size, const PangoText& text) : text_(text) {
  surface_ = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, std::max(1, static_cast<int>(std::lround(size.width * text.scale()))),
      std::max(1, static_cast<int>(std::lround(size.height * text.scale()))));
  cairo_ = cairo_create(surface_);
  cairo_set_source_rgb(cairo_, 1, 1, 1);
  cairo_paint(cairo_);
  cairo_save(cairo_);
  cairo_scale(cairo_, text_.scale(), text_.scale());
}

CairoCanvas::~CairoCanvas() {
  cairo_restore(cairo_);
  if (surface_) {
    cairo_destroy(cairo_);
    cairo_surface_destroy(surface_);
  }
}

// Only a canvas that owns its surface can write one.
bool CairoCanvas::WritePng(const std::string& path) const {
  if (!surface_) return false;
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void CairoCanvas::SetColor(paint::Color color) {
  // The color is read as ARGB: 0x80FF0000 is red with alpha 128/255.
  cairo_set_source_rgba(cairo_, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                        (color & 0xFF) / 255.0, ((color >> 24) & 0xFF) / 255.0);
}

void CairoCanvas::FillRect(const Rect& rect, paint::Color color) {
  SetColor(color);
  cairo_rectangle(cairo_, rect.left, rect.top, rect.width(), rect.height());
  cairo_fill(cairo_);
}

// Corner arcs are traced clockwise from the top right; a radius of 0 gives a square corner.
void CairoCanvas::RoundRectPath(double x, double y, double w, double h, const paint::Radii& r) {
  const double kPi = 3.14159265358979323846;
  cairo_new_sub_path(cairo_);
  cairo_arc(cairo_, x + w - r.topRight, y + r.topRight, r.topRight, -kPi / 2, 0);
  cairo_arc(cairo_, x + w - r.bottomRight, y + h - r.bottomRight, r.bottomRight, 0, kPi / 2);
  cairo_arc(cairo_, x + r.bottomLeft, y + h - r.bottomLeft, r.bottomLeft, kPi / 2, kPi);
  cairo_arc(cairo_, x + r.topLeft, y + r.topLeft, r.topLeft, kPi, 3 * kPi / 2);
  cairo_close_path(cairo_);
}

void CairoCanvas::FillRoundRect(const Rect& rect, const paint::Radii& radii, paint::Color color) {
  SetColor(color);
  RoundRectPath(rect.left, rect.top, rect.width(), rect.height(), radii);
  cairo_fill(cairo_);
}

void CairoCanvas::DrawBorder(const Rect& box, const paint::BorderSide (&sides)[4],
                             const paint::Radii& radii) {
  // Sides count as equal only when width, color and style all match.
  const bool same =
      std::all_of(std::begin(sides), std::end(sides), [&](const paint::BorderSide& s) {
        return s.width == sides[0].width && s.color == sides[0].color && s.style == sides[0].style;
      });
  if (same && sides[0].width > 0) {
    // One stroke along the middle of the border, rounded if the box is.
    const double w = sides[0].width;
    // Dotted uses dashes and gaps of one width; dashed uses three widths on and two off. Solid
    // borders get no dash.
    const double dash[] = {w * (sides[0].style == css::BorderStyle::kDotted ? 1 : 3),
                           w * (sides[0].style == css::BorderStyle::kDotted ? 1 : 2)};
    const bool dashed =
        sides[0].style == css::BorderStyle::kDotted || sides[0].style == css::BorderStyle::kDashed;
    cairo_save(cairo_);
    SetColor(sides[0].color);
    cairo_set_line_width(cairo_, w);
    if (dashed) cairo_set_dash(cairo_, dash, 2, 0);
    // The stroke runs along the middle of the border, so each radius shrinks by half the width:
    // radius 10 with width 4 gives 8.
    const paint::Radii inner{std::max(0, radii.topLeft - sides[0].width / 2),
                             std::max(0, radii.topRight - sides[0].width / 2),
                             std::max(0, radii.bottomRight - sides[0].width / 2),
                             std::max(0, radii.bottomLeft - sides[0].width / 2)};
    RoundRectPath(box.left + w / 2, box.top + w / 2, box.width() - w, box.height() - w, inner);
    cairo_stroke(cairo_);
    cairo_restore(cairo_);
    return;
  }
  // Sides of their own: each a band along its edge.
  Rect bands[4];
  paint::BorderBands(box, sides, bands);
  for (int side = 0; side < 4; ++side) {
    // Sides with zero width or style none are skipped.
    if (sides[side].width > 0 && sides[side].style != css::BorderStyle::kNone)
      FillRect(bands[side], sides[side].color);
  }
}

// A negative maxWidth means no limit. Text that is too wide is either drawn from its own
// ellipsized layout or, with no ellipsis, clipped to maxWidth.
void CairoCanvas::DrawText(const MadeFont& font, std::u16string_view text, Point at,
                           paint::Color color, int maxWidth, paint::TextEllipsis ellipsis) {
  if (text.empty()) return;
  int width = 0;
  PangoLayout* layout = text_.Shaped(font, text, &width);
  PangoLayout* own = nullptr;
  const bool tooWide = maxWidth >= 0 && width > maxWidth;
  if (tooWide && ellipsis != paint::TextEllipsis::kNone) {
    own = text_.Ellipsized(font, text, maxWidth, ellipsis == paint::TextEllipsis::kPath);
    layout = own;
  }
  // The layout's first baseline goes where the font's ascent puts it. Pango shaped the text in
  // device pixels: it is shown unscaled.
  const int ascent = text_.Metrics(font).ascent;
  const double scale = text_.scale();
  cairo_save(cairo_);
  if (tooWide && !own) {
    cairo_rectangle(cairo_, at.x, at.y - ascent, maxWidth, 4.0 * ascent + 16);
    cairo_clip(cairo_);
  }
  SetColor(color);
  if (scale != 1) cairo_scale(cairo_, 1 / scale, 1 / scale);
  // The baseline lands at at.y + ascent in device pixels: at.y 10, ascent 12 and scale 2 put it at
  // 44, less the layout's own baseline.
  cairo_move_to(cairo_, at.x * scale, (at.y + ascent) * scale - PangoText::Baseline(layout));
  pango_cairo_show_layout(cairo_, layout);
  cairo_restore(cairo_);
  // Only the ellipsized layout is released; the shaped one stays in the cache.
  if (own) g_object_unref(own);
}

// Every attempt is counted. Cairo reports failure through an error surface, which must still be
// destroyed; a failed decode then yields an image with a null surface, not a null pointer.
std::shared_ptr<const layout::CanvasImage> CairoCanvas::DecodeImage(const layout::Image& image) {
  ++decodedImages_;
  PngReader reader{&image.bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&PngReader::Read, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    surface = nullptr;
  }
  return std::make_shared<CairoImage>(surface);
}

// Only images decoded by a CairoCanvas can be drawn.
bool CairoCanvas::CanDraw(const layout::CanvasImage& image) const {
  return dynamic_cast<const CairoImage*>(&image) != nullptr;
}

// Stretches the whole picture over dest: a 50x50 image in a 100x200 rectangle scales by 2 and 4. A
// failed decode or an empty rectangle draws nothing.
void CairoCanvas::DrawImage(const layout::CanvasImage& image, const Rect& dest) {
  cairo_surface_t* surface = static_cast<const CairoImage&>(image).surface;
  if (!surface || dest.width() <= 0 || dest.height() <= 0) return;
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  cairo_save(cairo_);
  cairo_rectangle(cairo_, dest.left, dest.top, dest.width(), dest.height());
  cairo_clip(cairo_);
  cairo_translate(cairo_, dest.left, dest.top);
  cairo_scale(cairo_, static_cast<double>(dest.width()) / w,
              static_cast<double>(dest.height()) / h);
  cairo_set_source_surface(cairo_, surface, 0, 0);
  // Scaled up, the edges repeat their own pixels rather than fade into transparency.
  cairo_pattern_set_extend(cairo_get_source(cairo_), CAIRO_EXTEND_PAD);
  cairo_paint(cairo_);
  cairo_restore(cairo_);
}

void CairoCanvas::DrawLine(Point from, Point to, float width, paint::Color color) {
  cairo_save(cairo_);
  SetColor(color);
  cairo_set_line_width(cairo_, width);
  cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_ROUND);
  // Odd widths on whole pixels would straddle two pixel rows: half a pixel in keeps them sharp.
  const double half = static_cast<int>(std::lround(width)) % 2 == 1 ? 0.5 : 0;
  cairo_move_to(cairo_, from.x + half, from.y + half);
  cairo_line_to(cairo_, to.x + half, to.y + half);
  cairo_stroke(cairo_);
  cairo_restore(cairo_);
}

// Negative sizes clamp to 0, which clips away everything until PopClip.
void CairoCanvas::PushClip(const Rect& rect) {
  cairo_save(cairo_);
  cairo_rectangle(cairo_, rect.left, rect.top, std::max(0, rect.width()),
                  std::max(0, rect.height()));
  cairo_clip(cairo_);
}

// Restores the state saved by the matching PushClip.
void CairoCanvas::PopClip() { cairo_restore(cairo_); }

}  // namespace kestrune::html::canvas_cairo

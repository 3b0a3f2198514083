#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "html/paint/canvas.h"

namespace kestrune::html::canvas_cairo {

using layout::Font;
using layout::MadeFont;

// Text with Pango on its cairo font map: measures for the layout and shapes for the canvas.
// Shaped lines are kept (by font and text, the most recent few thousand) so that text measured
// for layout is drawn without being shaped again. One lives as long as its window, or until the
// window moves to a screen of another scale: text is shaped in device pixels at `scale` (2 on
// a screen of twice the density) and measured in CSS pixels.
class PangoText final : public layout::TextMeasurer {
 public:
  explicit PangoText(double scale = 1);
  ~PangoText() override;
  PangoText(const PangoText&) = delete;
  PangoText& operator=(const PangoText&) = delete;

  // A Pango font description of the family list, size, weight and style, with its metrics.
  const MadeFont& MakeFont(const Font& font) const override;
  layout::FontMetrics Metrics(const MadeFont& font) const override;
  int TextWidth(const MadeFont& font, std::u16string_view text) const override;

  // The shaped text (owned here; valid until the next call) and its width in px.
  PangoLayout* Shaped(const MadeFont& font, std::u16string_view text, int* width) const;
  // A one-off layout of the text cut at `maxWidth` with an ellipsis (end, or middle for a path);
  // the caller unrefs it.
  PangoLayout* Ellipsized(const MadeFont& font, std::u16string_view text, int maxWidth,
                          bool middle) const;
  // The baseline of the layout's first line from its top, device px.
  static int Baseline(PangoLayout* layout);
  double scale() const { return scale_; }

  std::size_t cachedLayouts() const { return lru_.size(); }
  // How many fonts were made: one per description, however often it is used.
  int fontsMade() const { return fonts_.made(); }

 private:
  struct PangoFont final : MadeFont {
    PangoFont(const PangoText* maker, const Font& font) : MadeFont(maker, font) {}
    ~PangoFont() override;
    PangoFontDescription* description = nullptr;
    layout::FontMetrics metrics;
  };
  struct Key {
    const PangoFont* font;
    std::u16string text;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return std::hash<std::u16string>{}(key.text) * 31 + std::hash<const void*>{}(key.font);
    }
  };
  struct Entry {
    Key key;
    PangoLayout* layout;
    int width;
  };

  // This measurer's own font for one that may have been made by another.
  const PangoFont& Own(const MadeFont& font) const;
  // Pango units at the scale, in whole CSS pixels (rounded up, as text must fit).
  int CssPixels(int pango) const;

  double scale_;
  PangoContext* context_;
  mutable layout::MadeFonts<PangoFont> fonts_;
  mutable std::list<Entry> lru_;
  mutable std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> shaped_;
};

// A canvas on a cairo context: a window's, or an image surface of its own for snapshots. The
// engine draws in CSS pixels; the canvas scales them by its text's scale onto the device.
class CairoCanvas final : public paint::Canvas {
 public:
  CairoCanvas(cairo_t* cairo, const PangoText& text);
  // An image of the given size in CSS pixels (times the scale in device pixels), white to begin
  // with.
  CairoCanvas(Size size, const PangoText& text);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  const MadeFont& MakeFont(const Font& font) const override { return text_.MakeFont(font); }
  layout::FontMetrics Metrics(const MadeFont& font) const override { return text_.Metrics(font); }
  int TextWidth(const MadeFont& font, std::u16string_view text) const override {
    return text_.TextWidth(font, text);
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

  // The image surface (a canvas made with a size), written as PNG; false on failure.
  bool WritePng(const std::string& path) const;
  // How many pictures this canvas decoded.
  int decodedImages() const { return decodedImages_; }

 private:
  void SetColor(paint::Color color);
  void RoundRectPath(double x, double y, double w, double h, const paint::Radii& radii);

  cairo_t* cairo_;
  cairo_surface_t* surface_ = nullptr;  // owned when the canvas made its own image
  const PangoText& text_;
  int decodedImages_ = 0;
};

}  // namespace kestrune::html::canvas_cairo

#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "html/layout/text_measurer.h"

namespace kestrune::html::canvas_gdi {

using layout::Font;
using layout::MadeFont;

// The faces a CSS family list names, quotes and spaces taken off, in order ("Segoe UI",
// "DejaVu Sans", "sans-serif").
std::vector<std::u16string> SplitFamilyList(std::u16string_view list);

// The page's fonts as GDI fonts at a scale: each font's family list resolved to its first
// installed family (generic families to the system's faces, then a fallback face), one HFONT
// per font, made on first use and kept, and text measured with it on a device context of its
// own, so measuring needs no paint.
class GdiFonts {
 public:
  struct Made final : MadeFont {
    Made(const GdiFonts* maker, const Font& font) : MadeFont(maker, font) {}
    ~Made() override;
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    HFONT handle = nullptr;
    std::u16string face;          // the family chosen from the list
    layout::FontMetrics metrics;  // CSS px
    int deviceAscent = 0;         // device px
  };

  explicit GdiFonts(float scale);
  ~GdiFonts();
  GdiFonts(const GdiFonts&) = delete;
  GdiFonts& operator=(const GdiFonts&) = delete;

  // Forgets the fonts made at the old scale.
  void SetScale(float scale);
  float scale() const { return scale_; }

  // The font of a description, made once: its family list resolved, its HFONT made.
  const Made& MakeFont(const Font& font) const;
  // This object's own font for one that may have been made by another measurer.
  const Made& Own(const MadeFont& font) const;
  // CSS px, rounded up as text must fit; kept per font and text.
  int TextWidth(const MadeFont& font, std::u16string_view text) const;
  // Device px of text in a made font.
  int DeviceWidth(const Made& made, std::u16string_view text) const;
  // The text shortened with "…" to fit in `maxWidth` device px: at its end, or in its middle
  // keeping as much of the end as of the start (a path's file name).
  std::u16string Ellipsized(const Made& made, std::u16string_view text, int maxWidth,
                            bool middle) const;
  // The first installed family of a list; the fallback face when none is.
  std::u16string Resolve(std::u16string_view list) const;

  // How many HFONTs were made (for tests: a font is made once).
  int fontsMade() const { return made_.made(); }

 private:
  struct WidthKey {
    const Made* font;
    std::u16string text;
    bool operator==(const WidthKey&) const = default;
  };
  struct WidthKeyHash {
    std::size_t operator()(const WidthKey& key) const {
      return std::hash<std::u16string>{}(key.text) * 31 + std::hash<const void*>{}(key.font);
    }
  };

  bool Installed(const std::u16string& face) const;
  void Select(HFONT font) const;
  void Forget();

  float scale_;
  HDC dc_;
  mutable HGDIOBJ selected_ = nullptr;
  HGDIOBJ original_ = nullptr;
  mutable layout::MadeFonts<Made> made_;
  mutable std::unordered_map<std::u16string, bool> installed_;
  mutable std::unordered_map<WidthKey, int, WidthKeyHash> widths_;
};

}  // namespace kestrune::html::canvas_gdi

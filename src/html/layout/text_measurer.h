#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "html/css/computed_style.h"

namespace kestrune::html::layout {

// A font as a style describes it.
struct Font {
  std::u16string family;  // a list, as the style writes it ("Segoe UI, Tahoma, sans-serif")
  float size = 12;        // px
  int weight = 400;
  bool italic = false;
  bool operator==(const Font&) const = default;
};

struct FontHash {
  std::size_t operator()(const Font& font) const {
    return std::hash<std::u16string>{}(font.family) ^ (std::hash<float>{}(font.size) * 31) ^
           (static_cast<std::size_t>(font.weight) << 1) ^ (font.italic ? 0x9e3779b9u : 0u);
  }
};

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int lineHeight = 0;  // the font's normal line spacing
};

Font FontOf(const css::ComputedStyle& style);

// A font a measurer made from a description, once, as litehtml's container makes one in
// `create_font`: the family list resolved to what the platform has, and whatever the measurer
// measures and draws with (a Pango description, an HFONT) in a subclass. The engine keeps the
// one of each style and passes it to every measure and draw; the measurer keeps it alive for as
// long as the measurer lives.
class MadeFont {
 public:
  MadeFont(const void* maker, Font description)
      : maker_(maker), description_(std::move(description)) {}
  virtual ~MadeFont() = default;
  MadeFont(const MadeFont&) = delete;
  MadeFont& operator=(const MadeFont&) = delete;

  const Font& description() const { return description_; }
  // Who made it: a canvas given another measurer's font makes its own from the description.
  const void* maker() const { return maker_; }

 private:
  const void* maker_;
  Font description_;
};

// Text measurement, the one thing layout needs from a canvas. Implementations cache what they
// measure; the layout asks for widths only of text it places (see InlineLayout).
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The font of a description: made on the first call, the same object on every later one.
  virtual const MadeFont& MakeFont(const Font& font) const = 0;
  virtual FontMetrics Metrics(const MadeFont& font) const = 0;
  virtual int TextWidth(const MadeFont& font, std::u16string_view text) const = 0;
};

// A measurer's fonts by description, each made once and kept until Clear.
template <typename Made>
class MadeFonts {
 public:
  template <typename Make>
  const Made& Get(const Font& font, Make&& make) {
    auto found = fonts_.find(font);
    if (found != fonts_.end()) return *found->second;
    std::unique_ptr<Made> made = make(font);
    ++made_;
    return *fonts_.emplace(font, std::move(made)).first->second;
  }
  void Clear() { fonts_.clear(); }
  // How many fonts were made, cleared ones included.
  int made() const { return made_; }

 private:
  std::unordered_map<Font, std::unique_ptr<Made>, FontHash> fonts_;
  int made_ = 0;
};

}  // namespace kestrune::html::layout

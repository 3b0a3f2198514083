/*
 * Maps computed styles to the measurer's fonts, their metrics and a lazily measured space width,
 * through two memos: fonts_, keyed by made font and shared by every style yielding it, and
 * byStyle_, keyed by style address and fronted by a one-entry last-style shortcut. BeginPass
 * resets the per-pass state and drops the style memos.
 */
#include "html/layout/layout_context.h"

#include <cmath>

namespace kestrune::html::layout {

Font FontOf(const css::ComputedStyle& style) {
  return {style.fontFamily, style.fontSize, style.fontWeight,
          style.fontStyle == css::FontStyle::kItalic};
}

void LayoutContext::BeginPass(Size viewSize) {
  view = viewSize;
  positionedContainers.clear();
  resized.clear();
  intrinsic.clear();
  depth = 0;
  laidOut = 0;
  ForgetStyles();
}

LayoutContext::FontEntry& LayoutContext::EntryOf(const css::ComputedStyle& style) {
  if (&style == lastStyle_) return *lastEntry_;
  // The slot is taken by reference so a miss fills it in place; the stored FontEntry pointer stays
  // valid because unordered_map never moves its nodes on insert.
  FontEntry*& known = byStyle_[&style];
  if (!known) {
    const MadeFont& font = measurer_->MakeFont(layout::FontOf(style));
    auto found = fonts_.find(&font);
    if (found == fonts_.end())
      found = fonts_.emplace(&font, FontEntry{&font, measurer_->Metrics(font), -1}).first;
    known = &found->second;
  }
  lastStyle_ = &style;
  lastEntry_ = known;
  return *known;
}

const FontMetrics& LayoutContext::MetricsOf(const css::ComputedStyle& style) {
  return EntryOf(style).metrics;
}

int LayoutContext::SpaceWidth(const css::ComputedStyle& style) {
  FontEntry& entry = EntryOf(style);
  // -1 marks a space not yet measured, so each font measures it once.
  if (entry.space < 0) entry.space = measurer_->TextWidth(*entry.font, u" ");
  return entry.space;
}

int LayoutContext::LineHeightOf(const css::ComputedStyle& style) {
  if (style.lineHeight.unit == css::Length::Unit::kPx)
    return static_cast<int>(std::lround(style.lineHeight.value));
  return MetricsOf(style).lineHeight;
}

}  // namespace kestrune::html::layout

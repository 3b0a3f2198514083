/*
 * Draws the element's text itself in the content layer, on one line, vertically centred in the
 * area, clipped to it and shortened by the canvas's path ellipsis.
 */
#include "behaviors/path_text.h"

#include "engine/element_handle.h"
#include "html/paint/canvas.h"

namespace kestrune::behaviors {

namespace ev = html::events;

PathText::PathText() : NamedBehavior(ev::kHandleDraw, "path") {}

bool PathText::OnDraw(HELEMENT he, unsigned layer, void* canvasPointer, const html::Rect& area) {
  // Other layers, and a call without a canvas, are declined by answering false.
  if (layer != ev::kDrawContent || canvasPointer == nullptr) return false;
  auto& canvas = *static_cast<html::paint::Canvas*>(canvasPointer);
  const std::u16string text = engine::ElementHandle(he).Text();
  const html::layout::MadeFont& font = canvas.TextFont();
  const int lineHeight = canvas.Metrics(font).lineHeight;
  // For a 20-pixel area with 14-pixel lines, the text starts (20 - 14) / 2 = 3 pixels below the
  // top.
  const html::Point at{area.left, area.top + (area.height() - lineHeight) / 2};
  canvas.PushClip(area);
  canvas.DrawText(font, text, at, canvas.TextColor(), area.width(),
                  html::paint::TextEllipsis::kPath);
  canvas.PopClip();
  return true;
}

}  // namespace kestrune::behaviors

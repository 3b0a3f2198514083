/*
 * Ties the scroll position to the mouse's height over an element's view while no button is held.
 * The whole view height stands for the whole scrollable range, and every event is answered false.
 */
#include "behaviors/scroller.h"

#include "engine/element_handle.h"

namespace kestrune::behaviors {

namespace ev = html::events;

Scroller::Scroller() : NamedBehavior(ev::kHandleMouse, "scroller") {}

bool Scroller::HandleMouse(HELEMENT he, ev::MouseParams& params) {
  // Only the sinking pass of a move with no button down is used.
  if (params.cmd != (ev::kMouseMove | ev::kSinking) || params.buttonState != 0) return false;
  const engine::ElementHandle element(he);
  html::Point position;
  html::Rect view;
  html::Size content;
  if (html::HTMLayoutGetScrollInfo(he, &position, &view, &content) != html::DomResult::kOk) {
    return false;
  }
  // The view rectangle is in the element's own coordinates (from its border box's corner).
  const auto box = element.Location(ev::kViewRelative | ev::kBorderBox);
  if (!box) return false;
  const html::Point mouse{params.posDocument.x - box->left, params.posDocument.y - box->top};
  const int viewHeight = view.height();
  if (mouse.x < view.left || mouse.x >= view.right || mouse.y < view.top ||
      mouse.y >= view.bottom || viewHeight <= 0 || viewHeight >= content.height) {
    return false;
  }
  // With a 100-pixel view over 400 pixels of content, the mouse at y 50 scrolls to 50 * 300 / 100
  // = 150, half of the 300-pixel range.
  const int y = mouse.y * (content.height - viewHeight) / viewHeight;
  // The scroll position is set only when it differs, sparing a change on each small move.
  if (y != position.y) element.SetScrollPos({position.x, y}, true);
  return false;
}

}  // namespace kestrune::behaviors

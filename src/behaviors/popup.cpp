/*
 * Closes a popup element on a mouse release over it, when the focus leaves for an element outside
 * it, or when a button or hyperlink inside it is clicked. Hide checks the popup state first, so a
 * popup hidden by one of these cases is not hidden again by the next.
 */
#include "behaviors/popup.h"

#include "engine/element_handle.h"

namespace kestrune::behaviors {

namespace ev = html::events;
using engine::ElementHandle;

namespace {
// Walks up from target through its parents, so the popup itself and every descendant count as
// within it.
bool Within(const ElementHandle& element, HELEMENT target) {
  for (ElementHandle e(target); e; e = e.Parent()) {
    if (e == element) return true;
  }
  return false;
}
// The popup may already be gone (a release inside it hid it before the click came).
void Hide(const ElementHandle& popup) {
  if (popup.HasState(html::dom::kStatePopup)) popup.HidePopup();
}
}  // namespace

Popup::Popup()
    : NamedBehavior(ev::kHandleMouse | ev::kHandleFocus | ev::kHandleBehaviorEvent, "popup") {}

bool Popup::OnMouse(HELEMENT he, HELEMENT, unsigned eventType, int, int, unsigned, unsigned) {
  if (eventType == ev::kMouseUp) {
    Hide(ElementHandle(he));
    return true;
  }
  // A press is answered true without action, so only the release closes the popup.
  return eventType == ev::kMouseDown;
}

bool Popup::OnFocus(HELEMENT he, HELEMENT target, unsigned eventType) {
  // Both the plain and the sinking form of focus loss are taken.
  if (eventType != ev::kFocusLost && eventType != (ev::kFocusLost | ev::kSinking)) return false;
  const ElementHandle popup(he);
  // Focus moving to an element inside the popup keeps it open.
  if (!Within(popup, target)) Hide(popup);
  return true;
}

bool Popup::OnEvent(HELEMENT he, HELEMENT target, unsigned code, std::uintptr_t) {
  if (code != ev::kButtonClick && code != ev::kHyperlinkClick) return false;
  const ElementHandle popup(he);
  if (Within(popup, target)) Hide(popup);
  // Answers false even after hiding, leaving the click unhandled for whatever else receives it.
  return false;
}

}  // namespace kestrune::behaviors

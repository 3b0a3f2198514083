/*
 * Switches an element's `state` between "open" and "close" when a press or double-click lands on
 * its first ".icon" descendant, then updates it. Presses elsewhere in the element are swallowed as
 * well.
 */
#include "behaviors/collapsible_by_icon.h"

#include "engine/element_handle.h"

namespace kestrune::behaviors {

namespace ev = html::events;
using engine::ElementHandle;

namespace {

bool IsClose(const std::u16string& state) {
  if (state.size() != 5) return false;
  for (std::size_t i = 0; i < 5; ++i) {
    char16_t c = state[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    // Case is ignored for ASCII letters only, so "Close" counts. A missing state reads as empty,
    // so the first click closes.
    if (c != u"close"[i]) return false;
  }
  return true;
}

}  // namespace

CollapsibleByIcon::CollapsibleByIcon() : NamedBehavior(ev::kHandleMouse, "collapsible-by-icon") {}

bool CollapsibleByIcon::OnMouse(HELEMENT he, HELEMENT target, unsigned eventType, int, int,
                                unsigned, unsigned) {
  if (eventType != ev::kMouseDown && eventType != ev::kMouseDClick) return false;
  const ElementHandle element(he);
  const ElementHandle icon = element.SelectFirst(".icon");
  // A picture inside the icon is the icon too.
  bool onIcon = false;
  // Walks up from the target and stops at the element; with no icon, the loop never runs.
  for (ElementHandle e(target); icon && e && !(e == element); e = e.Parent()) {
    if (e == icon) onIcon = true;
  }
  if (!onIcon) return true;
  const bool wasClosed = IsClose(element.Attribute("state").value_or(u""));
  element.SetAttribute("state", wasClosed ? u"open" : u"close");
  element.Update(false);
  return true;
}

}  // namespace kestrune::behaviors

/*
 * On a press, gives the element `popup-shown` and updates it, shows its first popup below it,
 * clears the popup's focus state, then removes the attribute. Every press is swallowed, whether or
 * not there is a popup.
 */
#include "behaviors/dropdown.h"

#include "engine/element_handle.h"

namespace kestrune::behaviors {

namespace ev = html::events;
using engine::ElementHandle;

namespace {
constexpr unsigned kBelowAnchor = 2;
}  // namespace

Dropdown::Dropdown() : NamedBehavior(ev::kHandleMouse, "dropdown") {}

bool Dropdown::OnMouse(HELEMENT he, HELEMENT, unsigned eventType, int, int, unsigned, unsigned) {
  if (eventType != ev::kMouseDown) return false;
  const ElementHandle element(he);
  const ElementHandle popup = element.SelectFirst(".popup,popup");
  if (popup) {
    element.SetAttribute("popup-shown", u"");
    element.Update(false);
    popup.ShowPopup(element, kBelowAnchor);
    popup.SetState(0, html::dom::kStateFocus, true);
    element.RemoveAttribute("popup-shown");
  }
  return true;
}

}  // namespace kestrune::behaviors

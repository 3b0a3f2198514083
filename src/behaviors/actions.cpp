/*
 * Handles button clicks whose `action` begins with "alert:" by showing the rest in a message box
 * when a desktop is set. Such a click counts as handled even with no desktop set; other clicks
 * pass on.
 */
#include "behaviors/actions.h"

#include "behaviors/behavior_desktop.h"
#include "engine/element_handle.h"

namespace kestrune::behaviors {

namespace ev = html::events;

Actions::Actions() : NamedBehavior(ev::kHandleBehaviorEvent, "actions") {}

bool Actions::OnEvent(HELEMENT, HELEMENT target, unsigned code, std::uintptr_t) {
  if (code != ev::kButtonClick) return false;
  const auto action = engine::ElementHandle(target).Attribute("action");
  constexpr std::u16string_view kAlert = u"alert:";
  if (!action || action->compare(0, kAlert.size(), kAlert) != 0) return false;
  if (platform::Desktop* desktop = BehaviorDesktop()) {
    desktop->ShowAlert(action->substr(kAlert.size()), u"alert!");
  }
  return true;
}

}  // namespace kestrune::behaviors

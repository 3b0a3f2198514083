#pragma once

#include "behaviors/named_behavior.h"
#include "engine/element_handle.h"

namespace kestrune::behaviors {

// "editable-select": a list whose items the user adds and edits. A "Modify" button (`action`
// "edit-list") opens editing and becomes "Save"; Enter or Down on the last item adds a new
// one, but never after a blank item; a blank item goes when it loses the focus. While editing,
// the focused item takes the characters typed, and Backspace.
class EditableSelect : public NamedBehavior {
 public:
  EditableSelect();
  bool OnEvent(HELEMENT element, HELEMENT target, unsigned code, std::uintptr_t reason) override;
  bool OnKey(HELEMENT element, HELEMENT target, unsigned eventType, unsigned keyCode,
             unsigned keys) override;
  bool OnFocus(HELEMENT element, HELEMENT target, unsigned eventType) override;

 private:
  static bool EditItem(const engine::ElementHandle& item, unsigned eventType, unsigned keyCode);
};

}  // namespace kestrune::behaviors

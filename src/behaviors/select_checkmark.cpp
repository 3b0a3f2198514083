/*
 * Keeps a tree of check marks consistent. On attach, Compute walks the tree bottom-up and writes
 * each group's check from its children. Later, Toggle flips one option or group, writes the same
 * value into everything inside a group, then repairs each options ancestor up to the behavior's
 * element. A main-button press on an item's check mark, or Space on the current item, starts a
 * toggle.
 */
#include "behaviors/select_checkmark.h"

#include "engine/element_handle.h"

namespace kestrune::behaviors {

namespace ev = html::events;
using engine::ElementHandle;

namespace {

enum Check { kOff = 0, kOn = 1, kMixed = 2 };

// Anything but "on" or "mixed", a missing attribute included, counts as off.
int StateOf(const ElementHandle& item) {
  const std::u16string check = item.Attribute("check").value_or(u"");
  if (check == u"on") return kOn;
  if (check == u"mixed") return kMixed;
  return kOff;
}

const char16_t* CheckText(int state) {
  return state == kOn ? u"on" : state == kMixed ? u"mixed" : u"off";
}

// Writes every item's state below the container and answers the container's.
int Compute(const ElementHandle& container) {
  // Only option and options children are counted; other children, such as a caption, don't affect
  // the result.
  int ons = 0, offs = 0, taken = 0;
  const unsigned count = container.ChildCount();
  for (unsigned i = 0; i < count; ++i) {
    const ElementHandle child = container.Child(i);
    const std::string type = child.Type();
    int state;
    if (type == "options") {
      state = Compute(child);
    } else if (type == "option") {
      state = StateOf(child);
    } else {
      continue;
    }
    child.SetAttribute("check", CheckText(state));
    ++taken;
    ons += state == kOn;
    offs += state == kOff;
  }
  // An empty group has taken 0 and reads off. One on and one off child give ons 1, offs 1, taken
  // 2, so neither test holds and the group is mixed.
  if (offs == taken) return kOff;
  if (ons == taken) return kOn;
  return kMixed;
}

void Toggle(const ElementHandle& root, const ElementHandle& item) {
  const std::string type = item.Type();
  if (type == "options") {
    // A mixed group is ticked whole, as a tri-state check box is.
    const char16_t* value = StateOf(item) == kOn ? u"off" : u"on";
    // Nested groups and their options take the same value as the group.
    for (const ElementHandle& inner : item.SelectAll("option,options")) {
      inner.SetAttribute("check", value);
    }
    item.SetAttribute("check", value);
    item.Update(false);
  } else if (type == "option") {
    item.SetAttribute("check", StateOf(item) == kOn ? u"off" : u"on");
    item.Update(false);
  } else {
    return;
  }
  // Climbs from the item's parent and stops before the root; ancestors that are not groups are
  // passed over.
  for (ElementHandle up = item.Parent(); up && !(up == root); up = up.Parent()) {
    if (up.Type() != "options") continue;
    const bool on = static_cast<bool>(up.SelectFirst("option[check='on'],options[check='on']"));
    const bool off = static_cast<bool>(up.SelectFirst("option[check='off'],options[check='off']"));
    const bool mixed = static_cast<bool>(up.SelectFirst("options[check='mixed']"));
    // A group is mixed when a sub-group below it is mixed or when it holds both on and off items;
    // one on option beside one off option gives mixed.
    const int state = (mixed || (on && off)) ? kMixed : on ? kOn : kOff;
    // The write and repaint are skipped only when the attribute exists with the same state; a
    // missing check reads as off, so it is still written.
    if (StateOf(up) == state && up.Attribute("check")) continue;
    up.SetAttribute("check", CheckText(state));
    up.Update(false);
  }
}

// The check mark is drawn in the item's left padding; the engine's icon flag says so too where
// it knows the icon.
bool OnCheckMark(const ElementHandle& target, const ev::MouseParams& params) {
  if (params.isOnIcon) return true;
  const auto padding = target.Location(ev::kViewRelative | ev::kPaddingBox);
  const auto content = target.Location(ev::kViewRelative | ev::kContentBox);
  // Without the engine's flag, the point must lie in the padding box and left of the content box.
  return padding && content && padding->Contains(params.posDocument) &&
         params.posDocument.x < content->left;
}

}  // namespace

SelectCheckmark::SelectCheckmark()
    : NamedBehavior(ev::kHandleMouse | ev::kHandleKey | ev::kHandleFocus, "select-checkmark") {}

// Group checks given in the markup are replaced by those computed from their options; option
// values other than "on" and "mixed" become "off".
void SelectCheckmark::Attached(HELEMENT he) {
  const ElementHandle element(he);
  Compute(element);
  element.Update(false);
}

bool SelectCheckmark::HandleMouse(HELEMENT he, ev::MouseParams& params) {
  // Only a press with the main button held is used.
  if (params.cmd != ev::kMouseDown || !(params.buttonState & ev::kMainMouseButton)) return false;
  const ElementHandle target(params.target);
  if (!target || !OnCheckMark(target, params)) return false;
  // A group is ticked through its caption, an item through itself.
  const std::string type = target.Type();
  if (type == "caption") {
    // The caption's parent is taken as the group; Toggle ignores it unless that parent is an
    // options element.
    Toggle(ElementHandle(he), target.Parent());
    return true;
  }
  if (type == "option") {
    Toggle(ElementHandle(he), target);
    return true;
  }
  return false;
}

bool SelectCheckmark::HandleKey(HELEMENT he, ev::KeyParams& params) {
  if (params.cmd != ev::kKeyDown || params.keyCode != ev::kVkSpace) return false;
  const ElementHandle element(he);
  // The key is answered true even when Toggle ignores the current element because it is neither
  // option nor options.
  const ElementHandle item = element.SelectFirst(":current");
  if (!item) return false;
  Toggle(element, item);
  return true;
}

}  // namespace kestrune::behaviors

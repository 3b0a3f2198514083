#include "behaviors/editable_select.h"

#include <string_view>

#include "behaviors/behavior_desktop.h"
#include "engine/element_handle.h"

namespace kestrune::behaviors {

namespace ev = html::events;
namespace dom = html::dom;
using engine::ElementHandle;

namespace {

constexpr unsigned kWarningBeep = 0x30;
constexpr std::string_view kAddNewItem =
    "<text><button action='add-new'>Add new item here...</button></text>";

bool IsBlank(const std::u16string& text) { return text.empty() || text == u" "; }

ElementHandle ListIn(const ElementHandle& element) {
  return element.SelectFirst("select,[type='select']");
}

ElementHandle NewItemAt(const ElementHandle& parent, unsigned index) {
  ElementHandle item = engine::CreateElement("option", u" ");
  parent.Insert(item, index);
  parent.Update(false);
  item.SetState(dom::kStateFocus, 0, true);
  return item;
}

}  // namespace

EditableSelect::EditableSelect()
    : NamedBehavior(ev::kHandleKey | ev::kHandleFocus | ev::kHandleBehaviorEvent,
                    "editable-select") {}

bool EditableSelect::OnEvent(HELEMENT he, HELEMENT target, unsigned code, std::uintptr_t) {
  if (code != ev::kButtonClick) return false;
  const ElementHandle button(target);
  const auto action = button.Attribute("action");
  const ElementHandle list = ListIn(ElementHandle(he));
  if (!action || !list) return false;
  if (*action == u"edit-list") {
    if (list.Attribute("editable")) return true;
    list.SetAttribute("editable", u"");
    button.SetText(u"Save");
    button.SetAttribute("action", u"save-list");
    list.SetHtml(kAddNewItem, html::kAppendAfterLast);
    list.Update(false);
    return true;
  }
  if (*action == u"save-list") {
    // A blank item the press on Save left in place (see OnFocus) is not saved.
    for (const ElementHandle& item : list.SelectAll("option")) {
      if (IsBlank(item.Text())) item.Delete();
    }
    list.RemoveAttribute("editable");
    button.SetText(u"Modify");
    button.SetAttribute("action", u"edit-list");
    // Only the add-new line goes, whatever else the page put at the end.
    const unsigned count = list.ChildCount();
    const ElementHandle last = count ? list.Child(count - 1) : ElementHandle();
    if (last && last.Type() == "text" && last.SelectFirst("[action='add-new']")) last.Delete();
    list.Update(false);
    return true;
  }
  if (*action == u"add-new") {
    const unsigned count = list.ChildCount();
    NewItemAt(list, count ? count - 1 : 0);
    return true;
  }
  return false;
}

// Typing edits the focused item in place while the list is being edited: a character replaces
// a blank item's placeholder space or goes at the end, Backspace takes the last one off (an
// emptied item keeps the space, so that it still shows and goes when it loses the focus).
bool EditableSelect::EditItem(const ElementHandle& item, unsigned eventType, unsigned keyCode) {
  const ElementHandle list = item.Parent();
  if (!list || !list.Attribute("editable")) return false;
  const std::u16string text = item.Text();
  if (eventType == ev::kKeyChar) {
    if (keyCode < 0x20 || keyCode == 0x7F || keyCode > 0xFFFF) return false;
    const char16_t unit = static_cast<char16_t>(keyCode);
    item.SetText(text == u" " ? std::u16string(1, unit) : text + unit);
  } else if (eventType == ev::kKeyDown && keyCode == ev::kVkBack) {
    if (IsBlank(text)) return true;
    // A character outside the basic plane goes whole.
    std::size_t cut = text.size() - 1;
    if (cut > 0 && text[cut] >= 0xDC00 && text[cut] <= 0xDFFF && text[cut - 1] >= 0xD800 &&
        text[cut - 1] <= 0xDBFF)
      --cut;
    item.SetText(cut == 0 ? std::u16string(u" ") : text.substr(0, cut));
  } else {
    return false;
  }
  list.Update(false);
  return true;
}

bool EditableSelect::OnKey(HELEMENT, HELEMENT target, unsigned eventType, unsigned keyCode,
                           unsigned keys) {
  const ElementHandle item(target);
  if (!item || item.Type() != "option") return false;
  if (!(keys & (ev::kControlKeyPressed | ev::kAltKeyPressed)) && EditItem(item, eventType, keyCode))
    return true;
  if (eventType != ev::kKeyDown) return false;
  const ElementHandle parent = item.Parent();
  const unsigned index = item.Index();
  if (keyCode == ev::kVkReturn || keyCode == ev::kVkDown) {
    const ElementHandle next =
        index + 1 < parent.ChildCount() ? parent.Child(index + 1) : ElementHandle();
    if (next && next.Type() == "option") {
      next.SetState(dom::kStateFocus, 0, true);
    } else if (!IsBlank(item.Text())) {
      NewItemAt(parent, index + 1);
    } else if (platform::Desktop* desktop = BehaviorDesktop()) {
      desktop->Beep(kWarningBeep);
    }
    return true;
  }
  if (keyCode == ev::kVkUp) {
    const ElementHandle previous = index > 0 ? parent.Child(index - 1) : ElementHandle();
    if (previous && previous.Type() == "option") previous.SetState(dom::kStateFocus, 0, true);
    return true;
  }
  return false;
}

bool EditableSelect::OnFocus(HELEMENT he, HELEMENT target, unsigned eventType) {
  if (eventType != (ev::kFocusLost | ev::kSinking)) return false;
  // The event names the element getting the focus; every other blank item of the list is the
  // one being left (or was left before), and goes.
  const ElementHandle list = ListIn(ElementHandle(he));
  if (!list) return false;
  // The press on Save: the blank item stays until Save removes it, so that the button does not
  // move up from under the pointer between the press and the release.
  const ElementHandle getting(target);
  if (getting && getting.Attribute("action") == u"save-list") return false;
  bool removed = false;
  for (const ElementHandle& item : list.SelectAll("option")) {
    if (item.Is(target) || !IsBlank(item.Text())) continue;
    item.Delete();
    removed = true;
  }
  if (removed) list.Update(false);
  return false;
}

}  // namespace kestrune::behaviors

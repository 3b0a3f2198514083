/*
 * Implements the select and menu controls over their `option` and `li` descendants. ItemsOf
 * collects the items afresh on each call, so a control's whole state lives in the items' current,
 * checked and disabled bits. Step picks the next enabled item for a navigation key. Choose for
 * selects and MakeCurrent for menus keep one item current and post a notification. A menu's click
 * also hides the popup holding it.
 */
#include <vector>

#include "html/controls/kinds.h"
#include "html/dom/states.h"

namespace kestrune::html::controls {
namespace {

using namespace events;

// Elements of `tag` inside `scope` in document order, skipping what nested elements of tag
// `nested` hold (a submenu's items belong to the submenu).
std::vector<Element*> ItemsOf(Element& scope, dom::Atom tag, dom::Atom nested) {
  std::vector<Element*> items;
  std::vector<Element*> pending;
  // Children are pushed in reverse, so popping visits them first to last, in document order.
  for (std::size_t i = scope.elementCount(); i > 0; --i) pending.push_back(scope.ElementAt(i - 1));
  while (!pending.empty()) {
    Element* e = pending.back();
    pending.pop_back();
    // A nested element is skipped together with everything under it.
    if (e->tag() == nested) continue;
    if (e->tag() == tag) items.push_back(e);
    for (std::size_t i = e->elementCount(); i > 0; --i) pending.push_back(e->ElementAt(i - 1));
  }
  return items;
}

Element* ItemAt(Element& scope, Element* target, dom::Atom tag) {
  // Nearest element of `tag` from the target upward, stopping before `scope`.
  for (Element* e = target; e && e != &scope; e = e->parent()) {
    if (e->tag() == tag) return e;
  }
  return nullptr;
}

Element* CurrentOf(const std::vector<Element*>& items) {
  for (Element* item : items) {
    // The first item with the current bit, or null when none has it.
    if (item->state() & dom::kStateCurrent) return item;
  }
  return nullptr;
}

// Moves within `items` by key; none when the key is not a move.
Element* Step(const std::vector<Element*>& items, Element* current, unsigned key) {
  std::vector<Element*> usable;
  for (Element* item : items) {
    // Disabled items are never stepped onto.
    if (!(item->state() & dom::kStateDisabled)) usable.push_back(item);
  }
  if (usable.empty()) return nullptr;
  // `at` stays at size() when `current` is null or not among the enabled items.
  std::size_t at = usable.size();
  for (std::size_t i = 0; i < usable.size(); ++i) {
    if (usable[i] == current) at = i;
  }
  switch (key) {
    case kVkHome:
    case kVkPrior:
      return usable.front();
    case kVkEnd:
    case kVkNext:
      return usable.back();
    case kVkUp:
      // With nothing current, Up takes the last item and Down the first. There is no wrap: on the
      // last of 3 items, Down gives min(3, 2), the same item.
      return at == usable.size() ? usable.back() : usable[at > 0 ? at - 1 : 0];
    case kVkDown:
      return at == usable.size() ? usable.front() : usable[std::min(at + 1, usable.size() - 1)];
    default:
      return nullptr;
  }
}

// A list of options with one chosen (the current one, also checked); with `multiple`, Control
// toggles further options.
class Select final : public Control {
 public:
  using Control::Control;
  unsigned Type(const Element& element) const override {
    return element.HasAttr(dom::kAtomMultiple) ? kCtlSelectMultiple : kCtlSelectSingle;
  }
  unsigned Subscription() const override {
    return kHandleMouse | kHandleKey | kHandleFocus | kHandleMethodCall;
  }

  void Attached(Element& element) override {
    const auto options = ItemsOf(element, dom::kAtomOption, dom::kAtomNone);
    // An option already current is kept; otherwise the first with `selected` becomes current and
    // checked, and with none nothing is chosen.
    if (CurrentOf(options)) return;
    for (Element* option : options) {
      if (option->HasAttr(dom::kAtomSelected)) {
        option->SetState(option->state() | dom::kStateCurrent | dom::kStateChecked);
        return;
      }
    }
  }

  ControlValue GetValue(const Element& element) const override {
    Element* current =
        CurrentOf(ItemsOf(const_cast<Element&>(element), dom::kAtomOption, dom::kAtomNone));
    if (!current) return {};
    if (const std::u16string* value = current->Attr(dom::kAtomValue))
      return ControlValue::String(*value);
    // With no `value` attribute the option's inner text is its value.
    return ControlValue::String(dom::InnerText(*current));
  }

  bool SetValue(Element& element, const ControlValue& value) override {
    if (value.kind != ControlValue::Kind::kString) return false;
    for (Element* option : ItemsOf(element, dom::kAtomOption, dom::kAtomNone)) {
      const std::u16string* own = option->Attr(dom::kAtomValue);
      // The first option whose value matches is chosen, without a notification.
      if ((own ? *own : dom::InnerText(*option)) == value.string) {
        Choose(element, *option, false, nullptr);
        return true;
      }
    }
    return false;
  }

  bool OnMouse(Element& element, MouseParams& mouse) override {
    if ((mouse.cmd != kMouseDown && mouse.cmd != kMouseDClick) ||
        !(mouse.buttonState & kMainMouseButton))
      return false;
    if (IsDisabled(element)) return false;
    Element* option = ItemAt(element, mouse.target, dom::kAtomOption);
    // A press off any option, or on a disabled one, is consumed without change.
    if (!option || (option->state() & dom::kStateDisabled)) return true;
    if (Type(element) == kCtlSelectMultiple && (mouse.altState & kControlKeyPressed)) {
      // Ctrl-click in a multiple select toggles only the checked bit and leaves the current option
      // alone.
      option->SetState(option->state() ^ dom::kStateChecked);
      Post(element, kSelectSelectionChanged, *option, kByMouseClick);
      return true;
    }
    unsigned reason = kByMouseClick;
    Choose(element, *option, true, &reason);
    return true;
  }

  bool OnKey(Element& element, KeyParams& key) override {
    if (key.cmd != kKeyDown || IsDisabled(element)) return false;
    const auto options = ItemsOf(element, dom::kAtomOption, dom::kAtomNone);
    // Steps from the current option; keys that are not moves fall through.
    Element* next = Step(options, CurrentOf(options), key.keyCode);
    if (!next) return false;
    unsigned reason = kByKeyClick;
    Choose(element, *next, true, &reason);
    return true;
  }

 private:
  void Choose(Element& element, Element& option, bool notify, const unsigned* reason) {
    const auto options = ItemsOf(element, dom::kAtomOption, dom::kAtomNone);
    Element* old = CurrentOf(options);
    // Choosing the option that is already current and checked does nothing.
    if (old == &option && (option.state() & dom::kStateChecked)) return;
    for (Element* other : options) {
      if (other != &option)
        other->SetState(other->state() & ~(dom::kStateCurrent | dom::kStateChecked));
    }
    option.SetState(option.state() | dom::kStateCurrent | dom::kStateChecked);
    // A null reason posts as synthesized.
    if (notify) Post(element, kSelectSelectionChanged, option, reason ? *reason : kSynthesized);
  }
};

// A menu of `li` items: hovering or arrows make an item current, a click or Enter sends the
// menu item click to the item, then the popup holding the menu closes.
class Menu final : public Control {
 public:
  using Control::Control;
  unsigned Type(const Element&) const override { return kCtlMenu; }
  unsigned Subscription() const override { return kHandleMouse | kHandleKey | kHandleMethodCall; }

  bool OnMouse(Element& element, MouseParams& mouse) override {
    Element* item = ItemAt(element, mouse.target, dom::kAtomLi);
    if (!item) return false;
    // Hovering makes the item current but returns false, so the event still goes on.
    if (mouse.cmd == kMouseEnter || mouse.cmd == kMouseMove) {
      MakeCurrent(element, *item);
      return false;
    }
    // Press is consumed with no action; the item is clicked on release.
    if (mouse.cmd == kMouseDown) return true;
    if (mouse.cmd == kMouseUp) {
      Click(element, *item, kByMouseClick);
      return true;
    }
    return false;
  }

  bool OnKey(Element& element, KeyParams& key) override {
    if (key.cmd != kKeyDown) return false;
    const auto items = ItemsOf(element, dom::kAtomLi, dom::kAtomMenu);
    Element* current = CurrentOf(items);
    if (key.keyCode == kVkReturn) {
      if (current) Click(element, *current, kByKeyClick);
      // Enter is handled only when an item is current.
      return current != nullptr;
    }
    if (key.keyCode == kVkEscape) {
      // Escape hides the holding popup; the anchor it answers is not used.
      host().HidePopupHolding(element);
      return true;
    }
    Element* next = Step(items, current, key.keyCode);
    if (!next) return false;
    MakeCurrent(element, *next);
    return true;
  }

  bool OnMethod(Element& element, MethodParams& method) override {
    if (method.methodId != kDoClick) return false;
    const auto items = ItemsOf(element, dom::kAtomLi, dom::kAtomMenu);
    if (Element* current = CurrentOf(items)) Click(element, *current, kSynthesized);
    // The method counts as handled even when no item is current.
    return true;
  }

 private:
  void MakeCurrent(Element& element, Element& item) {
    // Re-hovering the current item posts nothing.
    if (item.state() & dom::kStateCurrent) return;
    for (Element* other : ItemsOf(element, dom::kAtomLi, dom::kAtomMenu)) {
      other->SetState(other->state() & ~dom::kStateCurrent);
    }
    item.SetState(item.state() | dom::kStateCurrent);
    Post(item, kMenuItemActive, element, kByMouseClick);
  }

  void Click(Element& element, Element& item, unsigned reason) {
    if (item.state() & dom::kStateDisabled) return;
    // The popup is hidden before the click is posted. Its anchor, when the menu was in a popup,
    // becomes the event's source; otherwise the menu is.
    Element* owner = host().HidePopupHolding(element);
    Post(item, kMenuItemClick, owner ? *owner : element, reason);
  }
};

}  // namespace

std::unique_ptr<Control> MakeSelect(ControlHost& host) { return std::make_unique<Select>(host); }
std::unique_ptr<Control> MakeMenu(ControlHost& host) { return std::make_unique<Menu>(host); }

}  // namespace kestrune::html::controls

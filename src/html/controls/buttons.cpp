/*
 * Implements the press-driven controls: button, check box, radio button and hyperlink.
 * PressControl turns a mouse press and release on the element, Enter or Space, or the click method
 * into a call to the subclass's Click with a reason. Each Click changes the element's state bits
 * and posts its own event through the host. Check boxes and radios take their initial state from
 * the `checked` attribute and report it as a boolean value. Radio clears the other radios of the
 * same name in its form, or in the whole tree when there is no form.
 */
#include <vector>

#include "base/text.h"
#include "html/controls/kinds.h"
#include "html/dom/states.h"

namespace kestrune::html::controls {
namespace {

using namespace events;

// Press inside, release inside: a click. Space and Enter click too, and so does method 0.
class PressControl : public Control {
 public:
  using Control::Control;

  bool OnMouse(Element& element, MouseParams& mouse) override {
    // Mouse-up passes whatever the button state, so a release can finish a press.
    if (!(mouse.buttonState & kMainMouseButton) && mouse.cmd != kMouseUp) return false;
    if (mouse.cmd == kMouseDown || mouse.cmd == kMouseDClick) {
      if (IsDisabled(element)) return false;
      // A press on an enabled element arms the click and posts the press event.
      pressed_ = true;
      Post(element, kButtonPress, element, kByMouseClick);
      return true;
    }
    if (mouse.cmd == kMouseUp && pressed_) {
      // Any release after a press disarms it; it clicks only when the release lands inside the
      // element and it is still enabled.
      pressed_ = false;
      if (Inside(element, mouse.target) && !IsDisabled(element)) Click(element, kByMouseClick);
      return true;
    }
    return false;
  }

  bool OnKey(Element& element, KeyParams& key) override {
    // Any modifier state blocks key clicks.
    if (IsDisabled(element) || key.altState != 0) return false;
    // Enter clicks on key down, Space on key up.
    if ((key.cmd == kKeyDown && key.keyCode == kVkReturn) ||
        (key.cmd == kKeyUp && key.keyCode == kVkSpace)) {
      Click(element, kByKeyClick);
      return true;
    }
    return false;
  }

  bool OnMethod(Element& element, MethodParams& method) override {
    // Only the click method is handled, and not while the element is disabled.
    if (method.methodId != kDoClick || IsDisabled(element)) return false;
    Click(element, kSynthesized);
    return true;
  }

  unsigned Subscription() const override {
    return kHandleMouse | kHandleKey | kHandleFocus | kHandleMethodCall;
  }

 protected:
  virtual void Click(Element& element, unsigned reason) = 0;

 private:
  bool pressed_ = false;
};

class Button final : public PressControl {
 public:
  using PressControl::PressControl;
  unsigned Type(const Element&) const override { return kCtlButton; }

 protected:
  void Click(Element& element, unsigned reason) override {
    Post(element, kButtonClick, element, reason);
  }
};

// Check boxes and radio buttons: checked from the `checked` attribute, their value is the state.
class Toggle : public PressControl {
 public:
  using PressControl::PressControl;
  void Attached(Element& element) override {
    // Only sets the checked bit; an element without the attribute keeps its state.
    if (element.HasAttr(dom::kAtomChecked)) element.SetState(element.state() | dom::kStateChecked);
  }
  ControlValue GetValue(const Element& element) const override {
    return ControlValue::Bool((element.state() & dom::kStateChecked) != 0);
  }
};

class CheckBox final : public Toggle {
 public:
  using Toggle::Toggle;
  unsigned Type(const Element&) const override { return kCtlCheckbox; }
  bool SetValue(Element& element, const ControlValue& value) override {
    if (value.kind != ControlValue::Kind::kBool) return false;
    element.SetState(value.boolean ? element.state() | dom::kStateChecked
                                   : element.state() & ~dom::kStateChecked);
    return true;
  }

 protected:
  void Click(Element& element, unsigned reason) override {
    // Flips the checked bit, then reports the change.
    element.SetState(element.state() ^ dom::kStateChecked);
    Post(element, kButtonStateChanged, element, reason);
  }
};

// Radio buttons of one name form a group within the nearest form (or the whole document).
class Radio final : public Toggle {
 public:
  using Toggle::Toggle;
  unsigned Type(const Element&) const override { return kCtlRadio; }
  bool SetValue(Element& element, const ControlValue& value) override {
    if (value.kind != ControlValue::Kind::kBool) return false;
    if (value.boolean)
      Check(element);
    else
      element.SetState(element.state() & ~dom::kStateChecked);
    return true;
  }

 protected:
  void Click(Element& element, unsigned reason) override {
    // Clicking an already checked radio does nothing, so a click never unchecks one.
    if (element.state() & dom::kStateChecked) return;
    Check(element);
    Post(element, kButtonStateChanged, element, reason);
  }

 private:
  static void Check(Element& element) {
    const std::u16string* name = element.Attr(dom::kAtomName);
    Element* scope = &element;
    while (scope->parent() && scope->tag() != dom::kAtomForm) scope = scope->parent();
    // An unnamed radio affects no other element; it is only checked itself.
    if (name != nullptr) {
      std::vector<Element*> pending{scope};
      while (!pending.empty()) {
        Element* e = pending.back();
        pending.pop_back();
        // Walks the scope's whole subtree with an explicit stack.
        for (std::size_t i = 0; i < e->elementCount(); ++i) pending.push_back(e->ElementAt(i));
        const std::u16string* other = e->Attr(dom::kAtomName);
        // Only elements whose control reports the radio type are cleared.
        if (e != &element && other && *other == *name && ControlOf(*e) &&
            ControlOf(*e)->Type(*e) == kCtlRadio) {
          e->SetState(e->state() & ~dom::kStateChecked);
        }
      }
    }
    // The element's own check is set last, after the others are cleared.
    element.SetState(element.state() | dom::kStateChecked);
  }
};

class Hyperlink final : public PressControl {
 public:
  using PressControl::PressControl;
  unsigned Type(const Element&) const override { return kCtlHyperlink; }
  void Attached(Element& element) override { element.SetState(element.state() | dom::kStateLink); }

 protected:
  void Click(Element& element, unsigned reason) override {
    element.SetState(element.state() | dom::kStateVisited);
    // Mouse clicks post 0 as the reason; key and synthesized clicks post 1.
    Post(element, kHyperlinkClick, element, reason == kByMouseClick ? 0 : 1);
  }
};

}  // namespace

std::unique_ptr<Control> MakeButton(ControlHost& host) { return std::make_unique<Button>(host); }
std::unique_ptr<Control> MakeCheckBox(ControlHost& host) {
  return std::make_unique<CheckBox>(host);
}
std::unique_ptr<Control> MakeRadio(ControlHost& host) { return std::make_unique<Radio>(host); }
std::unique_ptr<Control> MakeHyperlink(ControlHost& host) {
  return std::make_unique<Hyperlink>(host);
}

}  // namespace kestrune::html::controls

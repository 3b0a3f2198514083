/*
 * Implements single-line, password and multi-line text inputs whose value is the element's own
 * text; SetText rewrites it as at most one child text node. caret_ and anchor_ are UTF-16 indices
 * into that text, and the selection runs between them in either order. Typing, deleting, pasting
 * and the replace-selection method all go through Replace, which filters and limits the input,
 * writes the text back with SetText and posts a value-changed event. SetText alone, as used by
 * SetValue and the set-text method, posts nothing.
 */
#include "html/controls/text_edit.h"

#include <algorithm>

#include "base/text.h"
#include "html/controls/kinds.h"
#include "html/dom/states.h"

namespace kestrune::html::controls {

using namespace events;

unsigned TextEdit::Type(const Element& element) const {
  // A textarea tag wins over any type attribute. type=password in any ASCII case gives a password
  // field; anything else gives a single-line edit.
  if (element.tag() == dom::kAtomTextarea) return kCtlTextarea;
  const std::u16string* type = element.Attr(dom::kAtomType);
  if (type && base::EqualsIgnoringAsciiCase(*type, u"password")) return kCtlPassword;
  return kCtlEdit;
}

ControlValue TextEdit::GetValue(const Element& element) const {
  return ControlValue::String(Text(element));
}

bool TextEdit::SetValue(Element& element, const ControlValue& value) {
  if (value.kind != ControlValue::Kind::kString) return false;
  SetText(element, value.string);
  return true;
}

void TextEdit::Attached(Element& element) {
  const std::u16string* value = element.Attr(dom::kAtomValue);
  // The value attribute seeds the text only when the element has no children and the attribute is
  // not empty. The caret then sits at the end with nothing selected.
  if (element.nodes().empty() && value && !value->empty()) SetText(element, *value);
  caret_ = anchor_ = Text(element).size();
}

// The text is recomputed from the DOM on each call, so callers that need it repeatedly keep a
// copy.
std::u16string TextEdit::Text(const Element& element) { return dom::InnerText(element); }

void TextEdit::SetText(Element& element, std::u16string text) {
  element.RemoveAllChildren();
  // The size is taken before the text is moved into the node. Clamping keeps caret and anchor
  // inside the new text: a caret at 8 becomes 5 when the text shrinks to 5.
  const std::size_t size = text.size();
  if (!text.empty()) element.AppendChild(dom::Text::Create(std::move(text)));
  caret_ = std::min(caret_, size);
  anchor_ = std::min(anchor_, size);
}

bool TextEdit::Editable(const Element& element) const {
  // A disabled element, a readonly attribute or the read-only state each block edits.
  return !IsDisabled(element) && !element.HasAttr(dom::kAtomReadonly) &&
         !(element.state() & dom::kStateReadOnly);
}

bool TextEdit::Replace(Element& element, std::u16string_view with) {
  std::u16string text = Text(element);
  // Clamping keeps the replace within the text even if the stored positions run past it.
  const std::size_t from = std::min(selectionStart(), text.size());
  const std::size_t to = std::min(selectionEnd(), text.size());
  std::u16string insert(with);
  // Single-line kinds drop line feeds from the insert, pasted ones included.
  if (Type(element) != kCtlTextarea)
    insert.erase(std::remove(insert.begin(), insert.end(), u'\n'), insert.end());
  if (const std::u16string* max = element.Attr(dom::kAtomMaxlength)) {
    if (auto limit = base::ParseDecimalU32(*max)) {
      // Room is the limit minus what stays once the selection is removed. With maxlength 10 and
      // text of 8 with 3 selected, 5 stay, so at most 5 units go in. A limit at or below what
      // stays allows none, and an unparsable maxlength is ignored.
      const std::size_t room =
          *limit > text.size() - (to - from) ? *limit - (text.size() - (to - from)) : 0;
      if (insert.size() > room) insert.resize(room);
    }
  }
  // Nothing selected and nothing to insert is not a change, so no event is posted.
  if (from == to && insert.empty()) return false;
  text.replace(from, to - from, insert);
  // The caret goes after the inserted text with the selection collapsed. It is set before SetText
  // so that SetText's clamp sees the final positions.
  caret_ = anchor_ = from + insert.size();
  SetText(element, std::move(text));
  // Posted for every accepted edit, whether it comes from keys, paste or a method call.
  Post(element, kEditValueChanged, element, kByKeyClick);
  return true;
}

void TextEdit::MoveCaret(std::size_t to, bool extend) {
  caret_ = to;
  // Keeping the anchor while extending makes the selection run from the anchor to the new caret.
  if (!extend) anchor_ = to;
}

bool TextEdit::OnMouse(Element& element, MouseParams& mouse) {
  // A press puts the caret at the character under the pointer (Shift extends the selection);
  // moving with the button held selects.
  const bool main = (mouse.buttonState & kMainMouseButton) != 0;
  if ((mouse.cmd == kMouseDown && main) || (mouse.cmd == kMouseMove && main && selecting_)) {
    const std::size_t size = Text(element).size();
    // A point with no character maps to the end of the text, and the result never goes past it.
    const std::size_t at =
        std::min(host().geometry().CharacterAt(element, mouse.posDocument).value_or(size), size);
    // A press without Shift collapses the selection; a drag always extends it.
    MoveCaret(at, mouse.cmd == kMouseMove || (mouse.altState & kShiftKeyPressed));
    selecting_ = true;
    element.MarkPaintDirty();
    return true;
  }
  // Any release ends a drag but is left unhandled for other handlers.
  if (mouse.cmd == kMouseUp) selecting_ = false;
  return false;
}

bool TextEdit::OnKey(Element& element, KeyParams& key) {
  // A disabled edit ignores every key, before anything is marked for repaint.
  if (IsDisabled(element)) return false;
  const bool shift = key.altState & kShiftKeyPressed;
  const bool control = key.altState & kControlKeyPressed;
  const std::size_t size = Text(element).size();
  element.MarkPaintDirty();  // the caret or the selection may move
  if (key.cmd == kKeyChar) {
    // Ctrl and Alt chords are left for shortcuts and other handlers.
    if (control || (key.altState & kAltKeyPressed)) return false;
    char16_t c = static_cast<char16_t>(key.keyCode);
    // keyCode is taken as one UTF-16 unit. Enter becomes a line feed in a textarea and is refused
    // elsewhere; other control characters and DEL are also refused.
    if (c == u'\r') {
      if (Type(element) != kCtlTextarea) return false;
      c = u'\n';
    } else if (c < 0x20 || c == 0x7F) {
      return false;
    }
    // A printable character is consumed even when the field is not editable.
    if (Editable(element)) Replace(element, std::u16string_view(&c, 1));
    return true;
  }
  if (key.cmd != kKeyDown) return false;
  switch (key.keyCode) {
    case kVkLeft:
      // Without Shift, an existing selection collapses to its start instead of the caret moving.
      if (!shift && selectionStart() != selectionEnd())
        MoveCaret(selectionStart(), false);
      else
        MoveCaret(caret_ > 0 ? caret_ - 1 : 0, shift);
      return true;
    case kVkRight:
      if (!shift && selectionStart() != selectionEnd())
        MoveCaret(selectionEnd(), false);
      else
        MoveCaret(std::min(caret_ + 1, size), shift);
      return true;
    case kVkHome:
      // Home and End go to the ends of the whole text, in a textarea too.
      MoveCaret(0, shift);
      return true;
    case kVkEnd:
      MoveCaret(size, shift);
      return true;
    case kVkBack:
      if (!Editable(element)) return true;
      // With no selection, the unit before the caret is selected so that Replace deletes it. At 0
      // nothing gets selected, and Replace changes nothing.
      if (selectionStart() == selectionEnd() && caret_ > 0) anchor_ = caret_ - 1;
      Replace(element, u"");
      return true;
    case kVkDelete:
      if (!Editable(element)) return true;
      // Delete does the same with the unit after the caret, stopping at the end.
      if (selectionStart() == selectionEnd() && caret_ < size) anchor_ = caret_ + 1;
      Replace(element, u"");
      return true;
    default:
      break;
  }
  // From here on, only Ctrl shortcuts are handled.
  if (!control) return false;
  const std::u16string text = Text(element);
  switch (key.keyCode) {
    case 'A':
      anchor_ = 0;
      caret_ = size;
      return true;
    case 'C':
    case 'X':
      // A password field never copies, yet both keys are still consumed.
      if (selectionStart() != selectionEnd() && Type(element) != kCtlPassword) {
        host().SetClipboardText(text.substr(selectionStart(), selectionEnd() - selectionStart()));
        if (key.keyCode == 'X' && Editable(element)) Replace(element, u"");
      }
      return true;
    case 'V':
      // Pasting goes through Replace, so line-feed filtering and maxlength apply.
      if (Editable(element)) Replace(element, host().ClipboardText());
      return true;
    default:
      return false;
  }
}

bool TextEdit::OnMethod(Element& element, MethodParams& method) {
  switch (method.methodId) {
    case kGetTextValue: {
      auto& params = static_cast<TextValueParams&>(method);
      // The text is kept in returned_ so that the pointer handed back stays valid until the next
      // get-text call or the control's destruction.
      returned_ = Text(element);
      params.text = returned_.c_str();
      params.length = static_cast<unsigned>(returned_.size());
      return true;
    }
    case kSetTextValue: {
      auto& params = static_cast<TextValueParams&>(method);
      // A null text clears the field, and this path posts no change event.
      SetText(element, params.text ? std::u16string(params.text, params.length) : std::u16string());
      return true;
    }
    case kTextEditGetSelection: {
      auto& params = static_cast<TextSelectionParams&>(method);
      // Start is never above end, whichever way the selection was made.
      params.selectionStart = static_cast<unsigned>(selectionStart());
      params.selectionEnd = static_cast<unsigned>(selectionEnd());
      return true;
    }
    case kTextEditSetSelection: {
      auto& params = static_cast<TextSelectionParams&>(method);
      const std::size_t size = Text(element).size();
      // Start becomes the anchor and end becomes the caret, each clamped. A start above the end
      // leaves the caret before the anchor, which selectionStart and selectionEnd still report in
      // order.
      anchor_ = std::min<std::size_t>(params.selectionStart, size);
      caret_ = std::min<std::size_t>(params.selectionEnd, size);
      return true;
    }
    case kTextEditReplaceSelection: {
      auto& params = static_cast<TextValueParams&>(method);
      // A null text deletes the selection.
      Replace(element, params.text ? std::u16string_view(params.text, params.length)
                                   : std::u16string_view());
      return true;
    }
    case kDoClick:
      // Clicks are consumed with no action.
      return true;
    default:
      return false;
  }
}

std::unique_ptr<Control> MakeTextEdit(ControlHost& host) {
  return std::make_unique<TextEdit>(host);
}

}  // namespace kestrune::html::controls

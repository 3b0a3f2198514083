/*
 * Moves the values of a form's named controls between the engine's controls and a map of
 * ControlValue entries, and turns those values into request text. Controls are told apart by the
 * engine's control type. Check boxes and radio buttons that share a name are treated as one group,
 * found across the whole form, so one map entry covers the group. CollectFormValues reads through
 * ReadControlValue, WriteControlValue writes the same encodings back, and FormValueText gives the
 * text each value is sent as.
 */
#include "behaviors/form_values.h"

#include <cstdio>

#include "base/utf.h"
#include "engine/element_ops.h"

namespace kestrune::behaviors {

using engine::ElementHandle;
using Kind = FormValue::Kind;

namespace {

// The engine's control types (HTMLayoutControlGetType).
namespace ctl = html::controls;

constexpr unsigned kChecked = html::dom::kStateChecked;

// Each byte becomes one UTF-16 unit, which keeps the ASCII text that snprintf produces.
std::u16string Widen(const char* text) {
  std::u16string wide;
  for (; *text; ++text) wide.push_back(static_cast<unsigned char>(*text));
  return wide;
}

unsigned ControlType(const ElementHandle& element) {
  // Starts as kCtlNo, so kCtlNo is the result whenever the engine call writes no type.
  unsigned type = ctl::kCtlNo;
  html::HTMLayoutControlGetType(element.get(), &type);
  return type;
}

bool IsHidden(const ElementHandle& element) {
  return element.Type() == "input" && element.Attribute("type").value_or(u"") == u"hidden";
}

// The boxes of one group, looked for in the whole form: boxes of a name are one group even
// when each sits in its own label.
std::vector<ElementHandle> Group(const ElementHandle& form, const char* type,
                                 const ElementHandle& control) {
  const std::u16string name = control.Attribute("name").value_or(u"");
  return engine::SelectAll(form, "[type='%s'][name='%S']", {std::string_view(type), name});
}

}  // namespace

// For example, Int 42 gives "42", Real 1.5 gives "1.500000", and an array of true and 3 gives
// "true,3"; nested arrays are joined the same way.
std::u16string FormValueText(const FormValue& value) {
  char buffer[64];
  switch (value.kind) {
    case Kind::kUndefined:
      return u"{undefined}";
    case Kind::kBool:
      return value.boolean ? u"true" : u"false";
    case Kind::kInt:
      std::snprintf(buffer, sizeof buffer, "%d", value.integer);
      return Widen(buffer);
    case Kind::kReal:
      std::snprintf(buffer, sizeof buffer, "%f", value.real);
      return Widen(buffer);
    case Kind::kString:
      return value.string;
    case Kind::kArray: {
      std::u16string joined;
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (i) joined += u',';
        joined += FormValueText(value.items[i]);
      }
      return joined;
    }
  }
  return {};
}

FormValue ReadControlValue(const ElementHandle& form, const ElementHandle& control) {
  // Checked before the control type because CollectFormValues also accepts hidden inputs that have
  // no control type.
  if (IsHidden(control)) return FormValue::String(control.Attribute("value").value_or(u""));
  switch (ControlType(control)) {
    case ctl::kCtlUnknown:
      return {};
    case ctl::kCtlCheckbox: {
      const auto boxes = Group(form, "checkbox", control);
      // Box i sets bit i, and boxes past the 32nd are not recorded: with three boxes, ticking the
      // first and third gives 5.
      if (boxes.size() <= 1) return FormValue::Bool(control.HasState(html::dom::kStateChecked));
      unsigned bits = 0;
      for (std::size_t i = 0; i < boxes.size() && i < 32; ++i) {
        if (boxes[i].HasState(html::dom::kStateChecked)) bits |= 1u << i;
      }
      return FormValue::Int(static_cast<int>(bits));
    }
    case ctl::kCtlRadio: {
      const auto radios = Group(form, "radio", control);
      for (std::size_t i = 0; i < radios.size(); ++i) {
        if (radios[i].HasState(html::dom::kStateChecked))
          return FormValue::Int(static_cast<int>(i));
      }
      // When no radio in the group is checked, the result is the default-constructed value.
      return {};
    }
    case ctl::kCtlHtmlarea:
      return FormValue::String(base::DecodeUtf8(control.Html(false)));
    default: {
      FormValue value;
      html::HTMLayoutControlGetValue(control.get(), &value);
      return value;
    }
  }
}

bool CollectFormValues(const ElementHandle& form, FormValues& values) {
  bool stored = false;
  for (const ElementHandle& control : form.SelectAll("[name]")) {
    const std::u16string name = control.Attribute("name").value_or(u"");
    // The first element with a given name wins, and a name already in `values` when the call
    // starts is kept as it is.
    if (values.count(name)) continue;
    // Such an element is skipped without claiming its name, so a later control with the same name
    // can still supply the value.
    if (ControlType(control) == ctl::kCtlNo && !IsHidden(control)) continue;
    values[name] = ReadControlValue(form, control);
    stored = true;
  }
  // True only when this call added at least one entry.
  return stored;
}

void WriteControlValue(const ElementHandle& form, const ElementHandle& control,
                       const FormValue& value) {
  const unsigned type = ControlType(control);
  switch (type) {
    case ctl::kCtlCheckbox: {
      const auto boxes = Group(form, "checkbox", control);
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        // A Bool sets every box alike. Otherwise box i takes bit i of the integer, and boxes past
        // the 32nd are cleared: the value 5 ticks the first and third boxes.
        const bool checked = value.kind == Kind::kBool
                                 ? value.boolean
                                 : i < 32 && (static_cast<unsigned>(value.integer) >> i & 1);
        boxes[i].SetState(checked ? kChecked : 0u, checked ? 0u : kChecked, true);
      }
      return;
    }
    case ctl::kCtlRadio: {
      const auto radios = Group(form, "radio", control);
      for (std::size_t i = 0; i < radios.size(); ++i) {
        // Only the radio at the stored index is checked; a value that is not an Int clears the
        // whole group.
        const bool checked = value.kind == Kind::kInt && static_cast<int>(i) == value.integer;
        radios[i].SetState(checked ? kChecked : 0u, checked ? 0u : kChecked, true);
      }
      return;
    }
    case ctl::kCtlHtmlarea:
      // What was read as markup goes back as markup; escaping it would turn it into its text.
      control.SetHtml(base::EncodeUtf8(value.string), html::kReplaceContent);
      control.Update(true);
      return;
    case ctl::kCtlEdit:
    case ctl::kCtlNumeric:
    case ctl::kCtlSelectMultiple:
    case ctl::kCtlSelectSingle:
    case ctl::kCtlTextarea:
    case ctl::kCtlPassword:
    case ctl::kCtlProgress:
    case ctl::kCtlSlider:
    case ctl::kCtlDecimal:
    case ctl::kCtlCurrency:
    case ctl::kCtlScrollbar:
    case ctl::kCtlDate:
    case ctl::kCtlTime:
      html::HTMLayoutControlSetValue(control.get(), value);
      return;
    // Other control types, including unknown ones, are left unchanged.
    default:
      return;
  }
}

}  // namespace kestrune::behaviors

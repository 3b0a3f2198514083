#pragma once

#include <map>
#include <string>

#include "engine/element_handle.h"

namespace kestrune::behaviors {

using FormValue = html::ControlValue;
// Values by control name, in name order.
using FormValues = std::map<std::u16string, FormValue>;

// The text a value is sent as: "{undefined}", "true"/"false", "%d", "%f", the string, or an
// array's texts joined by ",".
std::u16string FormValueText(const FormValue& value);

// The value of one named control of the form: a hidden input's `value`, a check box group's
// tick (one box: a boolean; several: a bit per box), a radio group's checked index, an HTML
// area's inner HTML, or the control's own value.
FormValue ReadControlValue(const engine::ElementHandle& form, const engine::ElementHandle& control);
// Every named control's value, the first element of a name speaking for it; false when none.
bool CollectFormValues(const engine::ElementHandle& form, FormValues& values);
// Puts a stored value back into the control, as its type takes it.
void WriteControlValue(const engine::ElementHandle& form, const engine::ElementHandle& control,
                       const FormValue& value);

}  // namespace kestrune::behaviors

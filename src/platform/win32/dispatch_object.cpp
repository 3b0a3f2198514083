/*
 * Builds one VARIANT argument, invokes a member by name on an IDispatch, and reads the answer back
 * as an object, integer, boolean or string. Names are resolved to DISPIDs through GetIDsOfNames
 * and cached per object. Every getter goes through Invoke and then narrows the answer by its
 * VARIANT type, so any failure or unexpected type ends as an empty optional.
 */
#include "platform/win32/dispatch_object.h"

namespace kestrune::platform {

// The raw VARIANT is copied and the source reset to empty, so only this object clears the string
// or object it holds.
Variant::Variant(Variant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }

std::optional<Variant> Variant::String(std::u16string_view text) {
  Variant variant;
  const BSTR string = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                        static_cast<UINT>(text.size()));
  // An allocation failure yields no Variant rather than a null BSTR argument.
  if (string == nullptr) return std::nullopt;
  variant.value_.vt = VT_BSTR;
  variant.value_.bstrVal = string;
  return variant;
}

Variant Variant::Int32(std::int32_t number) {
  Variant variant;
  variant.value_.vt = VT_I4;
  variant.value_.lVal = number;
  return variant;
}

// Clearing first frees any earlier value before Invoke overwrites it.
VARIANT* Variant::Put() {
  VariantClear(&value_);
  return &value_;
}

std::optional<DISPID> DispatchObject::Resolve(const wchar_t* member) {
  // The transparent comparator lets the cache be searched with a view, without building a wstring.
  const auto known = ids_.find(std::wstring_view(member));
  if (known != ids_.end()) return known->second;
  DISPID id = DISPID_UNKNOWN;
  // GetIDsOfNames takes a non-const name array but only reads the name.
  LPOLESTR name = const_cast<LPOLESTR>(member);
  if (FAILED(object_->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id)))
    return std::nullopt;
  // Only successful lookups are cached, so an unknown name is asked again on every call.
  ids_.emplace(member, id);
  return id;
}

std::optional<Variant> DispatchObject::Invoke(const wchar_t* member, WORD flags,
                                              Variant* argument) {
  if (!object_) return std::nullopt;
  const std::optional<DISPID> id = Resolve(member);
  if (!id) return std::nullopt;
  // At most one positional argument and no named ones; with no argument the array pointer is null
  // and the count 0.
  DISPPARAMS parameters{argument != nullptr ? argument->get() : nullptr, nullptr,
                        argument != nullptr ? 1u : 0u, 0};
  Variant answer;
  EXCEPINFO exception{};
  UINT wrongArgument = 0;
  const HRESULT result = object_->Invoke(*id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                                         answer.Put(), &exception, &wrongArgument);
  // A failing object may describe its fault in strings that are the caller's to free.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  // The EXCEPINFO strings have already been freed, so leaving on failure loses nothing.
  if (FAILED(result)) return std::nullopt;
  return answer;
}

std::optional<DispatchObject> DispatchObject::ObjectFrom(const std::optional<Variant>& answer) {
  if (!answer) return std::nullopt;
  const VARIANT& value = answer->value();
  // Share adds a reference of its own because the answer Variant still releases its reference when
  // destroyed.
  if (value.vt == VT_DISPATCH && value.pdispVal != nullptr)
    return DispatchObject(ComRef<IDispatch>::Share(value.pdispVal));
  if (value.vt == VT_UNKNOWN && value.punkVal != nullptr) {
    ComRef<IDispatch> object;
    // QueryInterface hands out an owned reference, which Put lets the ComRef take over.
    if (SUCCEEDED(
            value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object.Put()))) &&
        object)
      return DispatchObject(std::move(object));
  }
  return std::nullopt;
}

std::optional<DispatchObject> DispatchObject::GetObject(const wchar_t* member) {
  return ObjectFrom(Invoke(member, DISPATCH_PROPERTYGET, nullptr));
}

std::optional<DispatchObject> DispatchObject::GetObject(const wchar_t* member, std::int32_t index) {
  Variant argument = Variant::Int32(index);
  return ObjectFrom(Invoke(member, DISPATCH_PROPERTYGET, &argument));
}

std::optional<std::int32_t> DispatchObject::GetInt32(const wchar_t* member) {
  const std::optional<Variant> answer = Invoke(member, DISPATCH_PROPERTYGET, nullptr);
  if (!answer) return std::nullopt;
  const VARIANT& value = answer->value();
  // Smaller integer types are widened; any other type, including unsigned 32-bit, gives empty.
  switch (value.vt) {
    case VT_I4:
      return value.lVal;
    case VT_INT:
      return value.intVal;
    case VT_I2:
      return value.iVal;
    case VT_UI1:
      return value.bVal;
    default:
      return std::nullopt;
  }
}

std::optional<std::int16_t> DispatchObject::GetBool(const wchar_t* member) {
  const std::optional<Variant> answer = Invoke(member, DISPATCH_PROPERTYGET, nullptr);
  // A property of any non-boolean type gives empty rather than being converted.
  if (!answer || answer->value().vt != VT_BOOL) return std::nullopt;
  return answer->value().boolVal;
}

std::optional<std::u16string> DispatchObject::GetString(const wchar_t* member) {
  const std::optional<Variant> answer = Invoke(member, DISPATCH_PROPERTYGET, nullptr);
  if (!answer || answer->value().vt != VT_BSTR) return std::nullopt;
  const BSTR text = answer->value().bstrVal;
  const auto* units = reinterpret_cast<const char16_t*>(text);
  // The length comes from SysStringLen, so embedded zero units are kept; a null BSTR has length 0
  // and gives an empty string.
  return std::u16string(units, units + SysStringLen(text));
}

std::optional<DispatchObject> DispatchObject::CallObject(const wchar_t* member,
                                                         std::u16string_view text) {
  std::optional<Variant> argument = Variant::String(text);
  if (!argument) return std::nullopt;
  // No call is made when the argument string could not be allocated.
  return ObjectFrom(Invoke(member, DISPATCH_METHOD, &*argument));
}

}  // namespace kestrune::platform

#pragma once

#include <windows.h>
// After windows.h, whose types it needs.
#include <oleauto.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/com_ref.h"

namespace kestrune::platform {

// One VARIANT, owned: cleared when destroyed or refilled, which releases the object or frees
// the string it holds.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  ~Variant() { VariantClear(&value_); }
  Variant(Variant&& other) noexcept;
  Variant& operator=(Variant&&) = delete;
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  // A string argument: a BSTR made from the text, embedded zero units and all; empty when it
  // cannot be allocated.
  static std::optional<Variant> String(std::u16string_view text);
  static Variant Int32(std::int32_t number);

  // Clears what it holds and gives the VARIANT to be filled.
  VARIANT* Put();
  VARIANT* get() { return &value_; }
  const VARIANT& value() const { return value_; }

 private:
  VARIANT value_;
};

// An automation object reached through IDispatch alone, so that no type library or vendor
// header is needed. A member's name is resolved once per object (copies keep what was
// resolved) and its answers are read as the types the automation gives them; every answer is
// empty when the call fails or gives another type.
class DispatchObject {
 public:
  explicit DispatchObject(ComRef<IDispatch> object) : object_(std::move(object)) {}

  // The object a property gives, with an index for a collection's item; a VT_UNKNOWN answer
  // is asked for IDispatch, a null one is none.
  std::optional<DispatchObject> GetObject(const wchar_t* member);
  std::optional<DispatchObject> GetObject(const wchar_t* member, std::int32_t index);
  std::optional<std::int32_t> GetInt32(const wchar_t* member);
  // A VT_BOOL answer as it stands: VARIANT_TRUE, 0, or any other value the object gave.
  std::optional<std::int16_t> GetBool(const wchar_t* member);
  std::optional<std::u16string> GetString(const wchar_t* member);
  // A method with one text argument that gives an object.
  std::optional<DispatchObject> CallObject(const wchar_t* member, std::u16string_view text);

  IDispatch* get() const { return object_.get(); }

 private:
  std::optional<DISPID> Resolve(const wchar_t* member);
  std::optional<Variant> Invoke(const wchar_t* member, WORD flags, Variant* argument);
  static std::optional<DispatchObject> ObjectFrom(const std::optional<Variant>& answer);

  ComRef<IDispatch> object_;
  std::map<std::wstring, DISPID, std::less<>> ids_;
};

}  // namespace kestrune::platform

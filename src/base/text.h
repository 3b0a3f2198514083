#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::base {

// Only a–z change; every other unit, including non-ASCII letters, stays as it is.
std::u16string AsciiUpper(std::u16string_view text);
char16_t AsciiUpper(char16_t unit);
char16_t AsciiLower(char16_t unit);

// True when both texts are equal after ASCII-only upper-casing.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

// Decimal digits, no grouping, no leading zeros, '-' in front of negative numbers.
std::u16string FormatDecimal(std::int64_t value);
std::u16string FormatDecimal(std::uint64_t value);
std::u16string FormatDecimal(std::uint32_t value);
std::u16string FormatDecimal(std::int32_t value);

// Whole text must be an optional '-' and one or more ASCII digits that fit the type.
std::optional<std::int64_t> ParseDecimal(std::u16string_view text);
std::optional<std::uint32_t> ParseDecimalU32(std::u16string_view text);

// ASCII white space as HTML and CSS define it: space, tab, line feed, form feed, return.
constexpr bool IsAsciiSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// Calls `f` with each word of a list separated by ASCII white space (a class attribute) until
// it answers true; answers whether one did.
template <typename F>
bool AnyWord(std::u16string_view list, F&& f) {
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && IsAsciiSpace(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !IsAsciiSpace(list[end])) ++end;
    if (end > at && f(list.substr(at, end - at))) return true;
    at = end;
  }
  return false;
}

// ASCII text literal as UTF-16 (for messages built from narrow program texts).
std::u16string AsciiToUtf16(std::string_view ascii);

// Appends `text` with `&`, `<` and `>` written as references, and `"` too when `quotes` (for
// attribute values), so that it reads back as the same text in HTML.
void AppendHtmlEscaped(std::u16string& out, std::u16string_view text, bool quotes);

}  // namespace kestrune::base

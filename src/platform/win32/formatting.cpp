/*
 * Formats byte counts and millisecond intervals with the shell's localized helpers. It falls back
 * to OwnByteSizeText and OwnTimeIntervalText when a value would not fit the shell's argument types
 * or the shell call fails.
 */
#include "platform/formatting.h"

#include <shlwapi.h>
#include <windows.h>

#include <cstdint>
#include <limits>

namespace kestrune::platform {

namespace {
// Ample for the short texts these two functions write.
constexpr unsigned kBufferLength = 260;
// The shell rounds to whole seconds by adding 500 ms in 32 bits: above this it would wrap.
constexpr std::uint64_t kLargestShellInterval = std::numeric_limits<DWORD>::max() - 500;
}  // namespace

std::u16string FormatByteSize(std::uint64_t bytes) {
  // The shell takes a signed 64-bit size, so larger counts would turn negative.
  if (bytes > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()))
    return OwnByteSizeText(bytes);
  wchar_t buffer[kBufferLength] = {};
  // A null return means the shell wrote nothing usable.
  if (StrFormatByteSizeW(static_cast<LONGLONG>(bytes), buffer, kBufferLength) == nullptr)
    return OwnByteSizeText(bytes);
  return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

std::u16string FormatTimeInterval(std::uint64_t milliseconds) {
  if (milliseconds > kLargestShellInterval) return OwnTimeIntervalText(milliseconds);
  wchar_t buffer[kBufferLength] = {};
  // The last argument caps the text at three significant digits, rounding away the rest.
  StrFromTimeIntervalW(buffer, kBufferLength, static_cast<DWORD>(milliseconds), 3);
  return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

}  // namespace kestrune::platform

/*
 * Wraps the shell's message box and open-with-default-program calls, widening the UTF-16 text for
 * the wide Windows functions.
 */
#include "platform/win32/desktop_services.h"

#include <windows.h>
// After windows.h:
#include <shellapi.h>

namespace kestrune::platform {

namespace {

// Widened unit by unit; both types are 16 bits wide here.
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

void ShowMessageBox(NativeWindow owner, std::u16string_view text, std::u16string_view title) {
  MessageBoxW(static_cast<HWND>(owner), Wide(text).c_str(), Wide(title).c_str(),
              MB_OK | MB_ICONINFORMATION);
}

bool ShellOpen(NativeWindow owner, std::u16string_view target, int showCommand) {
  // The widened strings live until the call returns, which is all the shell needs.
  const HINSTANCE result = ShellExecuteW(static_cast<HWND>(owner), L"OPEN", Wide(target).c_str(),
                                         nullptr, nullptr, showCommand);
  // Values above 32 are success; below are the shell's error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace kestrune::platform

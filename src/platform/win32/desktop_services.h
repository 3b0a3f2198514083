#pragma once

#include <string>
#include <string_view>

#include "platform/folder_picker.h"

namespace kestrune::platform {

// A message box with OK and the information icon (MessageBoxW), owned by `owner` (an HWND, or
// none); returns once dismissed.
void ShowMessageBox(NativeWindow owner, std::u16string_view text, std::u16string_view title);

// Opens a web page, a file or a folder with the program the shell has for it (ShellExecuteW
// with the verb "OPEN"), its window shown with `showCommand` (a ShowWindow value). False when the
// shell did not start it.
bool ShellOpen(NativeWindow owner, std::u16string_view target, int showCommand);

}  // namespace kestrune::platform

#pragma once

#include <string>
#include <string_view>

#include "platform/folder_picker.h"

namespace kestrune::platform {

// A message box with OK and the information icon, owned by `owner` (a GtkWindow, or none);
// returns once dismissed.
void ShowMessageBox(NativeWindow owner, std::u16string_view text, std::u16string_view title);

// Opens a web page (anything with a URI scheme), a file or a folder with the desktop's program
// for it. False when the desktop has none or it did not start.
bool OpenWithDesktop(std::u16string_view target);

// The URI for a target: itself when it has a scheme, a file URI for a path.
std::string DesktopUri(std::u16string_view target);

}  // namespace kestrune::platform

/*
 * Carries out the main window's requests that leave the page, the shell open, message boxes, the
 * folder picker, minimize and close, each on the one HWND it was given.
 */
#include "app/win32/win32_window_services.h"

#include "platform/win32/desktop_services.h"

namespace kestrune::app::win32 {

void Win32WindowServices::Open(std::u16string_view target, int showCommand) {
  // Failures of the shell are not the user's concern here.
  platform::ShellOpen(window_, target, showCommand);
}

void Win32WindowServices::ShowMessage(std::u16string_view text, std::u16string_view title) {
  // The box is owned by the window, so it stays above it and blocks its input until dismissed.
  platform::ShowMessageBox(window_, text, title);
}

std::u16string Win32WindowServices::BrowseForFolder(std::u16string_view title) {
  return picker_.BrowseForFolder(window_, title);
}

// Only minimizes; the window stays alive and keeps its host.
void Win32WindowServices::Minimize() { ShowWindow(window_, SW_MINIMIZE); }

// Destroys the window at once; what follows runs from its WM_DESTROY.
void Win32WindowServices::Close() { DestroyWindow(window_); }

}  // namespace kestrune::app::win32

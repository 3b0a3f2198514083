#pragma once

#include <windows.h>

#include "app/window_services.h"
#include "platform/folder_picker.h"

namespace kestrune::app::win32 {

// What the window asks of Windows: message boxes owned by it, the shell's "OPEN" for pages,
// files and folders, the folder picker over it, minimizing and destroying it.
class Win32WindowServices final : public WindowServices {
 public:
  Win32WindowServices(HWND window, platform::FolderPicker& picker)
      : window_(window), picker_(picker) {}

  void Open(std::u16string_view target, int showCommand) override;
  void ShowMessage(std::u16string_view text, std::u16string_view title) override;
  std::u16string BrowseForFolder(std::u16string_view title) override;
  void Minimize() override;
  // Destroys the window; its WM_DESTROY saves the options and ends the message loop.
  void Close() override;

 private:
  HWND window_;
  platform::FolderPicker& picker_;
};

}  // namespace kestrune::app::win32

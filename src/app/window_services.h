#pragma once

#include <string>
#include <string_view>

#include "platform/drives.h"
#include "platform/settings_store.h"
#include "platform/shell.h"

namespace kestrune::app {

// Show commands of the shell's open call, the values ShowWindow knows.
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMaximized = 3;

// What the main window asks of the body that hosts it (a Windows window, a GTK window, the
// headless driver): the calls whose effect leaves the page.
class WindowServices {
 public:
  virtual ~WindowServices() = default;
  // Opens a web page, a help page, a folder or a track's file with the desktop's program for
  // it (ShellExecuteW with the verb "OPEN"). Failures are not reported.
  virtual void Open(std::u16string_view target, int showCommand) = 0;
  // A message box owned by the window, with OK and the information icon; returns once dismissed.
  virtual void ShowMessage(std::u16string_view text, std::u16string_view title) = 0;
  // The folder picker over the window: the chosen folder, or empty text.
  virtual std::u16string BrowseForFolder(std::u16string_view title) = 0;
  virtual void Minimize() = 0;
  // Destroys the window: the body calls AppWindow::OnDestroy and ends its message loop.
  virtual void Close() = 0;
};

struct ExportPlatform;

// The computer as the window sees it. All are borrowed and outlive the window.
struct AppPlatform {
  const platform::Drives& drives;
  platform::SettingsStore& settings;
  const platform::Shell& shell;
  WindowServices& window;
  // Files and the media library for the export; without them ExportNow only saves the options.
  const ExportPlatform* exporting = nullptr;
};

}  // namespace kestrune::app

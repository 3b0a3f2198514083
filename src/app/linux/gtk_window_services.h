#pragma once

#include <memory>

#include "app/linux/gtk_window_host.h"
#include "app/window_services.h"
#include "platform/folder_picker.h"
#include "platform/shell.h"

namespace kestrune::app::gtk {

// What the window asks of the desktop, done the GTK way: message dialogs owned by the window,
// the desktop's default program for pages, files and folders, the GTK folder chooser.
class GtkWindowServices final : public WindowServices {
 public:
  GtkWindowServices(GtkWindowHost& host, platform::FolderPicker& picker)
      : host_(host), picker_(picker) {}

  void Open(std::u16string_view target, int showCommand) override;
  void ShowMessage(std::u16string_view text, std::u16string_view title) override;
  std::u16string BrowseForFolder(std::u16string_view title) override;
  void Minimize() override;
  void Close() override { host_.RequestClose(); }

 private:
  GtkWindowHost& host_;
  platform::FolderPicker& picker_;
};

// The desktop's shell, with the program's path given as where its help pages are: beside the
// program in a build folder, under share/kestrune once installed (bin/../share/kestrune).
class InstalledShell final : public platform::Shell {
 public:
  explicit InstalledShell(std::unique_ptr<platform::Shell> shell) : shell_(std::move(shell)) {}

  std::optional<std::u16string> SpecialFolderPath(platform::SpecialFolder folder) const override {
    return shell_->SpecialFolderPath(folder);
  }
  std::u16string ProgramPath() const override;
  void Run(std::u16string_view commandLine) override { shell_->Run(commandLine); }

 private:
  std::unique_ptr<platform::Shell> shell_;
};

}  // namespace kestrune::app::gtk

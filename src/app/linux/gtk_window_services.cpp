/*
 * Carries the window's requests to the desktop: targets open in the desktop's default program,
 * message boxes and the folder chooser are parented on the host's GTK window, and Minimize
 * iconifies it. InstalledShell's ProgramPath gives a path whose folder holds the help pages.
 */
#include "app/linux/gtk_window_services.h"

#include <filesystem>

#include "base/paths.h"
#include "platform/linux/desktop_services.h"

namespace kestrune::app::gtk {

void GtkWindowServices::Open(std::u16string_view target, int showCommand) {
  // The desktop decides how big a program's window is.
  (void)showCommand;
  platform::OpenWithDesktop(target);
}

void GtkWindowServices::ShowMessage(std::u16string_view text, std::u16string_view title) {
  platform::ShowMessageBox(host_.window(), text, title);
}

std::u16string GtkWindowServices::BrowseForFolder(std::u16string_view title) {
  return picker_.BrowseForFolder(host_.window(), title);
}

void GtkWindowServices::Minimize() { gtk_window_iconify(host_.window()); }

std::u16string InstalledShell::ProgramPath() const {
  const std::u16string program = shell_->ProgramPath();
  const std::filesystem::path path = base::PathFromText(program);
  std::error_code error;
  // The error_code overload returns false on failure instead of throwing, so a folder that cannot
  // be checked counts as absent.
  if (std::filesystem::is_directory(path.parent_path() / "help", error)) return program;
  // Installed as /usr/bin/kestrune, this checks /usr/share/kestrune/help and returns
  // /usr/share/kestrune/kestrune.
  const std::filesystem::path shared = path.parent_path().parent_path() / "share" / "kestrune";
  if (std::filesystem::is_directory(shared / "help", error))
    return base::TextFromPath(shared / path.filename());
  return program;
}

}  // namespace kestrune::app::gtk

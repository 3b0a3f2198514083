// kestrune: the program's window on a Linux desktop.
//   kestrune [--device DIR]...
// The devices given are listed first, in drive order, before the volumes the desktop mounted.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_window.h"
#include "app/document_dump.h"
#include "app/linux/busy_cursor.h"
#include "app/linux/gtk_window_host.h"
#include "app/linux/gtk_window_services.h"
#include "app/linux/x11_wait_cursor.h"
#include "behaviors/behavior_desktop.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/folder_library.h"
#include "platform/folder_picker.h"
#include "platform/system.h"

namespace {

using kestrune::app::gtk::GtkWindowHost;

int Usage() {
  std::cerr << "usage: kestrune [--device DIR]...\n";
  return 2;
}

struct DumpHook {
  kestrune::app::AppWindow* app;
  std::filesystem::path file;
};

// For tests that drive the real window from outside: SIGUSR1 writes the document, as
// kestrune-headless dumps it, to the file KESTRUNE_DUMP_FILE names. The dump is written on the
// UI thread, between two events, and renamed into place so a reader never sees half of it.
void InstallDumpHook(DumpHook& hook) {
  const char* file = std::getenv("KESTRUNE_DUMP_FILE");
  if (file == nullptr || *file == '\0') return;
  hook.file = file;
  g_unix_signal_add(
      SIGUSR1,
      +[](gpointer data) -> gboolean {
        const auto& self = *static_cast<DumpHook*>(data);
        std::filesystem::path partial = self.file;
        partial += ".partial";
        if (kestrune::app::WriteDocumentDump(self.app->root().get(), partial)) {
          std::error_code error;
          std::filesystem::rename(partial, self.file, error);
        }
        return G_SOURCE_CONTINUE;
      },
      &hook);
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  // The window draws with cairo alone. Without this, GDK on X11 opens GL at start to choose
  // its visuals, which loads the GL driver (with Mesa, LLVM: some 50 MB and tens of
  // milliseconds) for nothing. A value the user set is kept.
  g_setenv("GDK_GL", "disable", FALSE);
  if (!gtk_init_check(&argc, &argv)) {
    std::cerr << "kestrune: no display to open the window on (is DISPLAY set?)\n";
    return 1;
  }
  std::vector<std::filesystem::path> devices;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option != "--device" || i + 1 >= argc || argv[i + 1][0] == '\0') return Usage();
    devices.emplace_back(argv[++i]);
  }

  GtkWindowHost host;
  FILE* frameLog = nullptr;
  if (const char* log = std::getenv("KESTRUNE_FRAME_LOG"); log != nullptr && *log != '\0') {
    frameLog = std::fopen(log, "w");
    if (frameLog != nullptr) host.LogFrames(frameLog, started);
  }
  const auto drives = kestrune::platform::MakeSystemDrives(devices);
  const auto settings = kestrune::platform::MakeSystemSettingsStore();
  kestrune::app::gtk::InstalledShell shell(kestrune::platform::MakeSystemShell());
  const auto picker = kestrune::platform::MakeSystemFolderPicker();
  kestrune::app::gtk::GtkWindowServices services(host, *picker);
  const auto files = kestrune::platform::MakeSystemFiles();
  // No desktop library can be automated here: the copies' playlists go to the music folder.
  kestrune::platform::FolderLibrary library(
      std::filesystem::path(g_get_user_special_dir(G_USER_DIRECTORY_MUSIC) != nullptr
                                ? g_get_user_special_dir(G_USER_DIRECTORY_MUSIC)
                                : g_get_home_dir()) /
      "Playlists");
  const kestrune::app::ExportPlatform exporting{*files, library, kestrune::platform::SystemClock(),
                                                nullptr};

  // The pages' behaviors (alerts, beeps, clocks, file-type icons) use the desktop's own.
  const auto desktop = kestrune::platform::MakeSystemDesktop();
  kestrune::behaviors::SetBehaviorDesktop(desktop.get());

  auto app =
      kestrune::app::AppWindow::Create(host, {*drives, *settings, shell, services, &exporting});
  if (!app || app->window() == nullptr) return 0;
  host.Attach(app->window());
  DumpHook hook{app.get(), {}};
  InstallDumpHook(hook);

  host.Show();
  const auto waitCursor = kestrune::app::gtk::X11WaitCursor::For(host);
  std::unique_ptr<kestrune::app::gtk::BusyCursorWatchdog> watchdog;
  if (waitCursor) watchdog = std::make_unique<kestrune::app::gtk::BusyCursorWatchdog>(*waitCursor);

  if (!host.closeRequested()) gtk_main();

  watchdog.reset();
  app->OnDestroy();
  host.Attach(nullptr);
  app.reset();
  kestrune::behaviors::SetBehaviorDesktop(nullptr);
  if (frameLog != nullptr) std::fclose(frameLog);
  return 0;
}

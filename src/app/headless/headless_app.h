#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_window.h"
#include "app/headless/recording_desktop.h"
#include "app/headless/recording_services.h"
#include "html/canvas_cairo/cairo_canvas.h"
#include "html/host/headless_host.h"
#include "platform/fake/fake_shell.h"
#include "platform/folder_drives.h"
#include "platform/settings_store.h"

namespace kestrune::app::headless {

struct HeadlessOptions {
  // Removable drives, in drive order.
  std::vector<std::filesystem::path> devices;
  // Another page instead of the program's window: the behaviors are attached, nothing is bound.
  std::optional<std::filesystem::path> page;
  // The settings key file, read at start and written at save; none keeps them in memory.
  std::optional<std::filesystem::path> settings;
  std::ostream* log = nullptr;
  // The program's own file: the local help pages are looked for beside it.
  std::u16string programPath;
  // The user's folders as the shell names them (the music folder proposes the output folder).
  std::map<platform::SpecialFolder, std::u16string> folders;
  // The media library the export adds its copies to: M3U8 playlists in this folder. Without
  // one no library can be had, as on a computer without the desktop library's program.
  std::optional<std::filesystem::path> libraryFolder;
  // Replacements for tests: the export's files (else the system's) and media library.
  platform::Files* files = nullptr;
  platform::MediaLibraryAutomation* automation = nullptr;
};

// The program's window without a display: the real AppWindow on the real pages, text measured
// with Pango, the platform's dialogs and shell recorded, input given as a user gives it: at
// the laid-out places of the elements, through the engine's input entry.
class HeadlessApp {
 public:
  explicit HeadlessApp(HeadlessOptions options);
  ~HeadlessApp();
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  // False when no element matches the selector (or the match is not laid out).
  bool Click(const std::string& selector, unsigned keys = 0, bool doubleClick = false);
  // Row `row` (from 1) of the track table; false when there is no such row.
  bool ClickRow(unsigned row, unsigned keys = 0, bool doubleClick = false);
  // A press and release at a point of the window, through the engine's hit test; false when
  // the point is outside the window.
  bool ClickPoint(html::Point at, unsigned keys = 0);
  // The pointer moved to a point with no button held; false when the point is outside.
  bool MovePoint(html::Point at);
  // A press at `from`, the pointer moved to `to` in ten even steps with the main button held,
  // and the release there; false when either point is outside the window.
  bool DragPoints(html::Point from, html::Point to);
  // Runs the window's timers and posted events for about `milliseconds`, as time passing.
  void Wait(int milliseconds);
  void Type(std::u16string_view text);
  void Key(unsigned virtualKey, unsigned keys = 0);
  void QueuePickerAnswer(std::u16string folder) { services_.QueuePickerAnswer(std::move(folder)); }
  // Runs the window's posted events, timers and queued calls until none is left.
  void Pump();
  // The window closes as by its close box: a running export stops after its current file and is
  // waited for, then the options are saved.
  void Quit();
  // Runs the window's work until the export's worker has ended (at once when none runs).
  void WaitForExport();

  bool WriteSnapshot(const std::filesystem::path& png);
  // Paints the whole window with cairo, as a first paint does, without writing it anywhere.
  void PaintWindow();
  bool WriteDump(const std::filesystem::path& json);

  bool closed() const { return closed_; }
  AppWindow* app() { return app_.get(); }
  html::HLWINDOW window() const;
  engine::ElementHandle Root() const;
  RecordingServices& services() { return services_; }
  platform::SettingsStore& settings() { return *settings_; }
  html::host::HeadlessHost& host() { return host_; }

 private:
  void ClickAt(html::HELEMENT element, unsigned keys, bool doubleClick);
  void PressAt(html::Point at, unsigned keys, bool doubleClick);
  bool InsideWindow(html::Point at) const;
  void MouseAt(html::Point at, unsigned cmd, unsigned buttons);
  void CloseIfAsked();

  html::canvas_cairo::PangoText text_;
  html::host::HeadlessHost host_;
  platform::FolderDrives drives_;
  platform::FakeShell shell_;
  std::unique_ptr<platform::SettingsStore> settings_;
  RecordingServices services_;
  RecordingDesktop desktop_{services_};
  std::unique_ptr<platform::Files> ownFiles_;
  std::unique_ptr<platform::MediaLibraryAutomation> ownLibrary_;
  std::unique_ptr<ExportPlatform> exporting_;
  std::unique_ptr<AppWindow> app_;
  std::unique_ptr<behaviors::NotificationSink> pageSink_;
  html::HLWINDOW pageWindow_ = nullptr;
  bool closed_ = false;
};

}  // namespace kestrune::app::headless

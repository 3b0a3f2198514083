#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "app/export_worker.h"
#include "app/window_services.h"
#include "behaviors/element_event_sink.h"
#include "behaviors/notification_sink.h"
#include "engine/element_handle.h"
#include "view/library_view.h"

namespace kestrune::app {

// The start page's name in the UI package.
inline constexpr std::u16string_view kStartPage = u"main.htm";
inline constexpr std::u16string_view kHomePageUrl = u"https://kestrune.org/";
inline constexpr std::u16string_view kHelpPageUrl = u"https://kestrune.org/help.htm";

// The main window's page elements, bound by id once the start page is loaded, in the order of
// the page contract; an id the page lacks leaves its handle empty.
struct BoundElements {
  engine::ElementHandle mainForm, copyingProgress, nodeviceDlg, exportNow, goHome, goHelp,
      toolbarExit, toolbarMin, searchBox, searchText, searchButton, toolbarReresh, scanAgain,
      helpEnableDiskUse1, helpEnableDiskUse2, cancelScanDevice, waiting, headerName, headerTime,
      headerArtist, headerAlbum, headerGenre, musicsInfoBackground, musicsInfoForeground, playLists,
      tabMusicList, copyingProgressImage, copyingProgressTitle, copyingProgressMusicName, terminate,
      finish, checkAll, uncheckAll, checkSelection, uncheckSelection, selectAllMusic;
};

struct OptionElements {
  engine::ElementHandle addToItunes, openTarget, organized, outputPath, browse;
};

// The main window: the page, its bound elements, the loaded library and its view. The same
// code serves every body; the body owns the engine window's host and forwards the window's
// destruction to OnDestroy.
class AppWindow final : public behaviors::ElementEventSink,
                        public behaviors::NotificationSink,
                        private WindowExportSide {
 public:
  // Makes the engine window over `host`, loads the start page from the UI package and, when it
  // loaded, binds the page, loads the export options, scans for a device and attaches itself
  // to the whole window. Without a start page the window stays empty and unbound.
  static std::unique_ptr<AppWindow> Create(html::host::WindowHost& host, AppPlatform platform);
  ~AppWindow() override;

  // The window is being destroyed: a running export is stopped after its current file and
  // waited for (its calls to the UI thread still served), then the export options are saved.
  void OnDestroy();

  void ScanForDevice();
  void ClearLibrary();

  html::HLWINDOW window() const { return window_; }
  const engine::ElementHandle& root() const { return root_; }
  const BoundElements& bound() const { return bound_; }
  const view::LibraryView& view() const { return view_; }
  bool pageLoaded() const { return static_cast<bool>(root_); }
  // Whether an export's worker is still at work, as the UI thread knows it.
  bool exportRunning() const;
  // From the destroy message on; any thread may ask.
  bool closing() const { return closing_; }
  const std::u16string& outputFolder() const { return outputFolder_; }

  // The progress panel: the bar's width done ÷ total × 365, the counting line and the item line.
  void ShowProgress(std::u16string_view title, std::uint32_t done, std::uint32_t total,
                    std::u16string_view item);
  void ShowProgress(const exporting::ProgressView& progress) override;

  // The engine's events, as the dispatch entry delivers them.
  bool HandleEvent(html::HELEMENT element, html::events::BehaviorEventParams& params) override;
  bool OnMouse(html::HELEMENT element, html::HELEMENT target, unsigned eventType, int x, int y,
               unsigned buttons, unsigned keys) override;
  bool OnKey(html::HELEMENT element, html::HELEMENT target, unsigned eventType, unsigned keyCode,
             unsigned keys) override;
  bool OnFocus(html::HELEMENT element, html::HELEMENT target, unsigned eventType) override;
  // `element` is the element the event came from (the clicked button, the chosen option, the
  // ticked box), `target` the one it was sent to (the list, the menu item, the table).
  bool OnEvent(html::HELEMENT element, html::HELEMENT target, unsigned code,
               std::uintptr_t reason) override;
  std::intptr_t OnLoadData(html::host::LoadDataNotification& notification) override;

 private:
  explicit AppWindow(AppPlatform platform);
  bool LoadStartPage();
  void Bind();
  void LoadExportOptions();
  void SaveExportOptions();

  bool OnButtonClick(html::HELEMENT element);
  bool OnButtonStateChanged(html::HELEMENT element);
  bool OnSelectionChanged(html::HELEMENT element, html::HELEMENT target);
  bool OnMenuItemClick(html::HELEMENT target);
  bool OnHyperlinkClick(html::HELEMENT element);
  bool OnRowDoubleClick(html::HELEMENT element, std::uintptr_t row);
  // The handlers of the export, the options and the progress panel.
  void StartExport();
  void OnTerminate();
  void OnFinish();
  void OnBrowse();
  // The folder of the program's own file, where the local help pages are.
  std::u16string ProgramFolder() const;

  // The rescan button: nothing while the progress panel is up, whose job reads the library and
  // whose form must stay disabled until Finish.
  void Rescan();

  // What the export worker asks of the window, on the UI thread.
  void EnableForm(bool enabled) override;
  std::vector<library::Track> CollectTickedTracks() override;
  std::u16string TakeOutputFolder() override;
  bool IsTicked(exporting::ExportOption option) override;
  void ShowMessage(std::u16string_view text, std::u16string_view title) override;
  void ShowProgressPanel() override;
  void ShowFinish(std::uint32_t failed) override;

  AppPlatform platform_;
  html::HLWINDOW window_ = nullptr;
  engine::ElementHandle root_;
  BoundElements bound_;
  std::u16string outputFolder_;
  OptionElements options_;
  // The library, the shown tracks, the totals, the sort and the chosen playlist.
  view::LibraryView view_;
  std::atomic<bool> closing_{false};
  bool progressPanelUp_ = false;
  // The export's thread and its stop request; the destructor ends it before anything else.
  std::unique_ptr<ExportWorker> exporter_;
};

}  // namespace kestrune::app

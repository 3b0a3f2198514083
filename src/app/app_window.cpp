/*
 * Builds the main window and ties the start page to the program: Create makes the engine window,
 * installs the notification callback, loads the start page from the UI package and, only when it
 * loaded, binds elements and attaches the event handler. Bind fills the element handles by id,
 * hands five of them to the library view, then loads the stored export options and scans for a
 * device. ScanForDevice runs synchronously on the UI thread, swapping the library view's content
 * and the no-device dialog. The destructor stops the export worker first, then releases every
 * element handle before the engine window is destroyed.
 */
#include "app/app_window.h"

#include <utility>

#include "behaviors/registration.h"
#include "engine/element_ops.h"
#include "export/settings.h"
#include "library/discovery.h"
#include "ui/package/ui_package.h"

namespace kestrune::app {

namespace {

// The binding: each id the program needs and where its handle is kept, in the page
// contract's order.
struct Binding {
  const char16_t* id;
  // A pointer to member, so that Bind's single loop can assign `bound_.*handle` for every row
  // without naming each field.
  engine::ElementHandle BoundElements::*handle;
};
constexpr Binding kBindings[] = {
    {u"MainForm", &BoundElements::mainForm},
    {u"CopyingProgress", &BoundElements::copyingProgress},
    {u"NodeviceDlg", &BoundElements::nodeviceDlg},
    {u"ExportNow", &BoundElements::exportNow},
    {u"GoHome", &BoundElements::goHome},
    {u"GoHelp", &BoundElements::goHelp},
    {u"ToolbarExit", &BoundElements::toolbarExit},
    {u"ToolbarMin", &BoundElements::toolbarMin},
    {u"SearchBox", &BoundElements::searchBox},
    {u"SearchText", &BoundElements::searchText},
    {u"SearchButton", &BoundElements::searchButton},
    {u"ToolbarReresh", &BoundElements::toolbarReresh},
    {u"ScanAgain", &BoundElements::scanAgain},
    {u"HelpEnableDiskUse_1", &BoundElements::helpEnableDiskUse1},
    {u"HelpEnableDiskUse_2", &BoundElements::helpEnableDiskUse2},
    {u"CancelScanDevice", &BoundElements::cancelScanDevice},
    {u"Waiting", &BoundElements::waiting},
    {u"HeaderName", &BoundElements::headerName},
    {u"HeaderTime", &BoundElements::headerTime},
    {u"HeaderArtist", &BoundElements::headerArtist},
    {u"HeaderAlbum", &BoundElements::headerAlbum},
    {u"HeaderGenre", &BoundElements::headerGenre},
    {u"MusicsInfobackground", &BoundElements::musicsInfoBackground},
    {u"MusicsInfoForground", &BoundElements::musicsInfoForeground},
    {u"PlayLists", &BoundElements::playLists},
    {u"TabMusicList", &BoundElements::tabMusicList},
    {u"CopyingProgressImage", &BoundElements::copyingProgressImage},
    {u"CopyingProgressTitle", &BoundElements::copyingProgressTitle},
    {u"CopyingProgressMusicName", &BoundElements::copyingProgressMusicName},
    {u"Terminate", &BoundElements::terminate},
    {u"Finish", &BoundElements::finish},
    {u"check_all", &BoundElements::checkAll},
    {u"uncheck_all", &BoundElements::uncheckAll},
    {u"check_selection", &BoundElements::checkSelection},
    {u"uncheck_selection", &BoundElements::uncheckSelection},
    {u"selectallmusic", &BoundElements::selectAllMusic},
};

// Shared by the constructor's sink and by both handlers attached in Create and Bind, so each
// receives the same event groups.
constexpr unsigned kAllGroups = 0x3FF;

// The engine hands back the `void*` given to HTMLayoutSetCallback, which is an AppWindow; it must
// be cast to AppWindow first and only then to its NotificationSink base, since a base of a class
// with several bases need not sit at the object's own address.
std::intptr_t DispatchNotification(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                   void* context) {
  return behaviors::NotificationCallback(
      message, wParam, lParam,
      static_cast<behaviors::NotificationSink*>(static_cast<AppWindow*>(context)));
}

}  // namespace

AppWindow::AppWindow(AppPlatform platform) : ElementEventSink(kAllGroups), platform_(platform) {}

std::unique_ptr<AppWindow> AppWindow::Create(html::host::WindowHost& host, AppPlatform platform) {
  // The behaviors the pages name exist before the first window.
  behaviors::RegisterBehaviors();
  // `new` rather than std::make_unique, because the constructor is private and make_unique could
  // not reach it.
  std::unique_ptr<AppWindow> app(new AppWindow(platform));
  app->window_ = html::HTMLayoutCreateWindow(host);
  // Without an exporting platform there is no worker, and StartExport, OnTerminate and
  // exportRunning then do nothing or answer false.
  if (platform.exporting != nullptr)
    app->exporter_ = std::make_unique<ExportWorker>(
        app->window_, static_cast<WindowExportSide&>(*app), *platform.exporting);
  // Installed before the page is loaded, so notifications raised while loading reach this window.
  html::HTMLayoutSetCallback(app->window_, &DispatchNotification, app.get());
  // When the start page fails, nothing is bound and no handler is attached; the window is still
  // returned, and pageLoaded() reports false.
  if (app->LoadStartPage()) {
    app->Bind();
    html::HTMLayoutWindowAttachEventHandler(app->window_, &behaviors::ElementEventCallback,
                                            static_cast<behaviors::ElementEventSink*>(app.get()),
                                            kAllGroups);
  }
  return app;
}

AppWindow::~AppWindow() {
  // A worker still at work uses the window: it ends first.
  exporter_.reset();
  // Every handle lets its element go before the document does.
  view_ = view::LibraryView();
  bound_ = BoundElements();
  options_ = OptionElements();
  root_.Reset();
  html::HTMLayoutDestroyWindow(window_);
}

// Success is judged by whether a root element can be obtained after loading; on any failure root_
// stays empty.
bool AppWindow::LoadStartPage() {
  const auto page = ui::UiPackage::Load(kStartPage);
  if (!page) return false;
  html::HTMLayoutLoadHtml(window_, page->data(), page->size());
  html::HELEMENT root = nullptr;
  if (html::HTMLayoutGetRootElement(window_, &root) != html::DomResult::kOk || root == nullptr)
    return false;
  root_ = engine::ElementHandle(root);
  return true;
}

void AppWindow::Bind() {
  for (const Binding& binding : kBindings) bound_.*binding.handle = root_.FindById(binding.id);
  options_.addToItunes = root_.FindById(u"Opt_AddToItunes");
  options_.openTarget = root_.FindById(u"Opt_OpenTarget");
  options_.organized = root_.FindById(u"Opt_Organized");
  options_.outputPath = root_.FindById(u"EdtOutputPath");
  options_.browse = root_.FindById(u"Browse");
  // Must follow the loop, since these handles are the ones it has just filled.
  view_.Bind({bound_.tabMusicList, bound_.playLists, bound_.musicsInfoBackground,
              bound_.musicsInfoForeground, bound_.searchText});
  // Key presses in the search field reach the window with the field as their element.
  if (bound_.searchText)
    html::HTMLayoutAttachEventHandlerEx(bound_.searchText.get(), &behaviors::ElementEventCallback,
                                        static_cast<behaviors::ElementEventSink*>(this),
                                        kAllGroups);
  LoadExportOptions();
  // Last, because the scan decides whether the form ends up enabled.
  ScanForDevice();
}

void AppWindow::LoadExportOptions() {
  const exporting::ExportOptions stored =
      exporting::LoadExportOptions(platform_.settings, platform_.shell);
  engine::SetElementChecked(options_.addToItunes, stored.addToItunes);
  engine::SetElementChecked(options_.openTarget, stored.openTarget);
  engine::SetElementChecked(options_.organized, stored.organized);
  engine::SetElementText(options_.outputPath, stored.outputPath);
}

void AppWindow::SaveExportOptions() {
  // On a window whose page never loaded, the option handles are empty; saving them would overwrite
  // the stored options with unticked boxes and an empty path.
  if (!root_) return;
  exporting::ExportOptions options;
  options.addToItunes = options_.addToItunes.HasState(html::dom::kStateChecked);
  options.openTarget = options_.openTarget.HasState(html::dom::kStateChecked);
  options.organized = options_.organized.HasState(html::dom::kStateChecked);
  options.outputPath = options_.outputPath.Text();
  exporting::SaveExportOptions(platform_.settings, options);
}

void AppWindow::OnDestroy() {
  // Set first, so any thread asking closing() sees it while the export is still being stopped.
  closing_ = true;
  if (exporter_) exporter_->StopAndWait();
  SaveExportOptions();
}

void AppWindow::ScanForDevice() {
  engine::ShowElement(bound_.waiting, true);
  // The form stays disabled when no device is found; only the no-device dialog's cancel button
  // enables it again.
  engine::EnableElement(bound_.mainForm, false);
  view_.SetStatusText(u"");
  ClearLibrary();
  std::optional<library::TrackLibrary> found = library::FindDevice(platform_.drives);
  // Kept for the export, which receives it when it starts.
  view_.setLibraryLoaded(found.has_value());
  engine::ShowElement(bound_.nodeviceDlg, !found);
  if (found) {
    // The window takes the records over; the searched library goes before the table is built.
    library::TrackStore tracks = found->TakeTracks();
    std::vector<library::Playlist> playlists = found->TakePlaylists();
    std::u16string deviceName = found->deviceName();
    found.reset();
    view_.LoadLibrary(std::move(tracks), std::move(playlists), std::move(deviceName));
    engine::EnableElement(bound_.mainForm, true);
  }
  engine::ShowElement(bound_.waiting, false);
}

void AppWindow::ClearLibrary() { view_.ClearLibrary(); }

// Answers the engine's requests for the page's resources by looking the URI up in the UI package;
// a URI the package lacks gets no data, and 0 is returned in every case.
std::intptr_t AppWindow::OnLoadData(html::host::LoadDataNotification& notification) {
  if (notification.uri == nullptr) return 0;
  const std::u16string uri(notification.uri);
  if (const auto bytes = ui::UiPackage::Load(uri))
    html::HTMLayoutDataReady(notification.header.window, uri.c_str(), bytes->data(), bytes->size());
  return 0;
}

}  // namespace kestrune::app

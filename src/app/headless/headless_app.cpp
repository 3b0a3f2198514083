/*
 * Drives the program's window, or any page with the program's behaviors, without a display. The
 * constructor builds either a page window, whose host messages become recorded calls, or the
 * AppWindow with the export's files and media library: test replacements, a folder library, or a
 * fake library whose creation fails. It then pumps once. Input methods feed synthetic mouse and
 * key events through the engine's input entry and pump afterwards, so the window's reaction has
 * run before they return. Pump, Wait and WaitForExport check the recorded close request, and Quit
 * runs the window's destroy handling once, after which clicks by selector or point, typing and
 * keys are refused.
 */
#include "app/headless/headless_app.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "base/paths.h"
#include "base/utf.h"
#include "behaviors/behavior_desktop.h"
#include "behaviors/registration.h"
#include "platform/fake/fake_media_library.h"
#include "platform/fake/memory_settings_store.h"
#include "platform/folder_library.h"
#include "platform/linux/key_file_store.h"
#include "platform/system.h"
#include "ui/main_window.h"

namespace kestrune::app::headless {

namespace {

namespace ev = html::events;

// What creating an automation object of an unregistered program answers (REGDB_E_CLASSNOTREG).
constexpr std::int32_t kNoLibrary = static_cast<std::int32_t>(0x80040154u);

// Stores the element it is given into the HELEMENT that `param` points to and returns true; Click
// reads what was stored as its match, null when nothing matched.
bool KeepFirst(html::HELEMENT element, void* param) {
  *static_cast<html::HELEMENT*>(param) = element;
  return true;
}

// Hands the page window's engine notifications to the behaviors' handler, with the sink registered
// at the callback as `context`.
std::intptr_t PageNotification(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                               void* context) {
  return behaviors::NotificationCallback(message, wParam, lParam, context);
}

}  // namespace

HeadlessApp::HeadlessApp(HeadlessOptions options)
    : host_(text_, {ui::kMainWindowWidth, ui::kMainWindowHeight}), services_(options.log) {
  // Each device folder becomes a drive in the order given, so the first `--device` is the first
  // drive.
  for (const auto& device : options.devices) drives_.AddFolder(device);
  shell_.programPath = options.programPath;
  shell_.folders = options.folders;
  if (options.settings)
    settings_ = std::make_unique<platform::KeyFileStore>(*options.settings);
  else
    settings_ = std::make_unique<platform::MemorySettingsStore>();
  // The behaviors reach the desktop through this global, so it must be set before any page is
  // loaded; the destructor clears it again.
  behaviors::SetBehaviorDesktop(&desktop_);
  if (options.page) {
    // Any page, with the program's behaviors: no window of the program binds it. What its
    // commands and links tell the window is recorded, as a host that answers them would see it.
    behaviors::RegisterBehaviors();
    // HostMessageCall returns empty text for messages that are neither a command nor a link, and
    // those are dropped.
    host_.SetHostMessageHook([this](const html::host::HeadlessHost::HostMessage& message) {
      if (std::string call = HostMessageCall(message); !call.empty())
        services_.Record(std::move(call));
    });
    // The sink is owned here as the callback's context, and the destructor destroys the page
    // window before the sink goes.
    pageSink_ = std::make_unique<behaviors::NotificationSink>();
    pageWindow_ = html::HTMLayoutCreateWindow(host_);
    html::HTMLayoutSetCallback(pageWindow_, &PageNotification, pageSink_.get());
    // The page is read whole as raw bytes; an unreadable file loads as an empty document.
    std::ifstream file(*options.page, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    // The page's URL is its absolute path with forward slashes, whatever path form was given.
    const std::u16string url =
        base::DecodeUtf8(std::filesystem::absolute(*options.page).generic_string());
    html::HTMLayoutLoadHtmlEx(pageWindow_, bytes.data(), bytes.size(), url.c_str());
  } else {
    platform::Files* files = options.files;
    // The system's files are made and owned here only when no replacement was given, so they live
    // as long as the window that borrows them.
    if (files == nullptr) files = (ownFiles_ = platform::MakeSystemFiles()).get();
    platform::MediaLibraryAutomation* library = options.automation;
    // The given automation wins, then a folder library, then a fake whose creation answers
    // kNoLibrary, so an export sees no desktop library.
    if (library == nullptr && options.libraryFolder) {
      ownLibrary_ = std::make_unique<platform::FolderLibrary>(*options.libraryFolder);
      library = ownLibrary_.get();
    } else if (library == nullptr) {
      auto absent = std::make_unique<platform::FakeMediaLibrary>();
      absent->createResult = kNoLibrary;
      library = (ownLibrary_ = std::move(absent)).get();
    }
    // Kept on the heap because the window holds its address; no launcher, so no program is started
    // before the library.
    exporting_ = std::make_unique<ExportPlatform>(
        ExportPlatform{*files, *library, platform::SystemClock(), nullptr});
    app_ = AppWindow::Create(host_, {drives_, *settings_, shell_, services_, exporting_.get()});
  }
  // Runs the first load's posted events and timers before the constructor returns.
  Pump();
}

HeadlessApp::~HeadlessApp() {
  // The window goes first, while the drives, settings, services and export platform it borrows
  // still exist.
  app_.reset();
  if (pageWindow_ != nullptr) html::HTMLayoutDestroyWindow(pageWindow_);
  // The hook captures `this` and records into services_, which is destroyed before the host, so it
  // is removed first.
  host_.SetHostMessageHook(nullptr);
  // Cleared only if it still points here, so a desktop installed by a later instance is left in
  // place.
  if (behaviors::BehaviorDesktop() == &desktop_) behaviors::SetBehaviorDesktop(nullptr);
}

// The program's window when there is one, else the page window, null when neither was made.
html::HLWINDOW HeadlessApp::window() const { return app_ ? app_->window() : pageWindow_; }

// A null handle when there is no window or its root could not be had.
engine::ElementHandle HeadlessApp::Root() const {
  html::HELEMENT root = nullptr;
  if (window() != nullptr) html::HTMLayoutGetRootElement(window(), &root);
  return engine::ElementHandle(root);
}

void HeadlessApp::Pump() {
  if (window() != nullptr) host_.Pump(*window());
  CloseIfAsked();
}

// A Close from the window only sets a flag in the services; it takes effect here, once.
void HeadlessApp::CloseIfAsked() {
  if (services_.closeRequested() && !closed_) Quit();
}

void HeadlessApp::Quit() {
  // Quit may be reached both from a script and from CloseIfAsked; the flag makes OnDestroy run
  // once.
  if (closed_) return;
  closed_ = true;
  if (app_) app_->OnDestroy();
}

void HeadlessApp::WaitForExport() {
  // The worker's calls wake the host; the timeout only bounds the look at its end.
  while (app_ && app_->exportRunning()) host_.Pump(*window(), std::chrono::milliseconds(5));
  CloseIfAsked();
}

// Presses at the centre of the border box in view coordinates: a box at left 10, top 20, 101 wide
// and 30 high gives (60, 35), the halves rounded down.
void HeadlessApp::ClickAt(html::HELEMENT element, unsigned keys, bool doubleClick) {
  html::Rect box;
  html::HTMLayoutGetElementLocation(element, &box, ev::kViewRelative | ev::kBorderBox);
  PressAt({box.left + box.width() / 2, box.top + box.height() / 2}, keys, doubleClick);
}

// Half-open on both axes: x equal to kMainWindowWidth is already outside.
bool HeadlessApp::InsideWindow(html::Point at) const {
  return !closed_ && window() != nullptr && at.x >= 0 && at.y >= 0 && at.x < ui::kMainWindowWidth &&
         at.y < ui::kMainWindowHeight;
}

bool HeadlessApp::ClickPoint(html::Point at, unsigned keys) {
  if (!InsideWindow(at)) return false;
  PressAt(at, keys, false);
  return true;
}

// Sends one mouse event without pumping; callers pump once their whole sequence is given.
void HeadlessApp::MouseAt(html::Point at, unsigned cmd, unsigned buttons) {
  ev::MouseInput input;
  input.pos = at;
  input.cmd = cmd;
  input.buttons = buttons;
  html::HTMLayoutMouseInput(window(), input);
}

bool HeadlessApp::MovePoint(html::Point at) {
  if (!InsideWindow(at)) return false;
  MouseAt(at, ev::kMouseMove, 0);
  Pump();
  return true;
}

bool HeadlessApp::DragPoints(html::Point from, html::Point to) {
  if (!InsideWindow(from) || !InsideWindow(to)) return false;
  // Each step lies at step/10 of the way, truncated: from (0, 0) to (100, 50) step 3 is (30, 15),
  // and step 10 lands on `to` exactly.
  constexpr int kSteps = 10;
  MouseAt(from, ev::kMouseMove, 0);
  // The pointer first rests at `from` so the press is hit-tested there with no button held before.
  MouseAt(from, ev::kMouseDown, ev::kMainMouseButton);
  for (int step = 1; step <= kSteps; ++step) {
    const html::Point at{from.x + (to.x - from.x) * step / kSteps,
                         from.y + (to.y - from.y) * step / kSteps};
    MouseAt(at, ev::kMouseMove, ev::kMainMouseButton);
  }
  // The release carries no button, as the button has just been let go.
  MouseAt(to, ev::kMouseUp, 0);
  Pump();
  return true;
}

// Pumps in slices of at most 10 ms until the time is up: 25 ms gives about 10, 10 and 5; it ends
// early once the window is closed.
void HeadlessApp::Wait(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!closed_ && window() != nullptr) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    host_.Pump(*window(), std::min(left, std::chrono::milliseconds(10)));
    CloseIfAsked();
  }
}

// A click is move, press, release at one point with the same modifier keys; a double click adds
// the double-click event and a second release, as a pointer reports it.
void HeadlessApp::PressAt(html::Point at, unsigned keys, bool doubleClick) {
  ev::MouseInput input;
  input.pos = at;
  input.keys = keys;
  input.cmd = ev::kMouseMove;
  html::HTMLayoutMouseInput(window(), input);
  input.buttons = ev::kMainMouseButton;
  input.cmd = ev::kMouseDown;
  html::HTMLayoutMouseInput(window(), input);
  input.cmd = ev::kMouseUp;
  html::HTMLayoutMouseInput(window(), input);
  if (doubleClick) {
    input.cmd = ev::kMouseDClick;
    html::HTMLayoutMouseInput(window(), input);
    input.cmd = ev::kMouseUp;
    html::HTMLayoutMouseInput(window(), input);
  }
  Pump();
}

// False when closed, with no root, with no match, or when the match has no location.
bool HeadlessApp::Click(const std::string& selector, unsigned keys, bool doubleClick) {
  if (closed_ || window() == nullptr) return false;
  html::HELEMENT found = nullptr;
  html::HELEMENT root = Root().get();
  if (root == nullptr) return false;
  html::HTMLayoutSelectElements(root, selector.c_str(), &KeepFirst, &found);
  if (found == nullptr) return false;
  // Scrolled into view first so the view-relative location used for the press is on screen.
  html::HTMLayoutScrollToView(found, 0);
  html::Rect box;
  if (html::HTMLayoutGetElementLocation(found, &box, ev::kViewRelative | ev::kBorderBox) !=
      html::DomResult::kOk)
    return false;
  ClickAt(found, keys, doubleClick);
  return true;
}

// Rows are the children of the element with id TabMusicList, counted from 1: row 1 is Child(0),
// and row 0 or one past the count is refused.
bool HeadlessApp::ClickRow(unsigned row, unsigned keys, bool doubleClick) {
  const engine::ElementHandle table = Root().FindById(u"TabMusicList");
  if (!table || row == 0 || row > table.ChildCount()) return false;
  const engine::ElementHandle target = table.Child(row - 1);
  html::HTMLayoutScrollToView(target.get(), 0);
  html::Rect box;
  if (html::HTMLayoutGetElementLocation(target.get(), &box, ev::kViewRelative | ev::kBorderBox) !=
      html::DomResult::kOk)
    return false;
  ClickAt(target.get(), keys, doubleClick);
  return true;
}

void HeadlessApp::Type(std::u16string_view text) {
  if (closed_ || window() == nullptr) return;
  // Each UTF-16 unit is sent as its own character event, so a surrogate pair arrives as two.
  for (const char16_t unit : text) {
    ev::KeyInput input;
    input.cmd = ev::kKeyChar;
    input.keyCode = unit;
    html::HTMLayoutKeyInput(window(), input);
  }
  Pump();
}

void HeadlessApp::Key(unsigned virtualKey, unsigned keys) {
  if (closed_ || window() == nullptr) return;
  // A key down followed by its key up, both with the same modifier keys.
  ev::KeyInput input;
  input.keyCode = virtualKey;
  input.keys = keys;
  input.cmd = ev::kKeyDown;
  html::HTMLayoutKeyInput(window(), input);
  input.cmd = ev::kKeyUp;
  html::HTMLayoutKeyInput(window(), input);
  Pump();
}

// The canvas is thrown away; only the painting itself is exercised.
void HeadlessApp::PaintWindow() {
  if (window() == nullptr) return;
  html::canvas_cairo::CairoCanvas canvas({ui::kMainWindowWidth, ui::kMainWindowHeight}, text_);
  html::HTMLayoutPaint(window(), canvas, {0, 0, ui::kMainWindowWidth, ui::kMainWindowHeight});
}

// False when there is no window or the PNG could not be written.
bool HeadlessApp::WriteSnapshot(const std::filesystem::path& png) {
  if (window() == nullptr) return false;
  const html::Size size{ui::kMainWindowWidth, ui::kMainWindowHeight};
  html::canvas_cairo::CairoCanvas canvas(size, text_);
  html::HTMLayoutPaint(window(), canvas, {0, 0, size.width, size.height});
  return canvas.WritePng(png.string());
}

}  // namespace kestrune::app::headless

// Kestrune.exe: the program's window on Windows. It takes no command-line arguments.
#include <windows.h>
// After windows.h:
#include <commctrl.h>

#include <filesystem>
#include <memory>

#include "app/app_window.h"
#include "app/document_dump.h"
#include "app/win32/busy_cursor.h"
#include "app/win32/win32_window_host.h"
#include "app/win32/win32_window_services.h"
#include "behaviors/behavior_desktop.h"
#include "platform/clock.h"
#include "platform/com_media_library.h"
#include "platform/desktop.h"
#include "platform/folder_picker.h"
#include "platform/system.h"
#include "ui/main_window.h"

namespace {

using kestrune::app::AppWindow;
using kestrune::app::win32::Win32WindowHost;
using kestrune::app::win32::Win32WindowServices;

constexpr UINT kClassNameString = 109;
constexpr WORD kLargeIcon = 107;
constexpr WORD kSmallIcon = 108;
// Horizontal and vertical redraw, double clicks.
constexpr UINT kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
static_assert(kClassStyle == 0x000B);
// Pop-up with a system menu and a minimize box, and no frame: the page draws everything.
constexpr DWORD kWindowStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
static_assert(kWindowStyle == 0x800A0000);
constexpr int kWidth = kestrune::ui::kMainWindowWidth;
constexpr int kHeight = kestrune::ui::kMainWindowHeight;
// The corners' ellipse; the region is one pixel wider and taller than the window.
constexpr int kCorner = 9;
// Presses this near the top that the page does not take drag the window.
constexpr int kCaptionBand = 50;

HINSTANCE programInstance = nullptr;
wchar_t className[1024] = {};

// What the window lives on: the computer's services and the objects the window is made of.
struct Program {
  std::unique_ptr<kestrune::platform::Drives> drives = kestrune::platform::MakeSystemDrives();
  std::unique_ptr<kestrune::platform::SettingsStore> settings =
      kestrune::platform::MakeSystemSettingsStore();
  std::unique_ptr<kestrune::platform::Shell> shell = kestrune::platform::MakeSystemShell();
  std::unique_ptr<kestrune::platform::FolderPicker> picker =
      kestrune::platform::MakeSystemFolderPicker();
  std::unique_ptr<kestrune::platform::Files> files = kestrune::platform::MakeSystemFiles();
  std::unique_ptr<kestrune::platform::MediaLibraryAutomation> library =
      kestrune::platform::MakeComMediaLibrary();
  // The pages' behaviors (alerts, beeps, clocks, file-type icons) use the desktop's own.
  std::unique_ptr<kestrune::platform::Desktop> desktop = kestrune::platform::MakeSystemDesktop();
  std::unique_ptr<kestrune::exporting::LibraryLauncher> launcher;
  std::unique_ptr<kestrune::app::ExportPlatform> exporting;
  std::unique_ptr<Win32WindowHost> host;
  std::unique_ptr<Win32WindowServices> services;
  std::unique_ptr<AppWindow> app;
};

// For tests that drive the window from outside: the registered message "KestruneDumpDocument"
// writes the document, as kestrune-headless dumps it, to the file KESTRUNE_DUMP_FILE names,
// between two messages of the UI thread, renamed into place so a reader never sees half of it.
UINT DumpRequest() {
  static const UINT request = RegisterWindowMessageW(L"KestruneDumpDocument");
  return request;
}

void DumpDocument(HWND window) {
  wchar_t file[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"KESTRUNE_DUMP_FILE", file, MAX_PATH);
  auto* app = reinterpret_cast<AppWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (length == 0 || length >= MAX_PATH || app == nullptr) return;
  const std::wstring partial = std::wstring(file) + L".partial";
  if (kestrune::app::WriteDocumentDump(app->root().get(), partial))
    MoveFileExW(partial.c_str(), file, MOVEFILE_REPLACE_EXISTING);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL handled = FALSE;
  const LRESULT result =
      kestrune::app::win32::HTMLayoutProcND(window, message, wParam, lParam, &handled);
  if (handled) return result;
  if (message == DumpRequest() && message != 0) {
    DumpDocument(window);
    return 1;
  }
  switch (message) {
    case WM_DESTROY: {
      // The options are saved now; the window object itself goes once the loop has ended, since
      // the destroy may come from one of its own handlers (the exit button).
      if (auto* app = reinterpret_cast<AppWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        app->OnDestroy();
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      PostQuitMessage(0);
      break;
    }
    case WM_NCHITTEST: {
      RECT rect;
      GetWindowRect(window, &rect);
      const int y = static_cast<short>(HIWORD(lParam));
      if (y - rect.top < kCaptionBand) return HTCAPTION;
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = kClassStyle;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kLargeIcon));
  windowClass.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(kSmallIcon));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = className;
  return RegisterClassExW(&windowClass) != 0;
}

bool CreateMainWindow(Program& program, HINSTANCE instance, int showCommand) {
  try {
    programInstance = instance;
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    const int x = (desktop.right - kWidth) / 2;
    const int y = (desktop.bottom - kHeight) / 2;
    HWND window = CreateWindowExW(0, className, L"Kestrune", kWindowStyle, x, y, kWidth, kHeight,
                                  nullptr, nullptr, programInstance, nullptr);
    if (window == nullptr) return false;
    program.host = std::make_unique<Win32WindowHost>(window);
    program.services = std::make_unique<Win32WindowServices>(window, *program.picker);
    program.app =
        AppWindow::Create(*program.host, {*program.drives, *program.settings, *program.shell,
                                          *program.services, program.exporting.get()});
    if (!program.app || program.app->window() == nullptr) return false;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(program.app.get()));
    program.host->Attach(program.app->window());
    // The system owns the region once it is set.
    SetWindowRgn(window, CreateRoundRectRgn(0, 0, kWidth + 1, kHeight + 1, kCorner, kCorner),
                 FALSE);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  SetErrorMode(SEM_FAILCRITICALERRORS);
  LoadStringW(instance, kClassNameString, className, static_cast<int>(std::size(className)));
  if (!RegisterWindowClass(instance)) return 0;

  Program program;
  // The desktop library through its COM automation, its program started first when found.
  program.launcher = std::make_unique<kestrune::exporting::LibraryLauncher>(
      kestrune::exporting::LibraryLauncher{*program.shell, *program.settings, *program.files});
  program.exporting = std::make_unique<kestrune::app::ExportPlatform>(kestrune::app::ExportPlatform{
      *program.files, *program.library, kestrune::platform::SystemClock(), program.launcher.get()});

  kestrune::behaviors::SetBehaviorDesktop(program.desktop.get());
  if (!CreateMainWindow(program, instance, showCommand)) return 0;
  InitCommonControls();

  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    kestrune::app::win32::busy_cursor::BeforeDispatch();
    TranslateMessage(&message);
    DispatchMessageW(&message);
    kestrune::app::win32::busy_cursor::AfterDispatch();
  }
  program.host->Attach(nullptr);
  program.app.reset();
  kestrune::behaviors::SetBehaviorDesktop(nullptr);
  return static_cast<int>(message.wParam);
}

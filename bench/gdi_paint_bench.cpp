// The main window painted with the GDI canvas (Windows; run under Wine here): the real pages with
// a 40,000-track, 50-playlist device written by mkipod, the whole 900 x 623 window painted into
// the back buffer and copied to a window on the screen, as WM_PAINT does after the first paint.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "html/gdi_app_window.h"
#include "mkipod/device_writer.h"
#include "mkipod/generated_devices.h"

namespace {

using kestrune::test::GdiAppWindow;

constexpr std::uint32_t kTracks = 40000;
constexpr std::uint32_t kPlaylists = 50;

// The device, written once into a temporary folder.
const std::filesystem::path& Device() {
  static const std::filesystem::path folder = [] {
    const auto path = std::filesystem::temp_directory_path() / "kestrune-gdi-paint-bench";
    std::filesystem::remove_all(path);
    kestrune::mkipod::GeneratedDeviceOptions options;
    options.tracks = kTracks;
    options.playlists = kPlaylists;
    options.media = false;
    kestrune::mkipod::WriteDevice(kestrune::mkipod::GeneratedDevice(options), path);
    return path;
  }();
  return folder;
}

GdiAppWindow& Window() {
  static GdiAppWindow window({Device()}, u"C:\\Users\\you\\Music");
  return window;
}

// A plain top-level window of the main window's size to copy to; none without a display.
class ScreenWindow {
 public:
  ScreenWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KestruneGdiPaintBench";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, windowClass.lpszClassName, L"bench", WS_POPUP | WS_VISIBLE, 0, 0,
                              GdiAppWindow::kWhole.right, GdiAppWindow::kWhole.bottom, nullptr,
                              nullptr, windowClass.hInstance, nullptr);
    if (window_) dc_ = GetDC(window_);
  }
  ~ScreenWindow() {
    if (dc_) ReleaseDC(window_, dc_);
    if (window_) DestroyWindow(window_);
  }
  ScreenWindow(const ScreenWindow&) = delete;
  ScreenWindow& operator=(const ScreenWindow&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

bool Listed(GdiAppWindow& window) {
  return window.app && window.app->view().shownTracks().size() == kTracks;
}

// The whole window into the back buffer and onto the screen.
void BM_GdiPaintWholeWindow(benchmark::State& state) {
  GdiAppWindow& window = Window();
  if (!Listed(window)) {
    state.SkipWithError("the device was not listed");
    return;
  }
  ScreenWindow screen;
  if (!screen.dc()) {
    state.SkipWithError("no window could be made (no display?)");
    return;
  }
  window.Paint();  // the first paint lays the page out
  for (auto _ : state) {
    window.canvas.BeginPaint(screen.dc(), GdiAppWindow::kWhole);
    kestrune::html::HTMLayoutPaint(window.app->window(), window.canvas, GdiAppWindow::kWhole);
    window.canvas.EndPaint();
    GdiFlush();
  }
}
BENCHMARK(BM_GdiPaintWholeWindow)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same paint without the copy to the screen: the engine and the canvas alone.
void BM_GdiPaintBackBuffer(benchmark::State& state) {
  GdiAppWindow& window = Window();
  if (!Listed(window)) {
    state.SkipWithError("the device was not listed");
    return;
  }
  window.Paint();
  for (auto _ : state) window.Paint();
}
BENCHMARK(BM_GdiPaintBackBuffer)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();

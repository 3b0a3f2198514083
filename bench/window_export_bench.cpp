// The export as the window runs it: 1,000 files of 1 MB from a device written by mkipod, flat,
// with the progress panel updated (and painted with cairo and Pango) before every file, every
// call of the worker carried to the UI thread and waited for; against cp -r of the same files,
// in the same run, shuffled together. Beside it, the UI thread's work for one progress update:
// the panel's texts and bar set, and the panel painted; and the worker's wait for one progress
// update carried to the UI thread. Writes about 2 GB below the system's temporary folder (or the
// one `--folder` or KESTRUNE_BENCH_FOLDER names) while it runs; run it by hand, never as part of
// the tests.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/headless_app.h"
#include "base/paths.h"
#include "base/text.h"
#include "export/export_job.h"
#include "export/settings.h"
#include "export_device.h"
#include "html/api/htmlayout.h"
#include "html/canvas_cairo/cairo_canvas.h"
#include "platform/linux/key_file_store.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using app::headless::HeadlessApp;

constexpr std::uint32_t kFiles = 1000;
constexpr std::uint32_t kFileSize = 1 << 20;

struct Work {
  Work() : folder(bench::FreshFolder("kestrune-window-export-bench")) {
    bench::WriteExportDevice(folder / "device", kFiles, kFileSize);
    // A flat export, nothing handed to a library, no folder opened at the end.
    platform::KeyFileStore store(folder / "settings.ini");
    exporting::WriteSetting(store, exporting::kAddToItunesValue, u"false");
    exporting::WriteSetting(store, exporting::kOpenTargetValue, u"false");
    exporting::WriteSetting(store, exporting::kOrganizedValue, u"false");
    exporting::WriteSetting(store, exporting::kOutputPathValue, base::TextFromPath(folder / "out"));
  }
  ~Work() { fs::remove_all(folder); }

  app::headless::HeadlessOptions Options() const {
    app::headless::HeadlessOptions options;
    options.devices = {folder / "device"};
    options.settings = folder / "settings.ini";
    options.programPath = u"/opt/kestrune/kestrune";
    return options;
  }

  fs::path folder;
};

Work& TheWork() {
  static Work work;
  return work;
}

std::vector<double> windowSeconds, copySeconds;

// Removes the last output and writes back what is dirty, so that each run starts alike.
void Reset(const fs::path& out) {
  fs::remove_all(out);
  std::system("sync");
}

// Seconds of one export from the window: ExportNow pressed until the worker has ended.
double TimeWindowExport(Work& work, html::canvas_cairo::CairoCanvas& canvas,
                        benchmark::State& state) {
  Reset(work.folder / "out");
  HeadlessApp app(work.Options());
  // Each redraw at once paints, as on a real window.
  app.host().RenderTo(app.window(), &canvas);
  if (!app.Click("#selectallmusic")) state.SkipWithError("no select-all box");
  const auto start = std::chrono::steady_clock::now();
  app.Click("#ExportNow");
  app.WaitForExport();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (app.Root().FindById(u"CopyingProgressTitle").Text() != u"Finished 1000 of 1000......")
    state.SkipWithError("the export did not finish");
  std::size_t copies = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(work.folder / "out")) ++copies;
  if (copies != kFiles) state.SkipWithError("not every file was copied");
  app.host().RenderTo(nullptr, nullptr);
  return seconds;
}

double TimeCopy(Work& work, benchmark::State& state) {
  const fs::path out = work.folder / "out";
  const fs::path source = work.folder / "device" / "iPod_Control" / "Music";
  const std::string command = "cp -r '" + source.string() + "' '" + out.string() + "'";
  Reset(out);
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The shared machine's disk drifts over minutes: each run pairs one cp -r with one export from
// the window, in alternating order, and the time reported is the window's.
void BM_WindowExportAgainstCp(benchmark::State& state) {
  Work& work = TheWork();
  html::canvas_cairo::PangoText text;
  html::canvas_cairo::CairoCanvas canvas(html::Size{900, 623}, text);
  for (auto _ : state) {
    state.PauseTiming();
    const bool copyFirst = copySeconds.size() % 2 == 0;
    if (copyFirst) copySeconds.push_back(TimeCopy(work, state));
    const double window = TimeWindowExport(work, canvas, state);
    if (!copyFirst) copySeconds.push_back(TimeCopy(work, state));
    windowSeconds.push_back(window);
    state.SetIterationTime(window);
    state.counters["cp_ms"] = copySeconds.back() * 1000;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles * kFileSize);
}

// One progress update as the UI thread does it for the worker: bar, title and item set, the
// panel painted at once.
void BM_ProgressUpdate(benchmark::State& state) {
  HeadlessApp app(TheWork().Options());
  html::canvas_cairo::PangoText text;
  html::canvas_cairo::CairoCanvas canvas(html::Size{900, 623}, text);
  if (state.range(0) == 1) app.host().RenderTo(app.window(), &canvas);
  std::uint32_t done = 0;
  for (auto _ : state) {
    done = done % kFiles + 1;
    app.app()->ShowProgress(exporting::kExportingTitle, done, kFiles,
                            u"Track title " + base::FormatDecimal(done));
  }
  state.counters["redraws"] =
      static_cast<double>(app.host().immediateUpdates()) / static_cast<double>(state.iterations());
  app.host().RenderTo(nullptr, nullptr);
}

// The worker's side of one progress update it waits for (the library sync's steps, the last
// lines): from handing it to the UI thread until the answer, with the window painting what each
// update asks to be painted at once.
void BM_ProgressRoundTrip(benchmark::State& state) {
  HeadlessApp app(TheWork().Options());
  html::canvas_cairo::PangoText text;
  html::canvas_cairo::CairoCanvas canvas(html::Size{900, 623}, text);
  app.host().RenderTo(app.window(), &canvas);
  std::uint32_t done = 0;
  for (auto _ : state) {
    done = done % kFiles + 1;
    std::atomic<double> seconds{-1};
    std::thread worker([&] {
      const std::u16string title = u"Track title " + base::FormatDecimal(done);
      const auto start = std::chrono::steady_clock::now();
      html::HTMLayoutRunOnUiThread(app.window(), [&] {
        app.app()->ShowProgress(exporting::kExportingTitle, done, kFiles, title);
      });
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    // The window waits for the worker as it does during an export.
    while (seconds < 0) app.host().Pump(*app.window(), std::chrono::milliseconds(5));
    worker.join();
    state.SetIterationTime(seconds);
  }
  state.counters["painted"] =
      static_cast<double>(app.host().immediateUpdates()) / static_cast<double>(state.iterations());
  app.host().RenderTo(nullptr, nullptr);
}

BENCHMARK(BM_WindowExportAgainstCp)
    ->Iterations(1)
    ->Repetitions(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Arg 1 paints what each update invalidates, as a window does; 0 only sets the texts and bar.
BENCHMARK(BM_ProgressUpdate)->ArgName("painted")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgressRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::TakeFolderArgument(argc, argv)) {
    std::fprintf(stderr, "--folder needs a folder\n");
    return 64;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!windowSeconds.empty() && !copySeconds.empty()) {
    const double megabytes = kFiles * (kFileSize / 1048576.0);
    const double copyRate = megabytes / Median(copySeconds);
    const double windowRate = megabytes / Median(windowSeconds);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < windowSeconds.size() && i < copySeconds.size(); ++i)
      ratios.push_back(copySeconds[i] / windowSeconds[i]);
    std::printf(
        "median MB/s: cp -r %.0f, the window's export %.0f: ratio %.2f; median of the "
        "paired runs' ratios %.2f (target at least 0.90)\n",
        copyRate, windowRate, windowRate / copyRate, Median(ratios));
  }
  return 0;
}

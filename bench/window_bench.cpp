// The main window with a 40,000-track, 50-playlist device written by mkipod, measured with
// Pango and painted with cairo as the program does: the start, a header click, a search, the
// select-all box and a switch to a 5,000-track playlist, each with the layout it causes. The
// resident memory of a process with the window and the device loaded is printed before the
// benchmarks run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "app/headless/headless_app.h"
#include "mkipod/device_writer.h"
#include "mkipod/generated_devices.h"

namespace {

using kestrune::app::headless::HeadlessApp;
using kestrune::app::headless::HeadlessOptions;

constexpr std::uint32_t kTracks = 40000;
constexpr std::uint32_t kPlaylists = 50;
constexpr std::uint32_t kBigPlaylist = 5000;

std::filesystem::path DevicePath() {
  return std::filesystem::temp_directory_path() / "kestrune-window-bench";
}

// The device, written once into a temporary folder; the last playlist holds 5,000 tracks.
const std::filesystem::path& Device() {
  static const std::filesystem::path folder = [] {
    const auto path = DevicePath();
    std::filesystem::remove_all(path);
    kestrune::mkipod::GeneratedDeviceOptions options;
    options.tracks = kTracks;
    options.playlists = kPlaylists;
    options.media = false;
    kestrune::mkipod::DeviceDescription device = kestrune::mkipod::GeneratedDevice(options);
    auto& big = device.playlists.back();
    big.name = u"Five thousand";
    big.itemIds.clear();
    for (std::uint32_t i = 0; i < kBigPlaylist; ++i) big.itemIds.push_back(device.tracks[i * 8].id);
    kestrune::mkipod::WriteDevice(device, path);
    return path;
  }();
  return folder;
}

HeadlessOptions Options() {
  HeadlessOptions options;
  options.devices = {DevicePath()};
  options.programPath = u"/opt/kestrune/kestrune";
  return options;
}

// Lays the table out: its content size needs every row.
void LayOut(HeadlessApp& app) {
  const auto table = app.Root().FindById(u"TabMusicList");
  kestrune::html::Size content{};
  kestrune::html::HTMLayoutGetScrollInfo(table.get(), nullptr, nullptr, &content);
  benchmark::DoNotOptimize(content);
}

// Current and peak resident size of this process, in bytes.
std::pair<double, double> ResidentBytes() {
  std::ifstream status("/proc/self/status");
  double current = 0, peak = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) current = std::stod(line.substr(6)) * 1024;
    if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) * 1024;
  }
  return {current, peak};
}

void BM_StartWithDevice(benchmark::State& state) {
  for (auto _ : state) {
    auto app = std::make_unique<HeadlessApp>(Options());
    LayOut(*app);
    app->PaintWindow();
    state.PauseTiming();
    if (app->Root().FindById(u"TabMusicList").ChildCount() != kTracks)
      state.SkipWithError("the device was not listed");
    app.reset();
    state.ResumeTiming();
  }
}

void BM_SortByArtist(benchmark::State& state) {
  HeadlessApp app(Options());
  LayOut(app);
  for (auto _ : state) {
    app.Click("#HeaderArtist");  // ascending, then descending, and so on
    LayOut(app);
  }
}

void BM_SearchWholeDevice(benchmark::State& state) {
  HeadlessApp app(Options());
  LayOut(app);
  const auto search = app.Root().FindById(u"SearchText");
  const char16_t* texts[] = {u"the", u"lo"};  // alternating, so each search renders anew
  std::size_t shown = 0;
  int i = 0;
  for (auto _ : state) {
    search.SetText(texts[i++ % 2]);
    app.Click("#SearchButton");
    LayOut(app);
    shown += app.Root().FindById(u"TabMusicList").ChildCount();
  }
  state.counters["rows"] = static_cast<double>(shown) / static_cast<double>(state.iterations());
}

void BM_SelectAll(benchmark::State& state) {
  HeadlessApp app(Options());
  LayOut(app);
  for (auto _ : state) app.Click("#selectallmusic");  // ticks every row, then unticks them
}

void BM_ShowPlaylist5000(benchmark::State& state) {
  HeadlessApp app(Options());
  LayOut(app);
  const std::string big = "#PlayLists option:nth-child(" + std::to_string(kPlaylists + 1) + ")";
  for (auto _ : state) {
    state.PauseTiming();
    app.Click("#PlayLists option:nth-child(2)");
    LayOut(app);
    state.ResumeTiming();
    app.Click(big);
    LayOut(app);
  }
  if (app.Root().FindById(u"TabMusicList").ChildCount() != kBigPlaylist)
    state.SkipWithError("the playlist was not listed");
}

// Run in a process of its own (see main): what writing the device left in the benchmark's
// heap would count otherwise.
int ReportWindowMemory() {
  const auto before = ResidentBytes();
  HeadlessApp app(Options());
  LayOut(app);
  app.PaintWindow();
  if (app.Root().FindById(u"TabMusicList").ChildCount() != kTracks) return 1;
  const auto after = ResidentBytes();
  std::printf(
      "Resident memory of a process with the window and %u tracks: %.1f MB (%.1f MB before the "
      "window; peak %.1f MB)\n",
      kTracks, after.first / 1e6, before.first / 1e6, after.second / 1e6);
  return 0;
}

BENCHMARK(BM_StartWithDevice)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SortByArtist)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SearchWholeDevice)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ShowPlaylist5000)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--window-memory") return ReportWindowMemory();
  Device();
  // The device is written; a fresh run of this program measures the window alone.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  if (std::system(("'" + self + "' --window-memory").c_str()) != 0)
    std::printf("The window's memory could not be measured\n");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Device());
  return 0;
}

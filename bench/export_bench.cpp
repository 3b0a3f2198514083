// Throughput of the export job against cp -r of the same files, measured in the same run:
// 1,000 files of 1 MB each from a device folder to an output folder on the same disk (below the
// temporary folder, or the one `--folder` or KESTRUNE_BENCH_FOLDER names). The target
// (at least cp's throughput) is for the flat export, which like cp makes a handful of
// folders; the organized one, which makes an artist and album folder for nearly every file of
// this device (about 1,000 folders against cp's 51), is measured beside it, and so is cp -r of an
// organized copy of the same files, which has as many folders. A plain copy of the same files
// into one folder, one std::filesystem::copy_file each, shows what a flat copy costs without the
// export's naming, its look for earlier copies and its whole-copy guarantee.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "export/export_job.h"
#include "export_device.h"
#include "platform/clock.h"
#include "platform/folder_library.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;

constexpr std::uint32_t kFiles = 1000;
constexpr std::uint32_t kFileSize = 1 << 20;

class QuietDisplay : public exporting::ExportDisplay {
 public:
  QuietDisplay(std::vector<library::Track> tracks, std::u16string folder, bool organized)
      : tracks_(std::move(tracks)), folder_(std::move(folder)), organized_(organized) {}
  void EnableForm(bool) override {}
  std::vector<library::Track> CollectTickedTracks() override { return tracks_; }
  std::u16string OutputFolderText() override { return folder_; }
  bool IsTicked(exporting::ExportOption option) override {
    return option == exporting::ExportOption::kOrganized && organized_;
  }
  void ShowMessage(std::u16string_view, std::u16string_view) override {}
  void ShowProgressPanel() override {}
  void ShowProgress(const exporting::ProgressView&) override {}
  void ShowFinish() override {}

 private:
  std::vector<library::Track> tracks_;
  std::u16string folder_;
  bool organized_;
};

struct Work {
  Work() : folder(bench::FreshFolder("kestrune-export-bench")) {
    bench::WriteExportDevice(folder / "device", kFiles, kFileSize);
    library.emplace(base::TextFromPath(folder / "device"));
    if (!library->LoadDatabase()) std::abort();
  }
  ~Work() { fs::remove_all(folder); }

  fs::path folder;
  std::optional<library::TrackLibrary> library;
};

Work& TheWork() {
  static Work work;
  return work;
}

std::vector<double> flatSeconds, organizedSeconds, copySeconds, copyTreeSeconds, plainSeconds;

void ExportTo(Work& work, const fs::path& out, bool organized, platform::Files& files,
              exporting::ExportReport& report) {
  std::vector<library::Track> tracks;
  for (const auto& [id, track] : work.library->tracks()) tracks.push_back(track);
  QuietDisplay display(std::move(tracks), base::TextFromPath(out), organized);
  exporting::StopRequest stop;
  platform::FolderLibrary unused(out / "Playlists");
  exporting::ExportContext context{display, files, stop, {unused, platform::SystemClock()}};
  exporting::RunExport(&*work.library, context, report);
}

// Removes the last output and writes back what is dirty, so that each run starts alike.
void Reset(const fs::path& out) {
  fs::remove_all(out);
  std::system("sync");
}

void BM_ExportJob(benchmark::State& state) {
  Work& work = TheWork();
  const fs::path out = work.folder / "out";
  auto files = platform::MakeSystemFiles();
  for (auto _ : state) {
    state.PauseTiming();
    Reset(out);
    exporting::ExportReport report;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    ExportTo(work, out, state.range(0) == 1, *files, report);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    (state.range(0) == 1 ? organizedSeconds : flatSeconds).push_back(seconds);
    const auto copied = std::count_if(report.results.begin(), report.results.end(),
                                      [](const exporting::TrackResult& result) {
                                        return result.outcome == exporting::CopyOutcome::kCopied;
                                      });
    if (copied != kFiles) state.SkipWithError("not every file was copied");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles * kFileSize);
}

// Arg 0: the device's own folders; 1: an organized copy of the same files.
void BM_CpRecursive(benchmark::State& state) {
  Work& work = TheWork();
  const fs::path out = work.folder / "out";
  fs::path source = work.folder / "device" / "iPod_Control" / "Music";
  if (state.range(0) == 1) {
    source = work.folder / "organized";
    exporting::ExportReport report;
    if (!fs::exists(source)) ExportTo(work, source, true, *platform::MakeSystemFiles(), report);
  }
  const std::string command = "cp -r '" + source.string() + "' '" + out.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    Reset(out);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    (state.range(0) == 1 ? copyTreeSeconds : copySeconds).push_back(seconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles * kFileSize);
}

// The device's files copied one by one into one folder, under names of their own.
void BM_PlainCopyFlat(benchmark::State& state) {
  Work& work = TheWork();
  const fs::path out = work.folder / "out";
  std::vector<fs::path> sources;
  for (const auto& entry :
       fs::recursive_directory_iterator(work.folder / "device" / "iPod_Control" / "Music")) {
    if (entry.is_regular_file()) sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  for (auto _ : state) {
    state.PauseTiming();
    Reset(out);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    fs::create_directory(out);
    std::size_t number = 0;
    for (const fs::path& source : sources) {
      fs::path target = out / std::to_string(number++);
      target += source.extension();
      if (!fs::copy_file(source, target)) state.SkipWithError("a plain copy failed");
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    plainSeconds.push_back(seconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles * kFileSize);
}

// The shared machine's disk is noisy: many single runs, compared by their medians.
BENCHMARK(BM_CpRecursive)
    ->ArgName("organized")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJob)
    ->ArgName("organized")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyFlat)
    ->Iterations(1)
    ->Repetitions(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
  // The runs of all five are shuffled together, so that the machine's slow moments fall on all.
  std::vector<char*> arguments(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!flatSeconds.empty() && !organizedSeconds.empty() && !copySeconds.empty() &&
      !copyTreeSeconds.empty()) {
    const double megabytes = kFiles * (kFileSize / 1048576.0);
    const double copyRate = megabytes / Median(copySeconds);
    const double copyTreeRate = megabytes / Median(copyTreeSeconds);
    const double flatRate = megabytes / Median(flatSeconds);
    const double organizedRate = megabytes / Median(organizedSeconds);
    std::printf("median MB/s: cp -r %.0f, export flat %.0f: ratio %.2f (target at least 1.00)\n",
                copyRate, flatRate, flatRate / copyRate);
    std::printf(
        "median MB/s: cp -r of the organized tree %.0f, export organized %.0f: ratio %.2f\n",
        copyTreeRate, organizedRate, organizedRate / copyTreeRate);
    if (!plainSeconds.empty()) {
      const double plainRate = megabytes / Median(plainSeconds);
      std::printf(
          "median MB/s: plain copy into one folder %.0f, against cp -r %.2f, "
          "export flat against it %.2f\n",
          plainRate, plainRate / copyRate, flatRate / plainRate);
    }
  }
  return 0;
}

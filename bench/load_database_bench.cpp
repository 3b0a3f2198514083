#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gpod/itdb.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/utf.h"
#include "library/track_library.h"
#include "mkipod/device_writer.h"
#include "mkipod/generated_devices.h"

namespace {

using namespace kestrune;

// The two databases: one written by mkipod, one by libgpod's own writer from the same tracks
// and playlists. libgpod reads its own files far faster than mkipod's, so comparing on those
// alone would flatter the loader.
enum Writer : int { kMkipod = 0, kLibgpod = 1 };
std::filesystem::path g_devices[2];
std::filesystem::path g_self;

std::filesystem::path DatabaseFile(int writer) {
  return g_devices[writer] / "iPod_Control" / "iTunes" / "iTunesDB";
}

void WarmPageCache(int writer) {
  std::ifstream in(DatabaseFile(writer), std::ios::binary);
  std::string chunk(1 << 20, '\0');
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
  }
}

const char* WriterName(int writer) { return writer == kMkipod ? "mkipod" : "libgpod"; }

// Every run's wall and processor seconds, per case and writer, for the ratios printed at the
// end. The machine is shared: the processor time holds steadier than the wall time, and the
// ratios of medians taken in the same run steadier than either.
enum Case : int { kLoad = 0, kParse = 1, kList = 2, kParseProcess = 3 };
struct Times {
  std::vector<double> wall, cpu;
  double peakRssMb = 0;
};
Times g_times[4][2];

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Times the part of an iteration between its construction and Stop().
class RunTimer {
 public:
  explicit RunTimer(Times& times)
      : times_(times), wall_(std::chrono::steady_clock::now()), cpu_(ProcessCpuSeconds()) {}
  void Stop() {
    times_.cpu.push_back(ProcessCpuSeconds() - cpu_);
    times_.wall.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count());
  }

 private:
  Times& times_;
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
};

// Both loaders share this process's heap, and the cases run in random order: the small blocks
// one case frees are merged by whichever case next asks for a large one, so a run would pay for
// the previous run's frees, its own or the other loader's. Each run starts from a settled heap.
void SettleHeap() { malloc_trim(0); }

void LoadDatabase(benchmark::State& state) {
  const int writer = static_cast<int>(state.range(0));
  state.SetLabel(WriterName(writer));
  WarmPageCache(writer);
  std::size_t tracks = 0;
  for (auto _ : state) {
    RunTimer timer(g_times[kLoad][writer]);
    auto library = std::make_unique<library::TrackLibrary>(base::TextFromPath(g_devices[writer]));
    if (!library->LoadDatabase()) state.SkipWithError("no database");
    timer.Stop();
    tracks = library->tracks().size();
    // What is timed is the load; the library is kept after a scan, so its end is not.
    state.PauseTiming();
    library.reset();
    SettleHeap();
    state.ResumeTiming();
  }
  state.counters["tracks"] = static_cast<double>(tracks);
}

void LibgpodParseFile(benchmark::State& state) {
  const int writer = static_cast<int>(state.range(0));
  state.SetLabel(WriterName(writer));
  WarmPageCache(writer);
  std::size_t tracks = 0;
  for (auto _ : state) {
    GError* error = nullptr;
    RunTimer timer(g_times[kParse][writer]);
    Itdb_iTunesDB* db = itdb_parse_file(DatabaseFile(writer).string().c_str(), &error);
    timer.Stop();
    if (db == nullptr) {
      state.SkipWithError("libgpod refused the database");
      if (error != nullptr) g_error_free(error);
      break;
    }
    tracks = itdb_tracks_number(db);
    state.PauseTiming();
    itdb_free(db);
    SettleHeap();
    state.ResumeTiming();
  }
  state.counters["tracks"] = static_cast<double>(tracks);
}

// Runs a program with its output thrown away; its wall time is the iteration's time, its
// processor time (user and system) and peak resident size are counters.
void RunProcesses(benchmark::State& state, const std::vector<std::string>& arguments,
                  Times& times) {
  long peakKb = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      std::vector<char*> argv;
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the process failed");
      break;
    }
    const double wall = std::chrono::duration<double>(end - start).count();
    const double cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    state.SetIterationTime(wall);
    times.wall.push_back(wall);
    times.cpu.push_back(cpu);
    cpuSeconds += cpu;
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024;
  state.counters["cpu_ms"] =
      benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
  times.peakRssMb = std::max(times.peakRssMb, static_cast<double>(peakKb) / 1024);
}

// A whole kestrune-cli process listing the device as JSON: start, load, write, exit.
void ListJsonProcess(benchmark::State& state) {
  const int writer = static_cast<int>(state.range(0));
  state.SetLabel(WriterName(writer));
  WarmPageCache(writer);
  RunProcesses(state, {KESTRUNE_CLI_PATH, "list", "--json", "--device", g_devices[writer].string()},
               g_times[kList][writer]);
}

// A process that does nothing but libgpod's parse, for its peak resident size.
void LibgpodParseProcess(benchmark::State& state) {
  const int writer = static_cast<int>(state.range(0));
  state.SetLabel(WriterName(writer));
  WarmPageCache(writer);
  RunProcesses(state, {g_self.string(), "--parse-only", DatabaseFile(writer).string()},
               g_times[kParseProcess][writer]);
}

void Cases(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(kLibgpod)->Arg(kMkipod);
  benchmark->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
}

BENCHMARK(LoadDatabase)->Apply(Cases);
BENCHMARK(LibgpodParseFile)->Apply(Cases);
BENCHMARK(ListJsonProcess)->Apply(Cases)->UseManualTime()->Iterations(3);
BENCHMARK(LibgpodParseProcess)->Apply(Cases)->UseManualTime()->Iterations(3);

gchar* Utf8Copy(const std::optional<std::u16string>& text) {
  return text ? g_strdup(base::EncodeUtf8(*text).c_str()) : nullptr;
}

// The same tracks and playlists, written by libgpod.
void WriteWithLibgpod(const mkipod::DeviceDescription& device,
                      const std::filesystem::path& folder) {
  Itdb_iTunesDB* db = itdb_new();
  Itdb_Playlist* master = itdb_playlist_new(
      device.deviceName ? base::EncodeUtf8(*device.deviceName).c_str() : "iPod", FALSE);
  itdb_playlist_set_mpl(master);
  itdb_playlist_add(db, master, -1);
  // libgpod appends to a linked list from its head, so everything is added front first in
  // reverse: appending 40,000 tracks would take minutes.
  std::map<std::uint32_t, Itdb_Track*> byId;
  for (auto it = device.tracks.rbegin(); it != device.tracks.rend(); ++it) {
    const mkipod::TrackDescription& description = *it;
    Itdb_Track* track = itdb_track_new();
    track->title = Utf8Copy(description.title);
    track->artist = Utf8Copy(description.artist);
    track->album = Utf8Copy(description.album);
    track->genre = Utf8Copy(description.genre);
    track->ipod_path = Utf8Copy(description.location);
    track->size = description.size.value_or(1000);
    track->tracklen = static_cast<gint32>(description.lengthMs);
    itdb_track_add(db, track, 0);
    itdb_playlist_add_track(master, track, 0);
    byId[description.id] = track;
  }
  for (const mkipod::PlaylistDescription& description : device.playlists) {
    if (description.master) continue;
    Itdb_Playlist* playlist = itdb_playlist_new(Utf8Copy(description.name), FALSE);
    itdb_playlist_add(db, playlist, -1);
    for (auto id = description.itemIds.rbegin(); id != description.itemIds.rend(); ++id) {
      if (const auto found = byId.find(*id); found != byId.end())
        itdb_playlist_add_track(playlist, found->second, 0);
    }
  }
  std::filesystem::create_directories(folder / "iPod_Control" / "iTunes");
  GError* error = nullptr;
  const std::string file = (folder / "iPod_Control" / "iTunes" / "iTunesDB").string();
  if (!itdb_write_file(db, file.c_str(), &error)) {
    std::cerr << "libgpod could not write the database: "
              << (error != nullptr ? error->message : "?") << '\n';
    std::exit(1);
  }
  itdb_free(db);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The targets' ratios, from the medians of every run of this process.
void PrintRatios() {
  for (int writer : {kLibgpod, kMkipod}) {
    const Times& parse = g_times[kParse][writer];
    if (parse.wall.empty()) continue;
    std::printf("%s database, median ms (wall / processor), ratio to itdb_parse_file:\n",
                WriterName(writer));
    std::printf("  itdb_parse_file %.1f / %.1f\n", Median(parse.wall) * 1000,
                Median(parse.cpu) * 1000);
    const Times& load = g_times[kLoad][writer];
    const Times& list = g_times[kList][writer];
    if (!load.wall.empty()) {
      std::printf("  LoadDatabase %.1f / %.1f: ratio %.2f / %.2f (target at most 0.25)\n",
                  Median(load.wall) * 1000, Median(load.cpu) * 1000,
                  Median(load.wall) / Median(parse.wall), Median(load.cpu) / Median(parse.cpu));
    }
    if (!list.wall.empty()) {
      std::printf("  list --json process %.1f / %.1f: ratio %.2f / %.2f (target at most 0.50)\n",
                  Median(list.wall) * 1000, Median(list.cpu) * 1000,
                  Median(list.wall) / Median(parse.wall), Median(list.cpu) / Median(parse.cpu));
    }
    const Times& parseProcess = g_times[kParseProcess][writer];
    if (list.peakRssMb > 0 && parseProcess.peakRssMb > 0) {
      std::printf(
          "  peak resident MB: list --json %.1f, libgpod's parse %.1f: ratio %.2f (target at "
          "most 1.00)\n",
          list.peakRssMb, parseProcess.peakRssMb, list.peakRssMb / parseProcess.peakRssMb);
    }
  }
}

int ParseOnly(const char* file) {
  Itdb_iTunesDB* db = itdb_parse_file(file, nullptr);
  if (db == nullptr) return 1;
  std::printf("%u tracks\n", itdb_tracks_number(db));
  itdb_free(db);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  g_self = std::filesystem::canonical("/proc/self/exe");
  if (argc >= 3 && std::strcmp(argv[1], "--parse-only") == 0) return ParseOnly(argv[2]);
  // The cases run in random order, so that a noisy neighbour weighs on each alike.
  std::vector<char*> arguments(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());

  // --keep DIR writes the devices there and leaves them, for profiling by hand; --devices DIR
  // measures devices kept so, without writing them again (libgpod takes minutes to write).
  const bool keep = count >= 3 && std::strcmp(arguments[1], "--keep") == 0;
  const bool reuse = count >= 3 && std::strcmp(arguments[1], "--devices") == 0;
  const std::filesystem::path temporary =
      keep || reuse
          ? std::filesystem::path(arguments[2])
          : std::filesystem::temp_directory_path() / ("kestrune-bench-" + std::to_string(getpid()));
  g_devices[kMkipod] = temporary / "mkipod";
  g_devices[kLibgpod] = temporary / "libgpod";
  if (!reuse) {
    mkipod::GeneratedDeviceOptions options;
    options.tracks = 40000;
    options.playlists = 50;
    options.seed = 1;
    options.media = false;
    const mkipod::DeviceDescription device = mkipod::GeneratedDevice(options);
    mkipod::WriteDevice(device, g_devices[kMkipod]);
    WriteWithLibgpod(device, g_devices[kLibgpod]);
  }
  for (int writer : {kLibgpod, kMkipod}) {
    std::cout << WriterName(writer)
              << " database: " << std::filesystem::file_size(DatabaseFile(writer)) << " bytes\n";
  }
  if (keep) return 0;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  if (!reuse) std::filesystem::remove_all(temporary);
  return 0;
}

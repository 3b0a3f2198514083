// The device both export benchmarks copy: files of one size written by mkipod, below a folder of
// their own in the system's temporary folder or in the folder the run names.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/text.h"
#include "mkipod/device_writer.h"
#include "mkipod/generated_devices.h"

namespace kestrune::bench {

inline std::filesystem::path& ChosenFolder() {
  static std::filesystem::path folder;
  return folder;
}

// Where the export benchmarks write: the folder of `--folder DIR` (taken out of the arguments),
// else that of the environment variable KESTRUNE_BENCH_FOLDER, else the system's temporary
// folder. On a memory file system the disk's noise is gone and the program's own cost shows.
// False when `--folder` comes without a folder.
inline bool TakeFolderArgument(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--folder") != 0) continue;
    if (i + 1 >= argc) return false;
    ChosenFolder() = argv[i + 1];
    for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
    argc -= 2;
    return true;
  }
  if (const char* folder = std::getenv("KESTRUNE_BENCH_FOLDER"); folder && *folder)
    ChosenFolder() = folder;
  return true;
}

// A new folder's path below the chosen folder, named after the benchmark and the moment.
inline std::filesystem::path FreshFolder(const std::string& name) {
  const std::filesystem::path below =
      ChosenFolder().empty() ? std::filesystem::temp_directory_path() : ChosenFolder();
  return below /
         (name + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
}

// `files` tracks of `fileSize` bytes each and no playlist, written to `device`.
inline void WriteExportDevice(const std::filesystem::path& device, std::uint32_t files,
                              std::uint32_t fileSize) {
  mkipod::GeneratedDeviceOptions options;
  options.tracks = files;
  options.playlists = 0;
  options.mediaSize = fileSize;
  mkipod::DeviceDescription generated = mkipod::GeneratedDevice(options);
  // Every file has the same size: a title heard twice would count as an earlier copy and not be
  // copied.
  for (mkipod::TrackDescription& track : generated.tracks)
    track.title = track.title.value_or(u"") + u" " + base::FormatDecimal(track.id);
  mkipod::WriteDevice(generated, device);
}

}  // namespace kestrune::bench

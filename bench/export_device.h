// The device both export benchmarks copy: files of one size written by mkipod, below a folder of
// their own in the system's temporary folder.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/text.h"
#include "mkipod/device_writer.h"
#include "mkipod/generated_devices.h"

namespace kestrune::bench {

// A new folder's path below the temporary folder, named after the benchmark and the moment.
inline std::filesystem::path FreshFolder(const std::string& name) {
  return std::filesystem::temp_directory_path() /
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

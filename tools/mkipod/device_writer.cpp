/*
 * Turns a device description into files under an output folder. Each track with a media kind other
 * than none and a location of the accepted form gets its media written at the path that location
 * maps to. The database is built from the updated description and written last, and WriteDevice
 * returns that description so callers see the sizes it filled in.
 */
#include "mkipod/device_writer.h"

#include <fstream>
#include <stdexcept>

#include "base/paths.h"
#include "mkipod/database_writer.h"
#include "mkipod/media_files.h"

namespace kestrune::mkipod {

std::filesystem::path MediaPathFor(const std::u16string& location,
                                   const std::filesystem::path& folder) {
  // Only locations that start with a colon map to a path; any other location gives an empty path,
  // which WriteDevice takes to mean "write no media". For example, ":Music:F01:AB.wav" becomes
  // folder/Music/F01/AB.wav.
  if (location.empty() || location.front() != u':') return {};
  std::filesystem::path path = folder;
  std::u16string component;
  // The loop runs one past the last unit so the final component is handled exactly like one that
  // ends at a colon.
  for (std::size_t i = 1; i <= location.size(); ++i) {
    if (i < location.size() && location[i] != u':') {
      component += location[i];
      continue;
    }
    // An empty, "." or ".." component rejects the whole location, so the function returns an empty
    // path instead of a partial one.
    if (component == u".." || component == u"." || component.empty()) return {};
    path /= base::PathFromText(component);
    component.clear();
  }
  return path;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  // Missing parent folders are created first, so deep media locations need no folders prepared
  // beforehand.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // The stream is checked after writing, so a failure to open and a failure to write both throw.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

DeviceDescription WriteDevice(DeviceDescription device, const std::filesystem::path& folder) {
  for (TrackDescription& track : device.tracks) {
    if (track.media == MediaKind::kNone || !track.location) continue;
    const std::filesystem::path path = MediaPathFor(*track.location, folder);
    if (path.empty()) continue;
    const Bytes media = track.media == MediaKind::kTone
                            ? ToneWav(track.toneHz, track.lengthMs)
                            : FillerBytes(track.size.value_or(1000), track.id);
    WriteFile(path, media);
    // A stated size is kept; an unsized filler track gets 1000 bytes, so its size becomes 1000.
    if (!track.size) track.size = static_cast<std::uint32_t>(media.size());
  }
  // The database is written after the loop so it records the sizes filled in above.
  WriteFile(folder / "iPod_Control" / "iTunes" / "iTunesDB", BuildDatabase(device));
  return device;
}

}  // namespace kestrune::mkipod

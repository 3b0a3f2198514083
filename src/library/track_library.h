#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "itunesdb/db_chunk.h"
#include "library/track.h"
#include "library/track_store.h"

namespace kestrune::library {

// Everything loaded from one device's database. Read-only towards the device.
class TrackLibrary {
 public:
  // `rootPath` is the drive string: "E:" on Windows, a mount point or folder elsewhere.
  explicit TrackLibrary(std::u16string rootPath);

  // False when the drive holds no device database: no file, or something else where it belongs
  // (a folder, a special file, a link off the drive, an unreadable file, a file of another
  // form), which `passedOver` then names. A malformed database, an empty or cut one included,
  // throws itunesdb::MalformedDatabase.
  bool LoadDatabase(std::string* passedOver = nullptr);

  // The same from an open database stream, read from its current position; false when the
  // stream does not begin with "mhbd".
  bool ReadDatabase(std::FILE* stream);

  const std::u16string& rootPath() const { return rootPath_; }
  const std::u16string& deviceName() const { return deviceName_; }
  const TrackStore& tracks() const { return tracks_; }
  const std::vector<Playlist>& playlists() const { return playlists_; }
  // The loaded records handed over without a copy; the library is left without them.
  TrackStore TakeTracks() { return std::exchange(tracks_, {}); }
  std::vector<Playlist> TakePlaylists() { return std::exchange(playlists_, {}); }

 private:
  // Fills the library from the records of the walk.
  class Gatherer;

  std::u16string rootPath_;
  std::u16string deviceName_;
  TrackStore tracks_;
  std::vector<Playlist> playlists_;
};

// The text of the first "mhod" child of `node` whose type (u32 at offset 12) is `type`, assigned
// to `text`; false, and `text` untouched, when there is none. Only types 1 to 14 are strings.
bool ReadMhodText(const itunesdb::DbChunk& node, std::uint32_t type, std::u16string& text);

// Minutes (uncapped), ':' and two-digit seconds: 65000 gives "1:05".
std::u16string FormatLength(std::uint32_t milliseconds);

}  // namespace kestrune::library

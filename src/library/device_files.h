#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/view_hash.h"
#include "library/track.h"

namespace kestrune::library {

// True when the part of `path` after its first `rootLength` units starts with a separator and
// has no component that climbs out (".." and, since Windows trims trailing dots and spaces from
// names, any name of only dots and spaces holding two dots or more).
bool StaysInsideDrive(std::u16string_view path, std::size_t rootLength);

// The existing file or folder that `path` names below the drive formed by its first
// `rootLength` units. When the path does not exist exactly, each component below the drive is
// matched without regard to ASCII letter case, as devices formatted elsewhere may be mounted
// case-sensitively. Empty when nothing matches or the path would leave the drive.
std::optional<std::filesystem::path> FindBelowDrive(std::u16string_view path,
                                                    std::size_t rootLength);

// `file`, found below the drive `root`, with every link in it resolved, when that is a regular
// file that stays on the drive. Otherwise empty, and `problem` says why ("is a folder", ...): a
// link may lead anywhere on the computer, and a FIFO or a device file never ends.
std::optional<std::filesystem::path> ResolveDeviceFile(const std::filesystem::path& file,
                                                       std::u16string_view root,
                                                       std::string& problem);

// Finds the files of many tracks, as an export does, with what LocateTrackFile gives for each:
// every drive root and every folder holding a file is resolved once, and a file that is not
// itself a link then costs one look instead of one per component of its path. What is resolved
// is kept for the locator's life (one job), as the device does not change under a job.
class TrackFileLocator {
 public:
  std::optional<std::filesystem::path> Locate(const Track& track);

 private:
  // The resolved drive root, or none when it cannot be resolved.
  std::map<std::u16string, std::optional<std::filesystem::path>, std::less<>> drives_;
  // A folder found below a drive, by its path as found, resolved; none when it leads off its drive.
  std::unordered_map<std::filesystem::path::string_type, std::optional<std::filesystem::path>,
                     base::ViewHash<std::filesystem::path::value_type>, std::equal_to<>>
      folders_;
};

// The track's file on the device: a regular file that stays on the drive, or empty when it
// counts as missing.
std::optional<std::filesystem::path> LocateTrackFile(const Track& track);

}  // namespace kestrune::library

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "library/track_library.h"
#include "platform/drives.h"

namespace kestrune::library {

// Appends the drives that may hold a device, in the platform's order: removable drives other
// than A: and B:, as drive strings without a trailing separator, drive letters upper-cased.
void ListRemovableDrives(const platform::Drives& drives, std::vector<std::u16string>& list);

// Why a search found nothing.
struct DeviceSearchFailure {
  // A malformed database, or another error, ended the search at the drive `reason` names.
  bool malformed = false;
  // "DRIVE: why" for the drive that ended the search, or for each drive passed over although
  // something stood where the database belongs; empty when no drive held anything of the kind.
  std::string reason;
};

// The library of the first candidate drive whose database loads. A malformed database, or any
// other failure while searching, ends the search with nothing found; `failure` then says why.
std::optional<TrackLibrary> FindDevice(const platform::Drives& drives,
                                       DeviceSearchFailure* failure = nullptr);

}  // namespace kestrune::library

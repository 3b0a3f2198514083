#include "library/discovery.h"

#include <exception>

#include "base/text.h"
#include "base/utf.h"

namespace kestrune::library {

void ListRemovableDrives(const platform::Drives& drives, std::vector<std::u16string>& list) {
  const std::u16string buffer = drives.LogicalDriveStrings();
  std::u16string drive;
  for (char16_t unit : buffer) {
    if (unit != u'\0') {
      drive += unit;
      continue;
    }
    if (drive.empty()) continue;
    drive.pop_back();  // the root's separator
    // Only drive letters take upper case; a mount point's letters are part of its name.
    if (drive.size() == 2 && drive[1] == u':') drive = base::AsciiUpper(drive);
    if (drives.DriveType(drive) == platform::kDriveRemovable && drive != u"A:" && drive != u"B:") {
      list.push_back(drive);
    }
    drive.clear();
  }
}

std::optional<TrackLibrary> FindDevice(const platform::Drives& drives,
                                       DeviceSearchFailure* failure) {
  DeviceSearchFailure outcome;
  std::u16string current;
  // Any error ends the search, whatever its type: it runs where nothing else would catch it.
  try {
    std::vector<std::u16string> candidates;
    ListRemovableDrives(drives, candidates);
    for (const std::u16string& drive : candidates) {
      current = drive;
      TrackLibrary library(drive);
      std::string passedOver;
      if (library.LoadDatabase(&passedOver)) return library;
      if (passedOver.empty()) continue;
      if (!outcome.reason.empty()) outcome.reason += "; ";
      outcome.reason += base::EncodeUtf8(drive) + ": " + passedOver;
    }
  } catch (const std::exception& error) {
    outcome = {true, base::EncodeUtf8(current) + ": " + error.what()};
  } catch (...) {
    outcome = {true, base::EncodeUtf8(current) + ": an unexpected error ended the search"};
  }
  if (failure != nullptr) *failure = std::move(outcome);
  return std::nullopt;
}

}  // namespace kestrune::library

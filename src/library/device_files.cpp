#include "library/device_files.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "base/paths.h"
#include "base/text.h"

namespace kestrune::library {
namespace {

std::vector<std::u16string_view> ComponentsOf(std::u16string_view path) {
  std::vector<std::u16string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || base::IsPathSeparator(path[i])) {
      if (i > start) components.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

bool ClimbsOut(std::u16string_view component) {
  std::size_t dots = 0;
  for (char16_t unit : component) {
    if (unit == u'.') {
      ++dots;
    } else if (unit != u' ') {
      return false;
    }
  }
  return dots >= 2;
}

std::optional<std::filesystem::path> MatchIgnoringCase(const std::filesystem::path& folder,
                                                       std::u16string_view name) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (base::EqualsIgnoringAsciiCase(base::TextFromPath(it->path().filename()), name))
      return it->path();
  }
  return std::nullopt;
}

// The walk of FindBelowDrive once the exact path is known to be missing: each component is
// looked up as written, else without regard to ASCII letter case.
std::optional<std::filesystem::path> MatchBelowDrive(std::u16string_view path,
                                                     std::size_t rootLength) {
  std::error_code error;
  std::filesystem::path found = base::PathFromText(path.substr(0, rootLength));
  if (!std::filesystem::is_directory(found, error)) return std::nullopt;
  for (std::u16string_view component : ComponentsOf(path.substr(rootLength))) {
    if (component == u".") continue;
    std::filesystem::path next = found / base::PathFromText(component);
    if (std::filesystem::exists(next, error)) {
      found = std::move(next);
      continue;
    }
    std::optional<std::filesystem::path> match = MatchIgnoringCase(found, component);
    if (!match) return std::nullopt;
    found = std::move(*match);
  }
  return found;
}

}  // namespace

bool StaysInsideDrive(std::u16string_view path, std::size_t rootLength) {
  if (rootLength > path.size()) return false;
  const std::u16string_view below = path.substr(rootLength);
  if (below.empty() || !base::IsPathSeparator(below.front())) return false;
  // Read in place: an export asks for every file.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= below.size(); ++i) {
    if (i < below.size() && !base::IsPathSeparator(below[i])) continue;
    if (ClimbsOut(below.substr(start, i - start))) return false;
    start = i + 1;
  }
  return true;
}

std::optional<std::filesystem::path> FindBelowDrive(std::u16string_view path,
                                                    std::size_t rootLength) {
  if (!StaysInsideDrive(path, rootLength)) return std::nullopt;
  std::error_code error;
  std::filesystem::path exact = base::PathFromText(path);
  if (std::filesystem::exists(exact, error)) return exact;
  return MatchBelowDrive(path, rootLength);
}

namespace {

// The separators of a path's text: the system's own and '/', which Windows takes too.
constexpr std::filesystem::path::value_type kNativeSeparators[] = {
    std::filesystem::path::preferred_separator, '/', 0};

// Whether `resolved`, a path without links, lies below the resolved drive root.
bool Inside(const std::filesystem::path& drive, const std::filesystem::path& resolved) {
  const auto [driveEnd, resolvedAt] =
      std::mismatch(drive.begin(), drive.end(), resolved.begin(), resolved.end());
  // The root folder "/" ends with an empty component that no resolved path shares.
  return driveEnd == drive.end() || (std::next(driveEnd) == drive.end() && driveEnd->empty());
}

std::optional<std::filesystem::path> ResolvedDrive(std::u16string_view root,
                                                   std::error_code& error) {
  // The drive's root is resolved too: a device folder may itself be reached through a link.
  std::filesystem::path drive = std::filesystem::canonical(
      base::PathFromText(std::u16string(root) + base::kPathSeparator), error);
  if (error) return std::nullopt;
  return drive;
}

std::optional<std::filesystem::path> ResolveOnDrive(const std::filesystem::path& file,
                                                    const std::filesystem::path& drive,
                                                    std::string& problem) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(file, error);
  if (error) {
    problem = "cannot be resolved: " + error.message();
    return std::nullopt;
  }
  if (!Inside(drive, resolved)) {
    problem = "is a link that leads off the drive";
    return std::nullopt;
  }
  const std::filesystem::file_type type = std::filesystem::status(resolved, error).type();
  if (type == std::filesystem::file_type::regular) return resolved;
  problem = type == std::filesystem::file_type::directory ? "is a folder"
            : error                                       ? "cannot be examined: " + error.message()
                                                          : "is not a regular file";
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> ResolveDeviceFile(const std::filesystem::path& file,
                                                       std::u16string_view root,
                                                       std::string& problem) {
  std::error_code error;
  const std::optional<std::filesystem::path> drive = ResolvedDrive(root, error);
  if (!drive) {
    problem = "cannot be resolved: " + error.message();
    return std::nullopt;
  }
  return ResolveOnDrive(file, *drive, problem);
}

std::optional<std::filesystem::path> TrackFileLocator::Locate(const Track& track) {
  if (!StaysInsideDrive(track.devicePath, track.rootLength)) return std::nullopt;
  std::error_code error;
  // Most files are where the database says, in its letter case: one look finds them and tells
  // whether they are links.
  std::optional<std::filesystem::path> found = base::PathFromText(track.devicePath);
  std::filesystem::file_status own = std::filesystem::symlink_status(*found, error);
  if (error || !std::filesystem::exists(own)) {
    found = MatchBelowDrive(track.devicePath, track.rootLength);
    if (!found) return std::nullopt;
    own = std::filesystem::symlink_status(*found, error);
    if (error) return std::nullopt;
  }
  const std::u16string_view root =
      std::u16string_view(track.devicePath).substr(0, track.rootLength);
  auto drive = drives_.find(root);
  if (drive == drives_.end())
    drive = drives_.emplace(std::u16string(root), ResolvedDrive(root, error)).first;
  if (!drive->second) return std::nullopt;

  std::string problem;
  if (std::filesystem::is_symlink(own)) return ResolveOnDrive(*found, *drive->second, problem);
  if (!std::filesystem::is_regular_file(own)) return std::nullopt;
  // The file itself is no link, so it is where its folder resolves to. The folder is looked up by
  // the text before the file's name, as an export asks for every file.
  const std::filesystem::path::string_type& native = found->native();
  // npos when there is no separator: the name is then all of the text.
  const std::size_t nameAt = native.find_last_of(kNativeSeparators) + 1;
  const std::basic_string_view<std::filesystem::path::value_type> folder(native.data(), nameAt);
  auto resolved = folders_.find(folder);
  if (resolved == folders_.end()) {
    std::filesystem::path canonical = std::filesystem::canonical(found->parent_path(), error);
    std::optional<std::filesystem::path> kept;
    if (!error && Inside(*drive->second, canonical)) kept = std::move(canonical);
    resolved = folders_.emplace(folder, std::move(kept)).first;
  }
  if (!resolved->second) return std::nullopt;
  std::filesystem::path::string_type file = resolved->second->native();
  if (!file.empty() && file.back() != std::filesystem::path::preferred_separator &&
      file.back() != '/')
    file += std::filesystem::path::preferred_separator;
  file.append(native, nameAt);
  return std::filesystem::path(std::move(file));
}

std::optional<std::filesystem::path> LocateTrackFile(const Track& track) {
  return TrackFileLocator().Locate(track);
}

}  // namespace kestrune::library

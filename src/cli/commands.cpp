/*
 * Implements the `devices` and `list` commands. RunDevices tries to load the database on every
 * removable drive and prints one line for each drive. The first drive that loads, before any
 * malformed database is met, is the device. RunList takes the device that FindDevice returns and
 * checks the playlist number. It then picks the tracks with ChosenTracks and writes them as JSON
 * through the fixed buffer of JsonOutput, or as a TextTable followed by playlist lines and the
 * Summary line. Once the output is written, the optional finish callback runs while the library is
 * still alive.
 */
#include "cli/commands.h"

#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "base/utf.h"
#include "cli/json_writer.h"
#include "cli/text_table.h"
#include "library/discovery.h"

namespace kestrune::cli {
namespace {

// Rethrows the error to learn its type: a std::exception gives its what() text, and anything else
// gives a fixed phrase.
std::string DescribeError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& known) {
    return known.what();
  } catch (...) {
    return "an unexpected error";
  }
}

std::string Decimal(std::uint64_t value) { return base::EncodeUtf8(base::FormatDecimal(value)); }

std::string SizeText(std::uint64_t bytes) {
  const char* const units[] = {"bytes", "KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  std::size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(units)) value /= 1024, ++unit;
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
  return text;
}

std::string Summary(const library::TrackLibrary& library) {
  std::uint64_t totalMs = 0, totalBytes = 0;
  for (const auto& [id, track] : library.tracks()) {
    totalMs += track.lengthMs;
    totalBytes += track.fileSize;
  }
  // Milliseconds are truncated to whole seconds, and hours do not wrap at 24. For example,
  // 3,725,000 ms is 3725 s, which prints as "1:02:05".
  const std::uint64_t seconds = totalMs / 1000;
  char time[48];
  std::snprintf(time, sizeof time, "%llu:%02llu:%02llu",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  // The device name is written as a quoted JSON string literal, so odd characters in it stay
  // readable.
  return JsonString(library.deviceName()) + ": " + Decimal(library.tracks().size()) + " tracks, " +
         Decimal(library.playlists().size()) + " playlists, " + time + ", " + SizeText(totalBytes);
}

// The tracks the listing shows: the whole device, or one playlist's, in ascending id.
std::vector<const library::Track*> ChosenTracks(const library::TrackLibrary& library,
                                                std::int32_t playlist) {
  std::vector<const library::Track*> chosen;
  // A negative playlist stands for the whole device.
  if (playlist < 0) {
    for (const auto& [id, track] : library.tracks()) chosen.push_back(&track);
  } else {
    // The caller must keep the index below playlists().size(); RunList checks this first. Only the
    // first member of each trackIds entry is used, and it is looked up with at().
    for (const auto& [id, sameId] :
         library.playlists()[static_cast<std::size_t>(playlist)].trackIds) {
      chosen.push_back(&library.tracks().at(id));
    }
  }
  return chosen;
}

// The document goes out through one buffer of fixed size: the stream's formatting per field
// cost more than loading the database, and the whole document in memory as many fresh pages.
void PrintJson(const library::TrackLibrary& library,
               const std::vector<const library::Track*>& tracks, std::ostream& out) {
  JsonOutput json(out);
  json.Raw("{\"device\": ");
  json.String(library.deviceName());
  json.Raw(", \"tracks\": [");
  // The separator is a newline before the first record and ",\n" after it. Each record then sits
  // on its own line, with no trailing comma.
  std::string_view separator = "\n";
  for (const library::Track* track : tracks) {
    json.Raw(separator);
    json.Raw("{\"id\": ");
    json.Number(track->trackId);
    json.Raw(", \"title\": ");
    json.String(track->title());
    json.Raw(", \"artist\": ");
    json.String(track->artist());
    json.Raw(", \"album\": ");
    json.String(track->album());
    json.Raw(", \"genre\": ");
    json.String(track->genre());
    json.Raw(", \"length_ms\": ");
    json.Number(track->lengthMs);
    json.Raw(", \"length\": ");
    json.String(track->lengthText);
    json.Raw(", \"size\": ");
    json.Number(track->fileSize);
    json.Raw(", \"path\": ");
    json.String(track->devicePath);
    json.Raw("}");
    separator = ",\n";
  }
  json.Raw("\n], \"playlists\": [");
  separator = "\n";
  for (const library::Playlist& playlist : library.playlists()) {
    json.Raw(separator);
    json.Raw("{\"name\": ");
    json.String(playlist.name);
    json.Raw(", \"track_ids\": [");
    // Empty for the first id, so ids are joined by ", " only between them.
    std::string_view comma;
    for (const auto& [id, sameId] : playlist.trackIds) {
      json.Raw(comma);
      json.Number(id);
      comma = ", ";
    }
    json.Raw("]}");
    separator = ",\n";
  }
  // Whatever is still in the buffer is written when `json` is destroyed, because its destructor
  // flushes.
  json.Raw("\n]}\n");
}

void PrintTable(const library::TrackLibrary& library,
                const std::vector<const library::Track*>& tracks, std::ostream& out) {
  TextTable table({{u"ID", true},
                   {u"TITLE"},
                   {u"ARTIST"},
                   {u"ALBUM"},
                   {u"GENRE", false, 16},
                   {u"TIME", true},
                   {u"SIZE", true}});
  for (const library::Track* track : tracks) {
    table.AddRow({base::FormatDecimal(track->trackId), std::u16string(track->title()),
                  std::u16string(track->artist()), std::u16string(track->album()),
                  std::u16string(track->genre()), track->lengthText,
                  base::FormatDecimal(track->fileSize)});
  }
  table.Print(out);
  out << '\n';
  // Playlists are numbered from 0, the same numbers the playlist option and RunList's error
  // message use.
  for (std::size_t i = 0; i < library.playlists().size(); ++i) {
    const library::Playlist& playlist = library.playlists()[i];
    out << "playlist " << i << ": " << JsonString(playlist.name) << ", " << playlist.trackIds.size()
        << " tracks\n";
  }
  out << Summary(library) << '\n';
}

}  // namespace

int RunDevices(const platform::Drives& drives, std::ostream& out, std::ostream& err) {
  std::vector<std::u16string> candidates;
  library::ListRemovableDrives(drives, candidates);
  if (candidates.empty()) out << "no removable drives\n";
  std::optional<std::size_t> chosen;
  bool searchEnded = false;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    out << base::EncodeUtf8(candidates[i]) << "  ";
    try {
      library::TrackLibrary library(candidates[i]);
      std::string passedOver;
      // A drive with no usable database shows its reason, or "no database" when the reason is
      // empty. Such a drive never affects the choice.
      if (!library.LoadDatabase(&passedOver)) {
        out << (passedOver.empty() ? "no database" : passedOver) << '\n';
        continue;
      }
      // Only the first drive that loads wins, and only if no malformed database came before it.
      // With drives A (no database), B (malformed) and C (loads), B ends the search, C is listed
      // but not chosen, and the command exits with kExitNoDevice.
      const bool wins = !chosen && !searchEnded;
      if (wins) chosen = i;
      out << "loaded  " << Summary(library) << (wins ? "  (the device)" : "") << '\n';
    } catch (...) {
      out << "malformed database: " << DescribeError(std::current_exception())
          << (!chosen && !searchEnded ? "  (ends the search)" : "") << '\n';
      // A malformed database met after a device was chosen leaves the search as it was.
      searchEnded = searchEnded || !chosen;
    }
  }
  if (chosen) return kExitOk;
  err << "kestrune-cli: no device found"
      << (searchEnded ? ": a malformed database ended the search" : "") << '\n';
  return kExitNoDevice;
}

void ReportSearchFailure(const library::DeviceSearchFailure& failure, std::ostream& err) {
  if (failure.malformed) {
    err << "kestrune-cli: malformed database, which ends the search: " << failure.reason << '\n';
  } else {
    err << "kestrune-cli: no device found"
        << (failure.reason.empty() ? "" : " (" + failure.reason + ")") << '\n';
  }
}

int RunList(const Options& options, const platform::Drives& drives, std::ostream& out,
            std::ostream& err, const ListFinish& finish) {
  library::DeviceSearchFailure failure;
  const std::optional<library::TrackLibrary> library = library::FindDevice(drives, &failure);
  if (!library) {
    ReportSearchFailure(failure, err);
    return kExitNoDevice;
  }
  const std::int32_t playlist = options.playlist.value_or(-1);
  // Comparing as int64 keeps a negative playlist from turning into a huge unsigned value that
  // would always fail the check.
  if (playlist >= static_cast<std::int64_t>(library->playlists().size())) {
    err << "kestrune-cli: the device has " << library->playlists().size()
        << " playlists, numbered from 0; there is no playlist " << playlist << '\n';
    return kExitUsage;
  }
  const std::vector<const library::Track*> tracks = ChosenTracks(*library, playlist);
  if (options.json) {
    PrintJson(*library, tracks, out);
  } else {
    PrintTable(*library, tracks, out);
  }
  // The library is still held here. The caller's finish may end the process, so the return below
  // might never be reached.
  if (finish) finish(kExitOk);
  return kExitOk;
}

}  // namespace kestrune::cli

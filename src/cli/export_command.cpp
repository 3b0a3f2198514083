/*
 * Runs the `export` command. It first checks that an output folder can be named, then finds the
 * device and picks the tracks the options ask for. The TerminalDisplay choices are filled from
 * options first, then saved settings, then defaults. The export job runs to completion on its own
 * thread. A folder library writes playlists, mapping each copied file back to its track through
 * DescribeCopies, which reads the same ExportReport the job fills. PrintSummary then turns the
 * report into output and an exit status.
 */
#include "cli/export_command.h"

#include "base/paths.h"
#include "base/text.h"
#include "base/utf.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/terminal_display.h"
#include "export/settings.h"
#include "library/discovery.h"
#include "platform/clock.h"
#include "platform/folder_library.h"
#include "view/track_search.h"

namespace kestrune::cli {
namespace {

// The chosen tracks in the order the window would list them: ascending id for the whole device,
// a playlist or a search, the given order for ids. Empty with `error` set on a mistake.
std::vector<library::Track> ChooseTracks(const Options& options,
                                         const library::TrackLibrary& library, std::string& error) {
  // Options are tried in a fixed order: a search first, then a playlist of 0 or more, then ids,
  // and finally the whole device. Tracks are copied by value.
  std::vector<library::Track> chosen;
  const auto& tracks = library.tracks();
  if (options.search) {
    for (const library::Track* track : view::SearchTracks(tracks, *options.search))
      chosen.push_back(*track);
    return chosen;
  }
  // A negative playlist falls through to the ids or the whole device.
  if (options.playlist && *options.playlist >= 0) {
    const auto index = static_cast<std::size_t>(*options.playlist);
    if (index >= library.playlists().size()) {
      error = "the device has " + std::to_string(library.playlists().size()) +
              " playlists, numbered from 0; there is no playlist " + std::to_string(index);
      return {};
    }
    for (const auto& [id, sameId] : library.playlists()[index].trackIds)
      chosen.push_back(tracks.at(id));
    return chosen;
  }
  if (!options.ids.empty()) {
    // Ids keep their given order, and an unknown id stops everything with an error. For example,
    // ids 5, 3, 5 give tracks 5 and 3.
    for (std::uint32_t id : options.ids) {
      const auto found = tracks.find(id);
      if (found == tracks.end()) {
        error = "the device has no track " + std::to_string(id);
        return {};
      }
      // Each track once, as a table never lists one twice.
      const bool seen = std::any_of(chosen.begin(), chosen.end(),
                                    [id](const library::Track& t) { return t.trackId == id; });
      if (!seen) chosen.push_back(found->second);
    }
    return chosen;
  }
  for (const auto& [id, track] : tracks) chosen.push_back(track);
  return chosen;
}

// Playlist lines for the folder library: the copy's track, found through what the job copied.
platform::MediaInfoLookup DescribeCopies(const library::TrackLibrary& library,
                                         const exporting::ExportReport& report) {
  // The lambda captures the library and the report by reference, so both must outlive the folder
  // library that holds it. It returns the first copied file whose path matches, or nullopt for a
  // path the job did not copy.
  return [&library, &report](std::u16string_view path) -> std::optional<platform::MediaInfo> {
    for (const auto& [id, copy] : report.copiedFiles) {
      if (copy != path) continue;
      const library::Track& track = library.tracks().at(id);
      return platform::MediaInfo{std::u16string(track.artist()), std::u16string(track.title()),
                                 track.lengthMs};
    }
    return std::nullopt;
  };
}

int PrintSummary(const exporting::ExportReport& report, const std::u16string& outputFolder,
                 const platform::FolderLibrary* playlists, std::ostream& out, std::ostream& err) {
  std::size_t copied = 0, present = 0, failed = 0;
  for (const exporting::TrackResult& result : report.results) {
    if (result.outcome == exporting::CopyOutcome::kCopied) ++copied;
    if (result.outcome == exporting::CopyOutcome::kAlreadyPresent) ++present;
    if (result.outcome == exporting::CopyOutcome::kFailed) ++failed;
  }
  // The folder's own bytes, as given: they need not be UTF-8.
  out << "exported to " << base::EncodeFileNameBytes(outputFolder) << '\n';
  out << "copied " << copied << ", already present " << present << ", failed " << failed << '\n';
  for (const exporting::TrackResult& result : report.results) {
    if (result.outcome == exporting::CopyOutcome::kFailed) {
      out << "failed: " << result.trackId << ' ' << JsonString(result.title) << ": "
          << result.reason << '\n';
    }
  }
  // Fewer results than the total means the export was stopped. With a total of 10 and 7 results,
  // the line reads "after 7 of 10 tracks; 3 not exported".
  if (report.results.size() < report.total) {
    out << "stopped on request after " << report.results.size() << " of " << report.total
        << " tracks; " << report.total - report.results.size() << " not exported\n";
  }
  // Stays true when no folder library is given. Each problem is printed, and any problem makes the
  // export incomplete.
  bool playlistsWritten = true;
  if (playlists) {
    for (const std::string& problem : playlists->problems()) {
      err << "kestrune-cli: " << problem << '\n';
      playlistsWritten = false;
    }
    if (playlistsWritten)
      out << "playlists in "
          << base::EncodeFileNameBytes(outputFolder + base::kPathSeparator + u"Playlists") << '\n';
  }
  const bool complete = failed == 0 && report.results.size() == report.total && playlistsWritten;
  return complete ? kExitOk : kExitIncomplete;
}

}  // namespace

int RunExportCommand(const Options& options, const platform::Drives& drives,
                     ExportEnvironment& environment, std::ostream& out, std::ostream& err) {
  // Without a home folder the default output folder would be one at the file system's root.
  if (!options.out &&
      exporting::ReadSetting(environment.settings, exporting::kOutputPathValue, u"").empty() &&
      !environment.shell.SpecialFolderPath(platform::SpecialFolder::kMusic) &&
      !environment.shell.SpecialFolderPath(platform::SpecialFolder::kProfile)) {
    err << "kestrune-cli: no output folder: the home folder is unknown (is HOME set?); give "
           "one with --out DIR\n";
    return kExitUsage;
  }
  library::DeviceSearchFailure failure;
  const std::optional<library::TrackLibrary> library = library::FindDevice(drives, &failure);
  // Only a malformed database stops before the export. An absent device still runs the job with no
  // library, so the job reports that itself.
  if (failure.malformed) {
    // Not the absent device the export's own message would speak of.
    ReportSearchFailure(failure, err);
    return kExitNoDevice;
  }
  TerminalDisplay::Choices choices;
  if (library) {
    std::string error;
    choices.tracks = ChooseTracks(options, *library, error);
    if (!error.empty()) {
      err << "kestrune-cli: " << error << '\n';
      return kExitUsage;
    }
  }
  // The output folder comes from --out first, then the saved setting, then the shell's default.
  choices.outputFolder =
      options.out ? *options.out
                  : exporting::ReadSetting(environment.settings, exporting::kOutputPathValue,
                                           exporting::DefaultOutputFolder(environment.shell));
  // A missing setting counts as "true"; any other stored text means unorganized.
  choices.organized = options.organized.value_or(
      exporting::ReadSetting(environment.settings, exporting::kOrganizedValue, u"true") == u"true");
  choices.rebuildPlaylists = options.playlistsM3u;
  // Kept because the choices are moved into the display below.
  const std::u16string outputFolder = choices.outputFolder;

  TerminalDisplay display(std::move(choices), environment.terminal, environment.columns, out, err);
  exporting::ExportReport report;
  // The report is declared first because the lookup refers to it.
  platform::FolderLibrary playlists(
      base::PathFromText(outputFolder + base::kPathSeparator + u"Playlists"),
      library ? DescribeCopies(*library, report) : platform::MediaInfoLookup{});
  // The folder library is the whole library here: no desktop program is started.
  exporting::ExportContext context{
      display, environment.files, environment.stop, {playlists, platform::SystemClock()}};
  // join() waits until the job ends, so the report is complete after this line.
  exporting::StartExport(library ? &*library : nullptr, context, report).join();

  if (!library) {
    if (!failure.reason.empty()) err << "kestrune-cli: passed over: " << failure.reason << '\n';
    return kExitNoDevice;
  }
  // A job that never started gives no summary.
  if (!report.started) return kExitIncomplete;
  // The folder library's problems count only when --playlists-m3u asked for playlists.
  return PrintSummary(report, outputFolder, options.playlistsM3u ? &playlists : nullptr, out, err);
}

}  // namespace kestrune::cli

#include "export/export_job.h"

#include <exception>

#include "base/paths.h"
#include "base/utf.h"
#include "export/naming.h"
#include "library/device_files.h"

namespace kestrune::exporting {
namespace {

void ShowProgress(ExportDisplay& display, std::u16string_view title, std::uint32_t done,
                  std::uint32_t total, std::u16string_view item) {
  display.ShowProgress(MakeProgress(title, done, total, item));
}

}  // namespace

bool ValidateExport(bool libraryLoaded, std::size_t count, std::u16string_view outputFolder,
                    ExportDisplay& display) {
  if (!libraryLoaded) {
    display.ShowMessage(kNoDeviceText, kNoDeviceTitle);
    return false;
  }
  if (count == 0) {
    display.ShowMessage(kNothingTickedText, kNothingTickedTitle);
    return false;
  }
  if (outputFolder.empty()) {
    display.ShowMessage(kNoFolderText, kNoFolderTitle);
    return false;
  }
  return true;
}

namespace {

// Why a track's file could not be had: a permission problem is not an absence.
std::string MissingReason(const library::Track& track) {
  std::error_code error;
  (void)std::filesystem::status(base::PathFromText(track.devicePath), error);
  if (error == std::errc::permission_denied) return "no permission to read the file on the device";
  return "the file is missing on the device";
}

// Why a folder could not be made, the folder named without its closing separator.
std::string FolderFailure(std::u16string_view folder, std::error_code error) {
  std::u16string_view shown = folder;
  while (shown.size() > 1 && shown.back() == base::kPathSeparator) shown.remove_suffix(1);
  return "cannot make the folder " + base::EncodeFileNameBytes(shown) + ": " + error.message();
}

// Makes the folder and sweeps it the first time the job writes into it. A folder that cannot be
// made is tried again for the next track that goes there.
std::error_code PrepareFolder(const std::u16string& folder, platform::Files& files,
                              JobTargets& job) {
  if (job.readyFolders.contains(folder)) return {};
  const std::filesystem::path path = base::PathFromText(folder);
  if (const std::error_code error = files.CreateFolderPath(path)) return error;
  files.RemoveStaleTemporaryFiles(path);
  job.readyFolders.insert(folder);
  return {};
}

// Copies into a folder the job has prepared. A folder removed since (by the user, during the
// export) is made again and the copy tried once more. Empty when the copy is there, else why not.
std::optional<std::string> CopyInto(const std::filesystem::path& source,
                                    const std::filesystem::path& target,
                                    const std::u16string& folder, ExportContext& context,
                                    JobTargets& job) {
  std::error_code error = context.files.CopyFileReplacing(source, target);
  if (error && !context.files.FileExists(base::PathFromText(folder))) {
    job.readyFolders.erase(folder);
    if (const std::error_code folderError = PrepareFolder(folder, context.files, job))
      return FolderFailure(folder, folderError);
    error = context.files.CopyFileReplacing(source, target);
  }
  if (error) return error.message();
  return std::nullopt;
}

}  // namespace

TrackResult CopyOneTrack(const library::Track& track, const std::u16string& outputFolder,
                         ExportContext& context, CopiedFiles& copiedFiles, JobTargets& job) {
  TrackResult result{track.trackId, std::u16string(track.title()), {}, CopyOutcome::kFailed, {}};
  try {
    const std::u16string extension = CleanExtension(ExtensionOf(track.devicePath));
    // A database size of 0 says nothing: the device file's own size tells an earlier copy.
    std::optional<std::filesystem::path> source;
    std::uint64_t deviceFileSize = 0;
    if (track.fileSize == 0) {
      source = job.files.Locate(track);
      if (source) deviceFileSize = context.files.FileSizeOf(*source);
    }
    const std::u16string folder = TargetFolderFor(track, outputFolder, job.organized);
    const std::error_code folderError = PrepareFolder(folder, context.files, job);
    TrackTarget found =
        TargetPathFor(track, extension, folder, context.files, &job.claimed, deviceFileSize);
    result.target = std::move(found.text);
    const std::filesystem::path& target = found.path;
    if (found.alreadyPresent) {
      result.outcome = CopyOutcome::kAlreadyPresent;
      context.files.SetNormalAttributes(target);
    } else {
      if (!source && track.fileSize != 0) source = job.files.Locate(track);
      if (!source) {
        result.reason = MissingReason(track);
      } else if (folderError) {
        result.reason = FolderFailure(folder, folderError);
      } else if (std::optional<std::string> failure =
                     CopyInto(*source, target, folder, context, job)) {
        result.reason = std::move(*failure);
      } else {
        result.outcome = CopyOutcome::kCopied;
      }
    }
    if (result.outcome != CopyOutcome::kFailed) {
      copiedFiles[track.trackId] = result.target;
      job.claimed.Claim(result.target, track.trackId);
    }
  } catch (const std::exception& error) {
    result.outcome = CopyOutcome::kFailed;
    result.reason = error.what();
  } catch (...) {
    // Foreign code may throw anything; the track failed all the same.
    result.outcome = CopyOutcome::kFailed;
    result.reason = "an unexpected error";
  }
  return result;
}

std::uint32_t CopyAll(const std::vector<library::Track>& tracks, const std::u16string& outputFolder,
                      ExportContext& context, ExportReport& report) {
  const auto total = static_cast<std::uint32_t>(tracks.size());
  std::uint32_t done = 0;
  std::uint32_t there = 0;
  JobTargets job;
  if (!tracks.empty()) job.organized = context.display.IsTicked(ExportOption::kOrganized);
  for (const library::Track& track : tracks) {
    ++done;
    context.display.ShowCopyProgress(MakeProgress(kExportingTitle, done, total, track.title()));
    report.results.push_back(CopyOneTrack(track, outputFolder, context, report.copiedFiles, job));
    if (report.results.back().outcome != CopyOutcome::kFailed) ++there;
    if (context.stop.Take()) break;
  }
  // Only tracks whose copies are there count as exported: failures are no success.
  ShowProgress(context.display, kExportedTitle, there, total, u"");
  return done;
}

void ExportTracks(const std::vector<library::Track>& tracks, const std::u16string& outputFolder,
                  const std::vector<library::Playlist>& playlists, ExportContext& context,
                  ExportReport& report) {
  ExportDisplay& display = context.display;
  display.EnableForm(false);
  display.ShowProgressPanel();
  report.started = true;
  report.total = static_cast<std::uint32_t>(tracks.size());
  report.copiedFiles.clear();
  try {
    CopyAll(tracks, outputFolder, context, report);
    if (display.IsTicked(ExportOption::kAddToItunes) && !report.copiedFiles.empty()) {
      SyncToItunes(report.copiedFiles, playlists, display, context.sync);
    }
    ShowProgress(display, kFinishedTitle, report.total, report.total, kDoneItem);
  } catch (...) {
    // Whatever failed, the panel must reach Finish so that the user can close it.
  }
  display.ShowFinish();
}

void RunExport(const library::TrackLibrary* library, ExportContext& context, ExportReport& report) {
  report = ExportReport{};
  context.stop.Clear();
  try {
    ExportDisplay& display = context.display;
    display.EnableForm(false);
    const std::vector<library::Track> tracks = display.CollectTickedTracks();
    const std::u16string outputFolder = display.OutputFolderText();
    if (!ValidateExport(library != nullptr, tracks.size(), outputFolder, display)) {
      display.EnableForm(true);
      return;
    }
    ExportTracks(tracks, outputFolder, library->playlists(), context, report);
  } catch (...) {
    // Nothing may escape the worker thread: it would end the process.
  }
}

std::thread StartExport(const library::TrackLibrary* library, ExportContext context,
                        ExportReport& report) {
  return std::thread(
      [library, context, &report]() mutable { RunExport(library, context, report); });
}

}  // namespace kestrune::exporting

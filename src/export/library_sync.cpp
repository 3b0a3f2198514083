/*
 * Hands an export's copies to the desktop media library through its automation interface.
 * SyncToItunes may first start the program, then creates the automation application and runs two
 * stages in order. AddToLibrary adds each copied file and replaces its path in copiedFiles with
 * the location the library reports. RebuildPlaylists then adds those possibly rewritten paths to
 * matching user playlists, so it relies on the first stage having run. Progress is shown before
 * each step, and any exception from either stage ends the sync inside SyncToItunes.
 */
#include "export/library_sync.h"

#include <exception>

#include "base/paths.h"
#include "base/text.h"
#include "export/settings.h"

namespace kestrune::exporting {
namespace {

// Every sync step shows the same wait text as its item line; only the title and the counts change.
void ShowSyncProgress(ExportDisplay& display, std::u16string_view title, std::size_t step,
                      std::size_t total) {
  display.ShowProgress(MakeProgress(title, static_cast<std::uint32_t>(step),
                                    static_cast<std::uint32_t>(total), kPleaseWait));
}

// Done (false), or empty when the answer cannot be read, is neither true nor false, or the
// operation is still running when the time limit has passed.
bool WaitForOperation(platform::MediaOperationStatus& status, platform::Clock& clock) {
  const auto start = clock.Now();
  std::optional<platform::AutomationBool> running = status.InProgress();
  // The limit is checked before each 10 ms pause, so the wait ends at the first look at or past 60
  // seconds.
  while (running == platform::kAutomationTrue) {
    if (clock.Now() - start >= kOperationTimeLimit) return false;
    clock.Pause(kOperationPoll);
    running = status.InProgress();
  }
  // True only when the last reading said the operation is no longer running; an unreadable answer
  // also leaves the loop and gives false.
  return running == platform::kAutomationFalse;
}

// The library's own location of the one track an added file became.
std::optional<std::u16string> AddedLocation(platform::MediaOperationStatus& status) {
  const std::unique_ptr<platform::MediaTrackCollection> tracks = status.Tracks();
  // Collection indices start at 1, so a collection of exactly one track is read at index 1; zero
  // or several tracks give no location.
  if (!tracks || tracks->Count() != 1) return std::nullopt;
  const std::unique_ptr<platform::MediaTrack> track = tracks->Item(1);
  if (!track) return std::nullopt;
  std::optional<std::u16string> location = track->FileLocation();
  // An empty location counts as none, so the caller keeps the copy's own path.
  if (location && location->empty()) return std::nullopt;
  return location;
}

void AddToLibrary(platform::MediaApplication& application, CopiedFiles& copiedFiles,
                  ExportDisplay& display, platform::Clock& clock) {
  const std::unique_ptr<platform::MediaLibraryPlaylist> library = application.LibraryPlaylist();
  // Without the library playlist nothing is added, and copiedFiles keeps the export's paths for
  // the playlist stage.
  if (!library) return;
  std::size_t step = 0;
  // Iterated by reference in ascending track id, so a successful add rewrites the stored path in
  // place.
  for (auto& [trackId, path] : copiedFiles) {
    ShowSyncProgress(display, kAddingTitle, ++step, copiedFiles.size());
    const std::unique_ptr<platform::MediaOperationStatus> status = library->AddFile(path);
    // A failed add, or one still running at the time limit, keeps the copied path and moves on to
    // the next file.
    if (!status || !WaitForOperation(*status, clock)) continue;
    if (std::optional<std::u16string> location = AddedLocation(*status))
      path = std::move(*location);
  }
}

void RebuildPlaylists(platform::MediaApplication& application, const CopiedFiles& copiedFiles,
                      const std::vector<library::Playlist>& playlists, ExportDisplay& display) {
  std::size_t step = 0;
  for (const library::Playlist& playlist : playlists) {
    ShowSyncProgress(display, kRebuildingTitle, ++step, playlists.size());
    const std::unique_ptr<platform::MediaUserPlaylist> target =
        FindOrCreateUserPlaylist(&application, playlist.name);
    // A playlist that can be neither found nor created is skipped, though its progress step was
    // already shown.
    if (!target) continue;
    // Only the keys of trackIds are used; tracks this job did not copy are skipped, and the others
    // are appended to the playlist.
    for (const auto& [trackId, sameId] : playlist.trackIds) {
      const auto copied = copiedFiles.find(trackId);
      if (copied != copiedFiles.end()) target->AddFile(copied->second);
    }
  }
}

std::unique_ptr<platform::MediaUserPlaylist> MatchingUserPlaylist(
    platform::MediaPlaylistCollection& playlists, std::u16string_view name) {
  // An unreadable count gives 0, so nothing matches and the caller creates a new playlist.
  const std::int32_t count = playlists.Count().value_or(0);
  for (std::int32_t index = 1; index <= count; ++index) {
    const std::unique_ptr<platform::MediaPlaylist> item = playlists.Item(index);
    if (!item || item->Kind() != platform::kPlaylistKindUser) continue;
    std::unique_ptr<platform::MediaUserPlaylist> user = item->AsUserPlaylist();
    // Smart playlists, and any whose smart flag cannot be read as false, are passed over.
    if (!user || user->Smart() != platform::kAutomationFalse) continue;
    const std::optional<std::u16string> itemName = user->Name();
    if (itemName && base::EqualsIgnoringAsciiCase(*itemName, name)) return user;
  }
  return nullptr;
}

}  // namespace

void SyncToItunes(CopiedFiles& copiedFiles, const std::vector<library::Playlist>& playlists,
                  ExportDisplay& display, const LibrarySyncContext& context) {
  try {
    // Step 1 of the copied count is shown before the program is launched and the application
    // created.
    ShowSyncProgress(display, kSyncingTitle, 1, copiedFiles.size());
    if (context.launcher != nullptr) LaunchItunes(*context.launcher);
    platform::CreatedApplication created = context.automation.CreateApplication(kLibraryProgramId);
    // A nonzero result or a missing application ends the stage with the message; no file is added.
    if (created.result != 0 || !created.application) {
      display.ShowMessage(kLibraryMissingText, kLibraryMissingTitle);
      return;
    }
    AddToLibrary(*created.application, copiedFiles, display, context.clock);
    RebuildPlaylists(*created.application, copiedFiles, playlists, display);
  } catch (...) {
    // Whatever the automation throws, the copies stay and the job goes on to its end.
  }
}

std::unique_ptr<platform::MediaUserPlaylist> FindOrCreateUserPlaylist(
    platform::MediaApplication* application, std::u16string_view name) {
  if (application == nullptr) return nullptr;
  const std::unique_ptr<platform::MediaSource> source = application->LibrarySource();
  if (!source) return nullptr;
  // When the source gives no playlist collection, the search is skipped and a new playlist is
  // created.
  if (const std::unique_ptr<platform::MediaPlaylistCollection> playlists = source->Playlists()) {
    if (std::unique_ptr<platform::MediaUserPlaylist> found = MatchingUserPlaylist(*playlists, name))
      return found;
  }
  // For example, with no plain user playlist named "Road" in any ASCII case, "Road" is created
  // here; failing to create it or to view it as a user playlist gives null.
  const std::unique_ptr<platform::MediaPlaylist> created = application->CreatePlaylist(name);
  if (!created) return nullptr;
  return created->AsUserPlaylist();
}

void LaunchItunes(const LibraryLauncher& launcher) {
  const std::optional<std::u16string> programFiles =
      launcher.shell.SpecialFolderPath(platform::SpecialFolder::kProgramFiles);
  if (!programFiles) return;
  std::u16string candidate = *programFiles + std::u16string(kLibraryExecutable);
  if (!launcher.files.FileExists(base::PathFromText(candidate))) {
    // Read access only: nothing is written there, and a user without administrator rights
    // could not open the machine's key for writing.
    candidate = ReadRegistryString(launcher.settings, platform::RegistryRoot::kLocalMachine,
                                   kLibraryAppPathsKey, u"", candidate, /*readOnly=*/true);
  }
  // Quoted so a path with spaces runs as one command.
  if (launcher.files.FileExists(base::PathFromText(candidate)))
    launcher.shell.Run(u"\"" + candidate + u"\"");
}

}  // namespace kestrune::exporting

/*
 * Checks the sync that adds each copied file to the media library, replaces entries in the copy
 * map with the path the library reports, and rebuilds the given playlists from those paths. It
 * runs against a fake library, shell, clock and settings store. Each test first sets the fake's
 * switches, then calls the fixture's Sync with the shared copy map, recording display and context.
 * It then reads back the fake's records, the display's call lines and the changed map. A second
 * fixture points the program-files folder at a temporary folder to check how the launcher finds
 * and quotes the program it starts.
 */
#include "export/library_sync.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/paths.h"
#include "export/recording_display.h"
#include "platform/fake/fake_media_library.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/memory_settings_store.h"
#include "platform/system.h"
#include "support/temp_folder.h"

namespace kestrune::exporting {
namespace {

using platform::FakeMediaLibrary;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stores each id as both key and value of trackIds.
library::Playlist MakePlaylist(std::u16string name, std::initializer_list<std::uint32_t> ids) {
  library::Playlist playlist{std::move(name), {}};
  for (std::uint32_t id : ids) playlist.trackIds.emplace(id, id);
  return playlist;
}

class LibrarySyncTest : public ::testing::Test {
 protected:
  // An empty list still runs the adding stage over every entry of copied_, which the tests without
  // playlists rely on.
  void Sync(std::vector<library::Playlist> playlists = {}) {
    SyncToItunes(copied_, playlists, display_, context_);
  }

  // Matches the name exactly and skips smart playlists; throwing when nothing matches fails the
  // calling test rather than returning a reference to nothing.
  FakeMediaLibrary::Playlist& PlaylistNamed(std::u16string_view name) {
    for (auto& playlist : media_.playlists) {
      if (playlist.name == name && !playlist.smart) return playlist;
    }
    throw std::runtime_error("no such playlist");
  }

  // Keyed by track id; Sync may overwrite a path with the one the library reports, and the tests
  // read it back by id.
  CopiedFiles copied_ = {{1, u"/out/one.mp3"}, {2, u"/out/two.mp3"}, {3, u"/out/three.mp3"}};
  test::RecordingDisplay display_;
  FakeMediaLibrary media_;
  platform::FakeShell shell_;
  platform::MemorySettingsStore settings_;
  // Real file system: the launcher checks that the program file exists on disk, so the launch
  // tests write actual files.
  std::unique_ptr<platform::Files> files_ = platform::MakeSystemFiles();
  platform::FakeClock clock_;
  LibraryLauncher launcher_{shell_, settings_, *files_};
  // Because the context holds the launcher, each Sync in this fixture also tries to start the
  // program; a later test sets it to null to show the difference.
  LibrarySyncContext context_{media_, clock_, &launcher_};
};

TEST_F(LibrarySyncTest, AddsEveryCopyThenFillsPlaylistsWithWhereTheLibraryKeepsThem) {
  // Only the second copy moves, so the playlist mixes the copied path for id 1 with the library's
  // path for id 2, while id 9, never copied, is left out.
  media_.relocations[u"/out/two.mp3"] = u"/library/two.mp3";
  Sync({MakePlaylist(u"Mix", {1, 2, 9})});
  EXPECT_THAT(media_.libraryFiles,
              ElementsAre(u"/out/one.mp3", u"/out/two.mp3", u"/out/three.mp3"));
  EXPECT_EQ(copied_[2], u"/library/two.mp3");
  EXPECT_THAT(PlaylistNamed(u"Mix").files, ElementsAre(u"/out/one.mp3", u"/library/two.mp3"));
}

TEST_F(LibrarySyncTest, ASmartPlaylistOfTheSameNameIsLeftAloneAndANewOneMade) {
  // A smart playlist and a library-kind playlist are both named Mix; neither is written to, so a
  // third one, at index 2, is created.
  media_.playlists.push_back({u"Mix", platform::kPlaylistKindUser, true, {}});
  media_.playlists.push_back({u"Mix", platform::kPlaylistKindLibrary, false, {}});
  Sync({MakePlaylist(u"Mix", {1})});
  EXPECT_THAT(media_.createdPlaylists, ElementsAre(u"Mix"));
  EXPECT_THAT(media_.playlists[0].files, IsEmpty());
  EXPECT_THAT(media_.playlists[1].files, IsEmpty());
  EXPECT_THAT(media_.playlists[2].files, ElementsAre(u"/out/one.mp3"));
}

TEST_F(LibrarySyncTest, ANameDifferingOnlyInLetterCaseIsReusedAndAnEmptyOneStillMade) {
  // The name match ignores letter case, and new tracks are appended after what the reused playlist
  // already held.
  media_.playlists.push_back({u"rOCK", platform::kPlaylistKindUser, false, {u"/old.mp3"}});
  Sync({MakePlaylist(u"Rock", {3}), MakePlaylist(u"Nothing copied", {42})});
  EXPECT_THAT(media_.playlists[0].files, ElementsAre(u"/old.mp3", u"/out/three.mp3"));
  EXPECT_THAT(media_.createdPlaylists, ElementsAre(u"Nothing copied"));
  EXPECT_THAT(PlaylistNamed(u"Nothing copied").files, IsEmpty());
}

TEST_F(LibrarySyncTest, AMissingLibraryGivesOneMessageAndStopsAtTheOpeningStep) {
  // This creation failure code gives one message box; the only progress line before it is step 1
  // of 3, and no file reaches the library.
  media_.createResult = static_cast<std::int32_t>(0x800401F3);
  Sync({MakePlaylist(u"Mix", {1})});
  EXPECT_THAT(
      display_.calls,
      ElementsAre(
          "progress Syncing music back to iTunes 1 of 3......|122|Please wait......",
          "message iTunes not found!|Failed to sync music/video/playlist back to iTunes.\r\n"
          "Please make sure you have iTunes installed on your computer!"));
  EXPECT_THAT(media_.libraryFiles, IsEmpty());
}

TEST_F(LibrarySyncTest, WithoutTheLibraryPlaylistThePlaylistsGetTheCopiedPaths) {
  // With the library playlist refused, no file is added and no relocation is read, so the playlist
  // keeps the path from copied_.
  media_.refuseLibraryPlaylist = true;
  media_.relocations[u"/out/one.mp3"] = u"/library/one.mp3";
  Sync({MakePlaylist(u"Mix", {1})});
  EXPECT_TRUE(display_.CallsStartingWith("progress Adding").empty());
  EXPECT_THAT(PlaylistNamed(u"Mix").files, ElementsAre(u"/out/one.mp3"));
}

TEST_F(LibrarySyncTest, FilesTheLibraryRefusesOrCannotReportKeepTheirPaths) {
  // Three ways a file gives no usable location: it is refused outright, reported with two tracks,
  // or gives odd progress; each keeps its copied path despite the relocations set.
  media_.refusedFiles = {u"/out/one.mp3"};
  media_.relocations = {{u"/out/two.mp3", u"/library/two.mp3"},
                        {u"/out/three.mp3", u"/library/three.mp3"}};
  media_.trackCounts[u"/out/two.mp3"] = 2;
  media_.oddProgress[u"/out/three.mp3"] = 1;
  Sync();
  EXPECT_EQ(copied_,
            (CopiedFiles{{1, u"/out/one.mp3"}, {2, u"/out/two.mp3"}, {3, u"/out/three.mp3"}}));
}

TEST_F(LibrarySyncTest, AnOperationIsWaitedForUpToAMinuteThenPassedOver) {
  media_.relocations = {{u"/out/one.mp3", u"/library/one.mp3"},
                        {u"/out/two.mp3", u"/library/two.mp3"}};
  // Traced: the first file takes 5999 pauses and then succeeds; the second hits the 6000-pause
  // limit and is given up, for 5999 + 6000 pauses in all; the third is read without waiting.
  media_.busyReads[u"/out/one.mp3"] = 5999;  // done just inside the minute of 10 ms pauses
  media_.busyReads[u"/out/two.mp3"] = -1;    // never done
  Sync();
  EXPECT_EQ(copied_[1], u"/library/one.mp3");
  EXPECT_EQ(copied_[2], u"/out/two.mp3");
  EXPECT_EQ(clock_.pauses, 5999 + 6000);
  EXPECT_THAT(media_.libraryFiles,
              ElementsAre(u"/out/one.mp3", u"/out/two.mp3", u"/out/three.mp3"));
}

TEST_F(LibrarySyncTest, PlaylistsThatCanNeitherBeFoundNorMadeArePassedOver) {
  // Finding and creating are both refused: a progress line is still shown for each of the two
  // playlists, but none is made.
  media_.refusePlaylists = true;
  media_.refuseCreatePlaylist = true;
  Sync({MakePlaylist(u"Mix", {1}), MakePlaylist(u"Other", {2})});
  EXPECT_EQ(display_.CallsStartingWith("progress Rebuilding").size(), 2u);
  EXPECT_THAT(media_.playlists, IsEmpty());
}

// A library whose automation throws what is no standard exception, as foreign code may.
class ThrowingLibrary : public platform::MediaLibraryAutomation {
 public:
  // Throws an int, not a std::exception, as soon as application creation is asked for.
  platform::CreatedApplication CreateApplication(std::u16string_view) override { throw 42; }
};

TEST_F(LibrarySyncTest, AnythingThrownEndsTheStageAndIsNotPassedOn) {
  ThrowingLibrary throwing;
  // A null launcher keeps this test from starting anything.
  const LibrarySyncContext context{throwing, clock_, nullptr};
  EXPECT_NO_THROW(SyncToItunes(copied_, {MakePlaylist(u"Mix", {1})}, display_, context));
  // The copy map keeps all three entries.
  EXPECT_EQ(copied_.size(), 3u);
}

class LaunchTest : public LibrarySyncTest {
 protected:
  // Program files points at the empty temporary folder, so each test decides what exists below it
  // by writing files.
  void SetUp() override {
    programFiles_ = base::TextFromPath(folder_.path());
    shell_.folders[platform::SpecialFolder::kProgramFiles] = programFiles_;
  }
  test::TempFolder folder_;
  std::u16string programFiles_;
};

TEST_F(LaunchTest, StartsTheExecutableBelowProgramFilesQuoted) {
  const std::u16string exe = programFiles_ + u"\\iTunes\\iTunes.exe";
  // The file must exist, because the launcher runs only a path it finds on disk.
  test::WriteBytes(base::PathFromText(exe), {1});
  LaunchItunes(launcher_);
  EXPECT_THAT(shell_.runs, ElementsAre(u"\"" + exe + u"\""));
}

TEST_F(LaunchTest, TheSyncStartsTheProgramOnlyWhenGivenALauncher) {
  test::WriteBytes(base::PathFromText(programFiles_ + u"\\iTunes\\iTunes.exe"), {1});
  // One run from the sync while the launcher is set, none once it is removed.
  Sync();
  EXPECT_EQ(shell_.runs.size(), 1u);
  context_.launcher = nullptr;
  Sync();
  EXPECT_EQ(shell_.runs.size(), 1u);
}

TEST_F(LaunchTest, FallsBackToTheAppPathsEntryAndRunsNothingThatIsNotThere) {
  const std::u16string elsewhere = base::TextFromPath(folder_ / "elsewhere.exe");
  // The App Paths default value, named by the empty string, points outside program files, and no
  // file exists there yet.
  settings_.SetValue(platform::RegistryRoot::kLocalMachine, kLibraryAppPathsKey, u"",
                     {platform::kRegSz, platform::StringValueBytes(elsewhere)});
  LaunchItunes(launcher_);
  EXPECT_THAT(shell_.runs, IsEmpty());
  test::WriteBytes(base::PathFromText(elsewhere), {1});
  LaunchItunes(launcher_);
  EXPECT_THAT(shell_.runs, ElementsAre(u"\"" + elsewhere + u"\""));
  // With no program files folder known, the entry is not reached, so the count stays at one.
  shell_.folders.clear();
  LaunchItunes(launcher_);
  EXPECT_EQ(shell_.runs.size(), 1u);
}

TEST_F(LaunchTest, TheAppPathsEntryIsReadWithoutAdministratorRights) {
  const std::u16string elsewhere = base::TextFromPath(folder_ / "elsewhere.exe");
  test::WriteBytes(base::PathFromText(elsewhere), {1});
  settings_.SetValue(platform::RegistryRoot::kLocalMachine, kLibraryAppPathsKey, u"",
                     {platform::kRegSz, platform::StringValueBytes(elsewhere)});
  // The store now allows only reads of machine keys, yet the entry is still read and used.
  settings_.machineKeysReadOnly = true;
  LaunchItunes(launcher_);
  EXPECT_THAT(shell_.runs, ElementsAre(u"\"" + elsewhere + u"\""));
}

}  // namespace
}  // namespace kestrune::exporting

/*
 * Exercises the export job, which copies a device's ticked tracks into an output folder, reports
 * each step to a display and can then hand the copies to the desktop media library. The fixture
 * writes a device description into a temporary folder, loads it into a TrackLibrary and ticks
 * every track. It then joins the recording display, observed file operations, stop request, fake
 * media library and fake clock into one ExportContext. Run calls RunExport on the caller's thread,
 * while StartExport runs the job on a thread the test must join before it reads the report. The
 * display records each call as a string, so whole sequences of progress lines can be compared.
 */
#include "export/export_job.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/paths.h"
#include "base/text.h"
#include "export/recording_display.h"
#include "platform/fake/fake_media_library.h"
#include "platform/fake/fake_shell.h"
#include "platform/system.h"
#include "support/devices.h"
#include "support/observed_files.h"
#include "support/temp_folder.h"
#ifndef _WIN32
#include "support/file_size_limit.h"
#endif

namespace kestrune::exporting {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class ExportJobTest : public ::testing::Test {
 protected:
  // Builds a device whose tracks have ids 1 to trackCount, each titled "Track N".
  void MakeDevice(std::uint32_t trackCount,
                  std::vector<mkipod::PlaylistDescription> playlists = {}) {
    std::vector<mkipod::TrackDescription> tracks;
    for (std::uint32_t id = 1; id <= trackCount; ++id) {
      tracks.push_back(test::SimpleTrack(id, u"Track " + base::FormatDecimal(id)));
    }
    MakeDevice(std::move(tracks), std::move(playlists));
  }

  void MakeDevice(std::vector<mkipod::TrackDescription> tracks,
                  std::vector<mkipod::PlaylistDescription> playlists) {
    mkipod::DeviceDescription device;
    device.deviceName = u"Pod";
    device.tracks = std::move(tracks);
    device.playlists = std::move(playlists);
    // The description is written to disk first, so the library that replaces any earlier one loads
    // the new files.
    mkipod::WriteDevice(device, folder_ / "device");
    library_.emplace(test::RootOf(folder_ / "device"));
    ASSERT_TRUE(library_->LoadDatabase());
    // Every loaded track is ticked. Leaving `organized` false puts copies straight into "out" with
    // no subfolders.
    for (const auto& [id, track] : library_->tracks()) display_.ticked.push_back(track);
    display_.outputFolder = base::TextFromPath(folder_ / "out");
    display_.organized = false;
  }

  ExportReport Run(bool withDevice = true) {
    ExportReport report;
    // Passing no library lets a test take the missing-device path.
    RunExport(withDevice ? &*library_ : nullptr, context_, report);
    return report;
  }

  std::vector<std::string> Progress() const { return display_.CallsStartingWith("progress "); }

  // The copying lines of the first tracks, with the bar widths they must show.
  static std::vector<std::string> CopyingLines(std::uint32_t total,
                                               const std::vector<int>& widths) {
    std::vector<std::string> lines;
    for (std::size_t i = 1; i <= widths.size(); ++i) {
      lines.push_back("progress Exporting music " + std::to_string(i) + " of " +
                      std::to_string(total) + "......|" + std::to_string(widths[i - 1]) +
                      "|Track " + std::to_string(i));
    }
    return lines;
  }

  // Halves round up (36.5 is 37, 109.5 is 110), in double precision: 7 ÷ 10 × 365 is just below
  // 255.5 there, so 255.
  const std::vector<int> kTenths = {37, 73, 110, 146, 183, 219, 255, 292, 329, 365};

  std::filesystem::path Out(const std::string& name) const { return folder_ / "out" / name; }

  test::TempFolder folder_;
  std::optional<library::TrackLibrary> library_;
  test::RecordingDisplay display_;
  test::ObservedFiles files_;
  StopRequest stop_;
  platform::FakeMediaLibrary media_;
  platform::FakeClock clock_;
  // Declared last because it holds references to the members above, which must be built first.
  ExportContext context_{display_, files_, stop_, {media_, clock_}};
};

TEST_F(ExportJobTest, ChecksTheDeviceFirstThenTheTicksThenTheFolder) {
  MakeDevice(2);
  // The folder is empty too, but the missing device is the one reported.
  display_.outputFolder.clear();
  Run(false);
  EXPECT_THAT(display_.calls,
              ElementsAre("form off",
                          "message No iPod Device Found|Make sure you have connected your iPod to "
                          "your computer!",
                          "form on"));
  display_.calls.clear();
  const std::vector<library::Track> ticked = std::move(display_.ticked);
  // A moved-from vector is valid but in no set state, so clear() makes it surely empty.
  display_.ticked.clear();
  Run();
  EXPECT_THAT(
      display_.calls,
      ElementsAre("form off",
                  "message No iPod song selected|No music/video has been selected to export!",
                  "form on"));
  display_.calls.clear();
  display_.ticked = ticked;
  const ExportReport report = Run();
  EXPECT_THAT(display_.calls,
              ElementsAre("form off", "message No output folder|Please specify the output folder!",
                          "form on"));
  // A job refused by a check never starts and makes no output folder.
  EXPECT_FALSE(report.started);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));
}

TEST_F(ExportJobTest, TenTracksCountUpThenFinishWithAFullBarOnTheWorkerThread) {
  MakeDevice(10);
  ExportReport report;
  // The join must come before the report and the display's calls are read.
  StartExport(&*library_, context_, report).join();

  std::vector<std::string> expected = CopyingLines(10, kTenths);
  // After the last copy, a "Successfully" line with an empty detail and then a "Finished" line,
  // both with the full bar of 365.
  expected.push_back("progress Successfully exported 10 of 10......|365|");
  expected.push_back("progress Finished 10 of 10......|365|Done!");
  EXPECT_THAT(Progress(), ElementsAreArray(expected));
  EXPECT_EQ(display_.calls.front(), "form off");
  EXPECT_EQ(display_.calls.back(), "finish");
  EXPECT_EQ(std::count(display_.calls.begin(), display_.calls.end(), "form on"),
            0);  // until Finish

  ASSERT_EQ(report.copiedFiles.size(), 10u);
  for (const auto& [id, track] : library_->tracks()) {
    const std::filesystem::path copy = Out("Track " + std::to_string(id) + ".mp3");
    // copiedFiles maps each track id to the text of its target path.
    EXPECT_EQ(report.copiedFiles[id], base::TextFromPath(copy));
    EXPECT_EQ(test::ReadBytes(copy), test::ReadBytes(base::PathFromText(track.devicePath)));
  }
}

// The form is disabled for the whole job: the folder layout is asked once, before the first
// file, and an answer that changed later (it cannot in the window) would move no copy.
TEST_F(ExportJobTest, TheFolderLayoutIsAskedOnceBeforeTheFirstFile) {
  MakeDevice(4);
  // `organized` flips after the first progress line. All files still land flat, so the job read
  // the layout only once.
  display_.onProgress = [&](const ProgressView&) { display_.organized = true; };
  const ExportReport report = Run();
  EXPECT_EQ(display_.organizedAsked, 1);
  ASSERT_EQ(report.copiedFiles.size(), 4u);
  for (std::uint32_t id = 1; id <= 4; ++id) {
    EXPECT_TRUE(std::filesystem::is_regular_file(Out("Track " + std::to_string(id) + ".mp3")))
        << id;
  }
}

TEST_F(ExportJobTest, TerminateDuringTheThirdFileStopsAfterItAndStillSyncsAndFinishes) {
  MakeDevice(10);
  display_.addToItunes = true;
  display_.onProgress = [&](const ProgressView& progress) {
    // Pressed twice: any count is a stop.
    if (progress.titleLine == u"Exporting music 3 of 10......") stop_.Raise(), stop_.Raise();
  };
  const ExportReport report = Run();

  std::vector<std::string> progress = Progress();
  std::vector<std::string> expected = CopyingLines(10, {37, 73, 110});
  expected.push_back("progress Successfully exported 3 of 10......|110|");
  // Lines for the library sync follow the stopped copies, so only the first four are compared
  // exactly.
  ASSERT_GE(progress.size(), expected.size() + 1);
  EXPECT_THAT(std::vector<std::string>(progress.begin(), progress.begin() + 4),
              ElementsAreArray(expected));
  // The final line reports the full total and a full bar even though only three files were copied.
  EXPECT_EQ(progress.back(), "progress Finished 10 of 10......|365|Done!");
  EXPECT_EQ(report.results.size(), 3u);
  EXPECT_TRUE(std::filesystem::exists(Out("Track 3.mp3")));
  EXPECT_FALSE(std::filesystem::exists(Out("Track 4.mp3")));
  EXPECT_EQ(media_.libraryFiles.size(), 3u);

  // The next job starts afresh, whatever was left of the request.
  display_.onProgress = nullptr;
  // A stop raised before the job starts does not shorten it, so the job clears the request when it
  // starts.
  stop_.Raise();
  EXPECT_EQ(Run().results.size(), 10u);
}

TEST_F(ExportJobTest, EarlierCopiesAreRecordedAndHandedOnWithoutCopying) {
  MakeDevice(4);
  Run();
  // `copies` counts only real file copies.
  ASSERT_EQ(files_.copies, 4);
  display_.calls.clear();
  display_.addToItunes = true;
  const ExportReport second = Run();
  // The second run copies nothing more, yet it still fills copiedFiles, so the media library
  // receives all four.
  EXPECT_EQ(files_.copies, 4);
  ASSERT_EQ(second.results.size(), 4u);
  for (const TrackResult& result : second.results)
    EXPECT_EQ(result.outcome, CopyOutcome::kAlreadyPresent);
  EXPECT_EQ(second.copiedFiles.size(), 4u);
  EXPECT_EQ(media_.libraryFiles.size(), 4u);
}

TEST_F(ExportJobTest, AMissingDeviceFileIsSkippedSilently) {
  std::vector<mkipod::TrackDescription> tracks = {test::SimpleTrack(1, u"Track 1"),
                                                  test::SimpleTrack(2, u"Track 2"),
                                                  test::SimpleTrack(3, u"Track 3")};
  // A track with no media gets no file on the device.
  tracks[1].media = mkipod::MediaKind::kNone;
  MakeDevice(std::move(tracks), {});
  const ExportReport report = Run();
  // The missing file shows no message; it is only recorded as a failed result with its reason.
  EXPECT_TRUE(display_.CallsStartingWith("message").empty());
  EXPECT_FALSE(std::filesystem::exists(Out("Track 2.mp3")));
  EXPECT_TRUE(std::filesystem::exists(Out("Track 3.mp3")));
  ASSERT_EQ(report.results.size(), 3u);
  EXPECT_EQ(report.results[1].outcome, CopyOutcome::kFailed);
  EXPECT_EQ(report.results[1].reason, "the file is missing on the device");
  EXPECT_FALSE(report.copiedFiles.contains(2));
  EXPECT_EQ(Progress().back(), "progress Finished 3 of 3......|365|Done!");
}

TEST_F(ExportJobTest, FiveFilesAndTwoPlaylistsThroughTheLibrarySync) {
  MakeDevice(5, {test::SimplePlaylist(u"Mix", {1, 2}), test::SimplePlaylist(u"Solo", {5})});
  display_.addToItunes = true;
  Run();
  // With five tracks each step is 365 ÷ 5 = 73 wide.
  std::vector<std::string> expected = CopyingLines(5, {73, 146, 219, 292, 365});
  expected.push_back("progress Successfully exported 5 of 5......|365|");
  expected.push_back("progress Syncing music back to iTunes 1 of 5......|73|Please wait......");
  for (std::uint32_t i = 1; i <= 5; ++i) {
    expected.push_back("progress Adding music to iTunes master playlist " + std::to_string(i) +
                       " of 5......|" + std::to_string(i * 73) + "|Please wait......");
  }
  // Half of 365 is 182.5, which rounds up to 183.
  expected.push_back("progress Rebuilding playlist 1 of 2......|183|Please wait......");
  expected.push_back("progress Rebuilding playlist 2 of 2......|365|Please wait......");
  expected.push_back("progress Finished 5 of 5......|365|Done!");
  EXPECT_THAT(Progress(), ElementsAreArray(expected));
  // The media library's program is asked for once for the whole sync.
  EXPECT_EQ(media_.programIds, std::vector<std::u16string>{u"iTunes.Application"});
  ASSERT_EQ(media_.playlists.size(), 2u);
  // The second playlist, "Solo", holds only track 5.
  EXPECT_EQ(media_.playlists[1].files,
            std::vector<std::u16string>{base::TextFromPath(Out("Track 5.mp3"))});
}

TEST_F(ExportJobTest, AnUnwritableTargetFailsEveryCopyButTheJobFinishes) {
  MakeDevice(2);
  test::WriteBytes(folder_ / "out", {1});  // a file where the folder should be
  const ExportReport report = Run();
  ASSERT_EQ(report.results.size(), 2u);
  EXPECT_EQ(report.results[0].outcome, CopyOutcome::kFailed);
  // The reason from the refused folder is kept in the result.
  EXPECT_FALSE(report.results[0].reason.empty());
  EXPECT_TRUE(report.copiedFiles.empty());
  EXPECT_EQ(display_.calls.back(), "finish");
  EXPECT_EQ(Progress().back(), "progress Finished 2 of 2......|365|Done!");
}

TEST_F(ExportJobTest, AnythingThrownDuringACopyFailsThatTrackOnlyAndSaysSo) {
  MakeDevice(3);
  files_.beforeCopy = [](int copy) {
    // An int is thrown, so only a catch-all handler can stop it.
    if (copy == 2) throw 42;  // not derived from std::exception
  };
  ExportReport report;
  // The report is assigned inside the macro so that the throw check covers Run.
  EXPECT_NO_THROW(report = Run());
  ASSERT_EQ(report.results.size(), 3u);
  EXPECT_EQ(report.results[1].outcome, CopyOutcome::kFailed);
  EXPECT_EQ(report.results[1].reason, "an unexpected error");
  EXPECT_EQ(report.results[2].outcome, CopyOutcome::kCopied);
  EXPECT_EQ(display_.calls.back(), "finish");
}

TEST_F(ExportJobTest, AnythingThrownByTheDisplayStillEndsTheJobOnItsThread) {
  MakeDevice(2);
  display_.onProgress = [](const ProgressView& progress) {
    if (progress.titleLine.starts_with(u"Successfully")) throw 42;
  };
  ExportReport report;
  StartExport(&*library_, context_, report).join();  // would end the process if it escaped
  EXPECT_EQ(display_.calls.back(), "finish");
  // The throw came after both copies, so both results are kept.
  EXPECT_EQ(report.results.size(), 2u);
}

// Two tracks of one name and size but different contents (WAV tones of one length).
std::vector<mkipod::TrackDescription> TwinTracks() {
  // Both tracks are titled "Dup". With the size reset, it is taken from the 20 ms tone files, and
  // those have one length and so one size.
  std::vector<mkipod::TrackDescription> tracks = {test::SimpleTrack(68, u"Dup"),
                                                  test::SimpleTrack(69, u"Dup")};
  for (mkipod::TrackDescription& track : tracks) {
    track.media = mkipod::MediaKind::kTone;
    track.lengthMs = 20;
    track.size.reset();
  }
  tracks[0].location = u":iPod_Control:Music:F00:DUPA.wav";
  tracks[1].location = u":iPod_Control:Music:F01:DUPB.wav";
  // Only the second tone changes its frequency, so the two files differ in content.
  tracks[1].toneHz = 880;
  return tracks;
}

TEST_F(ExportJobTest, TwoTracksOfOneNameAndSizeGetTwoFilesAndAreBothKnownOnTheNextRun) {
  MakeDevice(TwinTracks(), {});
  const auto& tracks = library_->tracks();
  // A precondition: the two tracks must agree in size for the test to mean anything.
  ASSERT_EQ(tracks.at(68).fileSize, tracks.at(69).fileSize);
  ExportReport report = Run();
  ASSERT_EQ(report.results.size(), 2u);
  EXPECT_EQ(report.results[1].outcome, CopyOutcome::kCopied);
  EXPECT_EQ(test::ReadBytes(Out("Dup.wav")),
            test::ReadBytes(base::PathFromText(tracks.at(68).devicePath)));
  // The second file of one name gets a "[0]" suffix.
  EXPECT_EQ(test::ReadBytes(Out("Dup[0].wav")),
            test::ReadBytes(base::PathFromText(tracks.at(69).devicePath)));
  // The third progress line, right after the two copying lines.
  EXPECT_THAT(Progress()[2], ::testing::StartsWith("progress Successfully exported 2 of 2"));

  // No new copy is made and each id finds its own file, so the match cannot rest on name and size
  // alone, which both tracks share.
  report = Run();
  EXPECT_EQ(files_.copies, 2);
  EXPECT_EQ(report.copiedFiles.at(68), base::TextFromPath(Out("Dup.wav")));
  EXPECT_EQ(report.copiedFiles.at(69), base::TextFromPath(Out("Dup[0].wav")));
}

TEST_F(ExportJobTest, ATrackOfSizeZeroIsKnownByItsDeviceFilesSize) {
  std::vector<mkipod::TrackDescription> tracks = TwinTracks();
  tracks.pop_back();
  tracks[0].size = 0;  // the database says nothing of the size; the tone file has one
  MakeDevice(std::move(tracks), {});
  // The library keeps the zero from the database rather than the file's real size.
  ASSERT_EQ(library_->tracks().at(68).fileSize, 0u);
  Run();
  const ExportReport second = Run();
  ASSERT_EQ(second.results.size(), 1u);
  EXPECT_EQ(second.results[0].outcome, CopyOutcome::kAlreadyPresent);
  EXPECT_EQ(files_.copies, 1);
  // The second run recognizes the earlier copy and writes no suffixed duplicate.
  EXPECT_FALSE(std::filesystem::exists(Out("Dup[0].wav")));
}

#ifndef _WIN32
// Windows keeps such names off its own disks, so the device is made where it can hold them.
TEST_F(ExportJobTest, AnExtensionFromTheDeviceIsCleanedLikeANameOrDropped) {
  std::vector<mkipod::TrackDescription> tracks = {test::SimpleTrack(1, u"Odd"),
                                                  test::SimpleTrack(2, u"Bare")};
  // The newline inside the extension is replaced by an underscore, as in a name, giving
  // "Odd.mp_3". An extension of spaces alone is dropped, leaving "Bare".
  tracks[0].location = u":iPod_Control:Music:F00:ODD.mp\n3";
  tracks[1].location = u":iPod_Control:Music:F00:BARE.   ";
  MakeDevice(std::move(tracks), {});
  const ExportReport report = Run();
  ASSERT_EQ(report.results.size(), 2u);
  EXPECT_EQ(report.results[0].target, base::TextFromPath(Out("Odd.mp_3")));
  EXPECT_EQ(report.results[1].target, base::TextFromPath(Out("Bare")));
  EXPECT_EQ(report.results[1].outcome, CopyOutcome::kCopied);
}

#endif

TEST_F(ExportJobTest, FailedCopiesAreNotCountedAsExported) {
  MakeDevice(2);
  test::WriteBytes(folder_ / "out", {1});  // a file where the folder should be
  const ExportReport report = Run();
  EXPECT_THAT(display_.CallsStartingWith("progress Successfully"),
              ElementsAre("progress Successfully exported 0 of 2......|0|"));
  ASSERT_EQ(report.results.size(), 2u);
  EXPECT_THAT(report.results[0].reason, ::testing::StartsWith("cannot make the folder "));
}

TEST_F(ExportJobTest, AFolderRefusedForLackOfPermissionIsNamedAsTheCause) {
  MakeDevice(1);
  display_.organized = true;
  // With `organized` set, the folder is out/Artist/Album. The injected error becomes the tail of
  // the reason after the encoded folder name.
  files_.folderError = std::make_error_code(std::errc::permission_denied);
  const ExportReport report = Run();
  ASSERT_EQ(report.results.size(), 1u);
  EXPECT_EQ(report.results[0].reason,
            "cannot make the folder " +
                base::EncodeFileNameBytes(base::TextFromPath(Out("Artist") / "Album")) + ": " +
                std::make_error_code(std::errc::permission_denied).message());
}

// The job makes each folder once; one the user removes during the export is made again.
TEST_F(ExportJobTest, AnOutputFolderRemovedDuringTheExportIsMadeAgain) {
  MakeDevice(3);
  files_.beforeCopy = [this](int copy) {
    // Removing "out" before the second copy takes the first copy with it. The later copies still
    // succeed because the folder is made again.
    if (copy == 2) std::filesystem::remove_all(folder_ / "out");
  };
  const ExportReport report = Run();
  ASSERT_EQ(report.results.size(), 3u);
  for (const TrackResult& result : report.results) {
    EXPECT_EQ(result.outcome, CopyOutcome::kCopied) << result.reason;
  }
  EXPECT_FALSE(std::filesystem::exists(Out("Track 1.mp3")));
  EXPECT_TRUE(std::filesystem::exists(Out("Track 2.mp3")));
  EXPECT_TRUE(std::filesystem::exists(Out("Track 3.mp3")));
}

TEST_F(ExportJobTest, StaleTemporaryFilesOfKilledCopiesAreRemovedFromTheFoldersWritten) {
  MakeDevice(1);
  std::filesystem::create_directories(folder_ / "out");
#ifdef _WIN32
  // `stale` follows the temporary-file pattern of numbers after the prefix, while `alike` shares
  // the prefix but not the numbers, so only `stale` is removed.
  const std::string stale = "~kestrune-4242-7.tmp", alike = "~kestrune-x.tmp";
#else
  const std::string stale = ".kestrune-4242-7.part", alike = ".kestrune-notes.part";
#endif
  test::WriteBytes(Out(stale), {1, 2, 3});
  test::WriteBytes(Out(alike), {1});
  std::filesystem::create_directories(folder_ / "elsewhere");
  // The same stale name in a folder the job does not write must survive.
  test::WriteBytes(folder_ / "elsewhere" / stale, {1});
  Run();
  EXPECT_FALSE(std::filesystem::exists(Out(stale)));
  EXPECT_TRUE(std::filesystem::exists(Out(alike)));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "elsewhere" / stale));
  EXPECT_TRUE(std::filesystem::exists(Out("Track 1.mp3")));
}

#ifndef _WIN32
TEST_F(ExportJobTest, ADiskThatFillsUpLeavesNoPartialFile) {
  std::vector<mkipod::TrackDescription> tracks = {test::SimpleTrack(1, u"Track 1"),
                                                  test::SimpleTrack(2, u"Track 2")};
  tracks[0].size = 300000;
  MakeDevice(std::move(tracks), {});
  ExportReport report;
  {
    // Files are capped at 100000 bytes only within this scope, so the 300000-byte first track
    // fails and the second, smaller one fits.
    test::FileSizeLimit full(100000);
    report = Run();
  }
  ASSERT_EQ(report.results.size(), 2u);
  EXPECT_EQ(report.results[0].outcome, CopyOutcome::kFailed);
  EXPECT_EQ(report.results[1].outcome, CopyOutcome::kCopied);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "out")) {
    left.push_back(entry.path().filename().string());
  }
  // The failed copy left nothing behind, not even a temporary file.
  EXPECT_THAT(left, ElementsAre("Track 2.mp3"));
  EXPECT_EQ(display_.calls.back(), "finish");
}
#endif

}  // namespace
}  // namespace kestrune::exporting

// The export as the user starts and watches it: the checks and their messages, the progress
// panel line by line, Terminate, Finish, a missing file, copies already there.
#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/element_ops.h"
#include "scenarios/export_scenario.h"

namespace kestrune::scenarios {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// These are the texts of the three checks' messages, each shown below under its own title.
constexpr char16_t kNoDevice[] = u"Make sure you have connected your iPod to your computer!";
constexpr char16_t kNoSelection[] = u"No music/video has been selected to export!";
constexpr char16_t kNoFolder[] = u"Please specify the output folder!";

// The panel's lines of copying `count` songs titled "Song N", from the first.
std::vector<PanelLine> CopyingLines(std::uint32_t upTo, std::uint32_t total) {
  std::vector<PanelLine> lines;
  for (std::uint32_t done = 1; done <= upTo; ++done)
    lines.push_back({Counted(u"Exporting music ", done, total),
                     u"Song " + base::FormatDecimal(done), BarWidth(done, total)});
  return lines;
}

using ExportChecks = ExportScenario;

TEST_F(ExportChecks, WithoutADeviceOnlyTheDeviceMessageShowsEvenWithAnEmptyField) {
  // The stored output path is empty, so the folder check would fail if the export reached it.
  StoreSetting(exporting::kOutputPathValue, u"");
  const std::filesystem::path drive = folder_ / "drive";
  std::filesystem::create_directories(drive);
  StartExporting({drive});
  // The folder holds no device, and cancelling the scan leaves the window with none.
  Click("#CancelScanDevice");
  EXPECT_EQ(Find(u"EdtOutputPath").Text(), u"");
  Export();
  // The device check comes first, so the empty folder field brings no second message.
  EXPECT_THAT(Messages(), ElementsAre(Message(u"No iPod Device Found", kNoDevice)));
  EXPECT_TRUE(AllCallsOnTheUiThread());
  // The form stays usable and the progress panel never appears.
  EXPECT_TRUE(Enabled(u"MainForm"));
  EXPECT_FALSE(Visible(u"CopyingProgress"));
}

TEST_F(ExportChecks, WithNothingTickedOnlyTheSelectionMessageShowsEvenWithAnEmptyField) {
  StoreSetting(exporting::kOutputPathValue, u"");
  StartWithSongs(3);
  Export();
  // The selection check comes before the folder check.
  EXPECT_THAT(Messages(), ElementsAre(Message(u"No iPod song selected", kNoSelection)));
  EXPECT_TRUE(Enabled(u"MainForm"));
}

TEST_F(ExportChecks, WithTracksTickedAndAnEmptyFieldTheFolderMessageShowsAndNothingIsCopied) {
  StoreSetting(exporting::kOutputPathValue, u"");
  StartWithSongs(3);
  TickAll();
  Export();
  // The output folder is checked only once tracks are ticked.
  EXPECT_THAT(Messages(), ElementsAre(Message(u"No output folder", kNoFolder)));
  EXPECT_TRUE(Enabled(u"MainForm"));
  EXPECT_FALSE(Visible(u"CopyingProgress"));
  EXPECT_THAT(OutputFiles(), IsEmpty());
}

TEST_F(ExportChecks, EachPressShowsItsMessageOnceAndTheFormComesBackEachTime) {
  StoreSetting(exporting::kOutputPathValue, u"");
  StartWithSongs(3);
  Export();
  TickAll();
  Export();
  // There is one message per press, in the order of the presses; the second press passes the
  // selection check and stops at the folder.
  EXPECT_THAT(Messages(), ElementsAre(Message(u"No iPod song selected", kNoSelection),
                                      Message(u"No output folder", kNoFolder)));
  EXPECT_TRUE(AllCallsOnTheUiThread());
}

using ExportRun = ExportScenario;

TEST_F(ExportRun, TenTracksCountUpToDoneWithAFullBarAndEveryByteCopied) {
  StoreOptions(/*addToLibrary=*/false, /*openTarget=*/false);
  StartWithSongs(10);
  TickAll();
  panel_.clear();
  Export();

  std::vector<PanelLine> expected = CopyingLines(10, 10);
  // After the last copy the title counts the successes with an empty item line, and the finished
  // line then adds Done!.
  expected.push_back({u"Successfully exported 10 of 10......", u"", u"365"});
  expected.push_back({u"Finished 10 of 10......", u"Done!", u"365"});
  EXPECT_THAT(Shown(), ElementsAreArray(expected));
  EXPECT_TRUE(Visible(u"CopyingProgress"));
  EXPECT_TRUE(Visible(u"Finish"));
  EXPECT_FALSE(Visible(u"Terminate"));
  // The form stays disabled until Finish is pressed.
  EXPECT_FALSE(Enabled(u"MainForm"));
  EXPECT_THAT(Messages(), IsEmpty());
  for (std::uint32_t id = 1; id <= 10; ++id)
    EXPECT_EQ(test::ReadBytes(Copy(id)), test::ReadBytes(DeviceFile(id))) << id;
  EXPECT_EQ(OutputFiles().size(), 10u);
}

// The worker copies the file an update announces while the window paints that update, but it
// never runs more than one file ahead of the panel: a window that takes nothing for a while holds
// it after the next file, and every line is still shown, in order, once the window runs again.
TEST_F(ExportRun, TheWorkerCopiesOneFileAheadOfABusyWindowAndNoFurther) {
  // A flat export names each copy Song N.mp3 directly under out, and the ahead list below relies
  // on those names.
  StoreOptions(false, false, /*organized=*/false);
  StartWithSongs(10);
  // Holding file 3 blocks the worker inside that copy until it is released.
  HeldDeviceFile third(files_, DeviceFile(3));
  ASSERT_TRUE(ExportUntilCopying(3, 10));
  // From here on the window takes no call until the worker has been watched.
  third.Release();
  // These are the three copies the panel has announced plus the one the worker may take ahead of
  // it.
  const std::vector<std::string> ahead = {"Song 1.mp3", "Song 2.mp3", "Song 3.mp3", "Song 4.mp3"};
  // The deadline only bounds the wait in case the fourth copy never comes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (OutputFiles() != ahead && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_THAT(OutputFiles(), ElementsAreArray(ahead));
  // A further pause shows that the worker stays held before file 5.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_THAT(OutputFiles(), ElementsAreArray(ahead)) << "the worker went on without the window";
  // The panel has shown only three lines, since nothing was painted while the window sat idle.
  EXPECT_EQ(Shown().size(), 3u);

  // WaitForExport runs the window again, and every later line then appears in order.
  app_->WaitForExport();
  std::vector<PanelLine> expected = CopyingLines(10, 10);
  expected.push_back({u"Successfully exported 10 of 10......", u"", u"365"});
  expected.push_back({u"Finished 10 of 10......", u"Done!", u"365"});
  EXPECT_THAT(Shown(), ElementsAreArray(expected));
  EXPECT_EQ(OutputFiles().size(), 10u);
}

TEST_F(ExportRun, FlatExportPutsEveryCopyInTheFolderItself) {
  StoreOptions(false, false, /*organized=*/false);
  StartWithSongs(3);
  TickAll();
  Export();
  EXPECT_THAT(OutputFiles(), ElementsAre("Song 1.mp3", "Song 2.mp3", "Song 3.mp3"));
  EXPECT_EQ(test::ReadBytes(out() / "Song 2.mp3"), test::ReadBytes(DeviceFile(2)));
}

TEST_F(ExportRun, TerminateDuringTheThirdFileCompletesItAndStops) {
  StoreOptions(false, false);
  StartWithSongs(10);
  HeldDeviceFile third(files_, DeviceFile(3));
  ASSERT_TRUE(ExportUntilCopying(3, 10));
  // Terminate hides itself at once while the worker is still inside file 3.
  Click("#Terminate");
  EXPECT_FALSE(Visible(u"Terminate"));
  // Only now does the third copy finish, and the worker starts no fourth.
  third.Release();
  app_->WaitForExport();

  std::vector<PanelLine> expected = CopyingLines(3, 10);
  // The success line counts the three copied songs with the bar at 3 of 10, while the finished
  // line reads 10 of 10 with a full bar.
  expected.push_back({u"Successfully exported 3 of 10......", u"", BarWidth(3, 10)});
  expected.push_back({u"Finished 10 of 10......", u"Done!", u"365"});
  EXPECT_THAT(Shown(), ElementsAreArray(expected));
  // The copy holds the bytes read when the file was held, so it was finished rather than cut
  // short.
  EXPECT_EQ(test::ReadBytes(Copy(3)), third.bytes());
  EXPECT_THAT(OutputFiles(),
              ElementsAre("Band/Live/Song 1.mp3", "Band/Live/Song 2.mp3", "Band/Live/Song 3.mp3"));
  EXPECT_TRUE(Visible(u"Finish"));
}

TEST_F(ExportRun, AMissingDeviceFileIsSkippedAndTheFailureIsStated) {
  StoreOptions(false, false);
  StartWithSongs(5);
  // Removing song 2's file on the device makes its copy fail.
  std::filesystem::remove(DeviceFile(2));
  TickAll();
  panel_.clear();
  Export();
  // A failed copy brings no message dialog and is only counted on the panel.
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(Copy(2)));
  for (const std::uint32_t id : {1u, 3u, 4u, 5u})
    EXPECT_EQ(test::ReadBytes(Copy(id)), test::ReadBytes(DeviceFile(id))) << id;
  ASSERT_FALSE(panel_.empty());
  EXPECT_EQ(panel_.back(),
            (PanelLine{u"Finished 5 of 5......", u"Done! 1 track could not be copied.", u"365"}));
  // The failure line stays on the panel after the run, in the singular for one track.
  EXPECT_EQ(PanelText(u"CopyingProgressMusicName"), u"Done! 1 track could not be copied.");
}

TEST_F(ExportRun, SeveralFailuresAreCountedInTheLastLine) {
  StoreOptions(false, false);
  StartWithSongs(4);
  std::filesystem::remove(DeviceFile(1));
  std::filesystem::remove(DeviceFile(4));
  TickAll();
  Export();
  // Two failures take the plural form.
  EXPECT_EQ(PanelText(u"CopyingProgressMusicName"), u"Done! 2 tracks could not be copied.");
  EXPECT_EQ(OutputFiles().size(), 2u);
}

TEST_F(ExportRun, FinishClosesThePanelAndOpensTheFolderWhenAskedTo) {
  StoreOptions(false, /*openTarget=*/true);
  StartWithSongs(2);
  TickAll();
  Export();
  // Finish hides the panel, brings back Terminate, resets the bar, title and item, and opens the
  // output folder through the shell.
  Click("#Finish");
  EXPECT_FALSE(Visible(u"CopyingProgress"));
  EXPECT_FALSE(Visible(u"Finish"));
  EXPECT_TRUE(Visible(u"Terminate"));
  EXPECT_TRUE(Enabled(u"MainForm"));
  EXPECT_EQ(BarShown(), u"0");
  EXPECT_EQ(PanelText(u"CopyingProgressTitle"), u"0 of 0......");
  EXPECT_EQ(PanelText(u"CopyingProgressMusicName"), u"");
  EXPECT_THAT(Calls(),
              ElementsAre("{\"call\": \"open\", \"target\": " +
                          app::headless::JsonString(base::TextFromPath(out())) + ", \"show\": 3}"));
}

TEST_F(ExportRun, FinishWithoutOpenTargetOpensNothing) {
  StoreOptions(false, /*openTarget=*/false);
  StartWithSongs(2);
  TickAll();
  Export();
  Click("#Finish");
  EXPECT_FALSE(Visible(u"CopyingProgress"));
  EXPECT_TRUE(Enabled(u"MainForm"));
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(ExportRun, OpenTargetIsReadWhenFinishIsPressed) {
  StoreOptions(false, /*openTarget=*/true);
  StartWithSongs(2);
  TickAll();
  Export();
  // The form is disabled while the panel is up; the box is changed as a page script would.
  engine::SetElementChecked(Find(u"Opt_OpenTarget"), false);
  Click("#Finish");
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(ExportRun, ASecondExportAfterFinishRunsAgainFromOne) {
  StoreOptions(false, false);
  StartWithSongs(2);
  TickAll();
  Export();
  Click("#Finish");
  // Clearing the lines after Finish keeps the first run's lines out of the comparison.
  panel_.clear();
  Export();
  // The count starts from 1 again instead of going on from the first run.
  std::vector<PanelLine> expected = CopyingLines(2, 2);
  expected.push_back({u"Successfully exported 2 of 2......", u"", u"365"});
  expected.push_back({u"Finished 2 of 2......", u"Done!", u"365"});
  EXPECT_THAT(Shown(), ElementsAreArray(expected));
}

}  // namespace
}  // namespace kestrune::scenarios

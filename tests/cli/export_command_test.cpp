/*
 * Runs the export command end to end against a device written to a temporary folder.
 * ExportCommandTest writes three tracks and a playlist Mix, and points the fake shell's music
 * folder into the same temporary folder. Export prepends the command word and parses the arguments
 * with ParseOptions. It then builds an ExportEnvironment from the fixture's settings store, shell,
 * observed files and stop request, and runs RunExportCommand. A test can pass stopAtCopy to raise
 * the stop request from that copy's beforeCopy hook, as an interrupt would.
 */
#include "cli/export_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands.h"
#include "cli/terminal_display.h"
#include "export/settings.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/memory_settings_store.h"
#include "platform/folder_drives.h"
#include "platform/system.h"
#include "support/devices.h"
#include "support/observed_files.h"
#include "support/temp_folder.h"

namespace kestrune::cli {
namespace {

using ::testing::HasSubstr;

class ExportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mkipod::DeviceDescription device;
    device.deviceName = u"Pod";
    device.tracks = {test::SimpleTrack(1, u"One", u"Beatles"), test::SimpleTrack(2, u"Two"),
                     test::SimpleTrack(3, u"Three", u"The Beat")};
    device.playlists = {test::SimplePlaylist(u"Mix", {3, 1})};
    mkipod::WriteDevice(device, folder_ / "device");
    drives_.AddFolder(folder_ / "device");
    // Gives the export a default destination below folder_/music when neither --out nor a stored
    // path is set.
    shell_.folders[platform::SpecialFolder::kMusic] = base::TextFromPath(folder_ / "music");
  }

  int Export(std::vector<std::u16string> arguments, int stopAtCopy = 0) {
    arguments.insert(arguments.begin(), u"export");
    std::string error;
    const std::optional<Options> options = ParseOptions(arguments, error);
    // Every argument list passed here must parse; these tests are about what happens after
    // parsing.
    EXPECT_TRUE(options) << error;
    test::ObservedFiles files;
    files.beforeCopy = [&](int copy) {
      if (copy == stopAtCopy) stop_.Raise();  // as Ctrl+C during that copy
    };
    ExportEnvironment environment{settings_, shell_, files, stop_, false, 80};
    return RunExportCommand(*options, drives_, environment, out_, err_);
  }

  // Nothing creates folder_/out ahead of time, so whether it exists afterward shows whether an
  // export wrote anything.
  std::u16string Out() const { return base::TextFromPath(folder_ / "out"); }

  test::TempFolder folder_;
  platform::FolderDrives drives_;
  platform::MemorySettingsStore settings_;
  platform::FakeShell shell_;
  exporting::StopRequest stop_;
  std::ostringstream out_, err_;
};

TEST_F(ExportCommandTest, ExportsAPlaylistInItsOrderAndSummarizes) {
  // Playlist 0 is Mix, holding tracks 3 and 1, so Two is left out; --flat puts the files directly
  // in the output folder.
  ASSERT_EQ(Export({u"--out", Out(), u"--flat", u"--playlist", u"0"}), kExitOk);
  EXPECT_THAT(out_.str(),
              HasSubstr("Exporting music 1 of 2...... One\nExporting music 2 of 2...... Three\n"
                        "Successfully exported 2 of 2......\nFinished 2 of 2...... Done!\n"));
  EXPECT_THAT(out_.str(), HasSubstr("copied 2, already present 0, failed 0\n"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out" / "Three.mp3"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out" / "Two.mp3"));
}

TEST_F(ExportCommandTest, SearchesLikeTheWindowAndUsesTheStoredOptions) {
  // A stored organized value of false, with neither --organized nor --flat given, makes the export
  // flat, so the files land directly in the proposed folder.
  exporting::WriteSetting(settings_, exporting::kOrganizedValue, u"false");
  // BEAT matches the artists Beatles and The Beat regardless of case, while Two has neither.
  ASSERT_EQ(Export({u"--search", u"BEAT"}), kExitOk);
  const std::filesystem::path proposed = folder_ / "music" / "iTunes" / "iTunes Music";
  EXPECT_TRUE(std::filesystem::exists(proposed / "One.mp3"));
  EXPECT_TRUE(std::filesystem::exists(proposed / "Three.mp3"));
  EXPECT_FALSE(std::filesystem::exists(proposed / "Two.mp3"));
}

TEST_F(ExportCommandTest, AnInterruptStopsAfterTheCurrentFile) {
  // A stop raised before copy 2 still lets that copy finish, so 2 of 3 are copied, 1 is reported
  // as not exported, and the exit is kExitIncomplete.
  EXPECT_EQ(Export({u"--out", Out(), u"--all"}, 2), kExitIncomplete);
  EXPECT_THAT(out_.str(), HasSubstr("Successfully exported 2 of 3......\n"));
  EXPECT_THAT(out_.str(), HasSubstr("copied 2, already present 0, failed 0\n"
                                    "stopped on request after 2 of 3 tracks; 1 not exported\n"));
}

TEST_F(ExportCommandTest, RefusalsGiveTheJobsMessagesAndTheirStatuses) {
  // A search that matches nothing and an empty --out are refusals of the job itself, each reported
  // with the job's message and kExitIncomplete.
  EXPECT_EQ(Export({u"--out", Out(), u"--search", u"nothing like it"}), kExitIncomplete);
  EXPECT_THAT(err_.str(),
              HasSubstr("No iPod song selected: No music/video has been selected to export!"));
  EXPECT_EQ(Export({u"--out", u"", u"--all"}), kExitIncomplete);
  EXPECT_THAT(err_.str(), HasSubstr("No output folder: Please specify the output folder!"));
  // An unknown track id, or a playlist index past the only playlist, is a usage error.
  EXPECT_EQ(Export({u"--out", Out(), u"--ids", u"1,99"}), kExitUsage);
  EXPECT_THAT(err_.str(), HasSubstr("the device has no track 99"));
  EXPECT_EQ(Export({u"--out", Out(), u"--playlist", u"1"}), kExitUsage);
  // With no drives at all, the job reports that no device was found.
  drives_ = platform::FolderDrives();
  EXPECT_EQ(Export({u"--out", Out(), u"--all"}), kExitNoDevice);
  EXPECT_THAT(
      err_.str(),
      HasSubstr("No iPod Device Found: Make sure you have connected your iPod to your computer!"));
  // None of the refused runs above creates the output folder.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));
}

TEST_F(ExportCommandTest, AMalformedDatabaseIsNotAnAbsentDevice) {
  // Two bytes cannot form a database, so the device is found but cannot be read.
  test::WriteBytes(folder_ / "device" / "iPod_Control" / "iTunes" / "iTunesDB", {'m', 'h'});
  EXPECT_EQ(Export({u"--out", Out(), u"--all"}), kExitNoDevice);
  EXPECT_THAT(err_.str(), HasSubstr("malformed database, which ends the search: "));
  // The malformed case must not fall back to the no-device message.
  EXPECT_EQ(err_.str().find("No iPod Device Found"), std::string::npos) << err_.str();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));
}

TEST_F(ExportCommandTest, WithoutAHomeFolderTheOutputFolderMustBeGiven) {
  // Without the music folder there is no default destination, so the export refuses before writing
  // anything.
  shell_.folders.clear();
  EXPECT_EQ(Export({u"--all"}), kExitUsage);
  EXPECT_THAT(err_.str(), HasSubstr("give one with --out DIR"));
  EXPECT_EQ(out_.str(), "");
  // A folder given or stored is used as it stands.
  ASSERT_EQ(Export({u"--out", Out(), u"--all"}), kExitOk);
  // A stored output path stands in for --out when none is given.
  exporting::WriteSetting(settings_, exporting::kOutputPathValue,
                          base::TextFromPath(folder_ / "stored"));
  ASSERT_EQ(Export({u"--all"}), kExitOk);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "stored"));
}

TEST(TerminalDisplay, RedrawsOneLineWithABarCutToTheTerminal) {
  std::ostringstream out, err;
  TerminalDisplay display({}, true, 40, out, err);
  // At 1 of 4 the 20-place bar fills 5 places. Brackets, bar and space take 23 columns and
  // "Exporting music " takes 16 more, reaching 39, so the title is dropped.
  display.ShowProgress(
      exporting::MakeProgress(u"Exporting music ", 1, 4, u"A rather long title that will not fit"));
  // Each update begins with a carriage return to redraw the same line. At 4 of 4 the bar is full
  // and the text is cut after "Finished 4 of 4.".
  display.ShowProgress(exporting::MakeProgress(u"Finished ", 4, 4, u"Done!"));
  // ShowFinish ends the progress line with a newline.
  display.ShowFinish();
  // A message goes to the error stream with its line break folded into a space and its title
  // placed before the text.
  display.ShowMessage(u"first\r\nsecond", u"Title");
  EXPECT_EQ(out.str(),
            "\r[#####               ] Exporting music "  // 39 columns: one less than the terminal
            "\r[####################] Finished 4 of 4.\n");
  EXPECT_EQ(err.str(), "kestrune-cli: Title: first second\n");
}

}  // namespace
}  // namespace kestrune::cli

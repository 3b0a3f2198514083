// The copies handed to the media library from the window: the panel's sync lines, the library
// missing, copies already there, and the folder library's playlists.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "platform/fake/fake_media_library.h"
#include "scenarios/export_scenario.h"

namespace kestrune::scenarios {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// An export fixture whose media library is a FakeMediaLibrary, which records the program ids asked
// for, the files added, and the playlists created with their files.
class ExportSync : public ExportScenario {
 protected:
  // This must be set before StartExporting copies automation_ into the app's options; TearDown
  // resets the app before this member is destroyed.
  ExportSync() { automation_ = &library_; }

  // Gives the organized copy's path as text, the form in which the library receives files.
  std::u16string CopyText(std::uint32_t id) const { return base::TextFromPath(Copy(id)); }

  platform::FakeMediaLibrary library_;
};

TEST_F(ExportSync, TheSyncCountsItsAddingAndItsPlaylistsOnThePanel) {
  StoreOptions(/*addToLibrary=*/true, /*openTarget=*/false);
  StartWithSongs(5, {List(u"Road", {5, 2}), List(u"Gym", {4})});
  TickAll();
  // This drops the lines drawn before the export, and Shown also skips any left over until the
  // first count.
  panel_.clear();
  Export();

  std::vector<PanelLine> expected;
  for (std::uint32_t done = 1; done <= 5; ++done)
    expected.push_back({Counted(u"Exporting music ", done, 5), u"Song " + base::FormatDecimal(done),
                        BarWidth(done, 5)});
  expected.push_back({u"Successfully exported 5 of 5......", u"", u"365"});
  // The sync opens at 1 of 5 with the bar at a fifth of 365, which is 73.
  expected.push_back({u"Syncing music back to iTunes 1 of 5......", u"Please wait......", u"73"});
  // There is one adding step per copied song, so the bar climbs through 73, 146, 219, 292 and 365.
  for (std::uint32_t step = 1; step <= 5; ++step)
    expected.push_back({Counted(u"Adding music to iTunes master playlist ", step, 5),
                        u"Please wait......", BarWidth(step, 5)});
  // Half of 365 is 182.5, which rounds away from zero to 183.
  expected.push_back({u"Rebuilding playlist 1 of 2......", u"Please wait......", u"183"});
  expected.push_back({u"Rebuilding playlist 2 of 2......", u"Please wait......", u"365"});
  expected.push_back({u"Finished 5 of 5......", u"Done!", u"365"});
  EXPECT_THAT(Shown(), ElementsAreArray(expected));

  EXPECT_THAT(library_.programIds, ElementsAre(u"iTunes.Application"));
  EXPECT_THAT(library_.libraryFiles,
              ElementsAre(CopyText(1), CopyText(2), CopyText(3), CopyText(4), CopyText(5)));
  // Playlists are created in the device's order.
  EXPECT_THAT(library_.createdPlaylists, ElementsAre(u"Road", u"Gym"));
  ASSERT_EQ(library_.playlists.size(), 2u);
  // A playlist receives its copied tracks in ascending id, whatever the device's order.
  EXPECT_THAT(library_.playlists[0].files, ElementsAre(CopyText(2), CopyText(5)));
  EXPECT_THAT(library_.playlists[1].files, ElementsAre(CopyText(4)));
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(ExportSync, PlaylistsReceiveTheLocationTheLibraryFiledACopyUnder) {
  // The fake files copy 2 under another path, so the playlist gets that path while copy 1 keeps
  // its own.
  library_.relocations[CopyText(2)] = u"/srv/library/Band/Song 2.mp3";
  StoreOptions(true, false);
  StartWithSongs(2, {List(u"Road", {1, 2})});
  TickAll();
  Export();
  ASSERT_EQ(library_.playlists.size(), 1u);
  EXPECT_THAT(library_.playlists[0].files,
              ElementsAre(CopyText(1), u"/srv/library/Band/Song 2.mp3"));
}

TEST_F(ExportSync, WithoutTheLibraryOneMessageAndThePanelStaysAtTheOpeningStepUntilFinished) {
  // A create result of 1 makes the fake library fail to start, which brings the single message
  // below.
  library_.createResult = 1;
  StoreOptions(true, false);
  StartWithSongs(3);
  TickAll();
  panel_.clear();
  Export();
  EXPECT_THAT(Messages(), ElementsAre(Message(
                              u"iTunes not found!",
                              u"Failed to sync music/video/playlist back to iTunes.\r\nPlease make "
                              u"sure you have iTunes installed on your computer!")));
  EXPECT_TRUE(AllCallsOnTheUiThread());
  const std::vector<PanelLine> shown = Shown();
  ASSERT_GE(shown.size(), 3u);
  // The line before Finished is the opening sync step: 365 divided by 3 is about 121.67, shown as
  // 122.
  EXPECT_EQ(shown[shown.size() - 2], (PanelLine{u"Syncing music back to iTunes 1 of 3......",
                                                u"Please wait......", u"122"}));
  EXPECT_EQ(shown.back(), (PanelLine{u"Finished 3 of 3......", u"Done!", u"365"}));
  // The copies stay in place even though the sync failed.
  for (std::uint32_t id = 1; id <= 3; ++id) EXPECT_TRUE(std::filesystem::exists(Copy(id)));
}

TEST_F(ExportSync, UntickedTheLibraryIsNotAsked) {
  StoreOptions(/*addToLibrary=*/false, false);
  StartWithSongs(2, {List(u"Road", {1})});
  TickAll();
  Export();
  // With the box unticked no program id is asked for, yet both copies are made.
  EXPECT_THAT(library_.programIds, IsEmpty());
  EXPECT_EQ(OutputFiles().size(), 2u);
}

TEST_F(ExportSync, NothingCopiedNothingSynced) {
  StoreOptions(true, false);
  StartWithSongs(2);
  std::filesystem::remove(DeviceFile(1));
  std::filesystem::remove(DeviceFile(2));
  TickAll();
  Export();
  // With every copy failed, the library is never started and the panel counts both failures.
  EXPECT_THAT(library_.programIds, IsEmpty());
  EXPECT_EQ(PanelText(u"CopyingProgressMusicName"), u"Done! 2 tracks could not be copied.");
}

TEST_F(ExportSync, CopiesAlreadyThereAreNotCopiedAgainButAllGoToTheLibrary) {
  StoreOptions(/*addToLibrary=*/false, false);
  StartWithSongs(3);
  TickAll();
  Export();
  // Finish closes the panel so the form takes clicks again.
  Click("#Finish");
  // Same sizes, other bytes: a second copy would bring the device's bytes back.
  for (std::uint32_t id = 1; id <= 3; ++id) {
    std::vector<unsigned char> bytes = test::ReadBytes(Copy(id));
    // Every byte changes but the size stays the same, so only a fresh copy could bring back the
    // device's bytes.
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(byte ^ 0x5A);
    test::WriteBytes(Copy(id), bytes);
  }
  // Adding to the library was stored as off, and this click turns it on for the second export.
  Click("#Opt_AddToItunes");
  ASSERT_TRUE(Find(u"Opt_AddToItunes").HasState(html::dom::kStateChecked));
  Export();
  // The changed bytes are still there, so copies already present were not copied again.
  for (std::uint32_t id = 1; id <= 3; ++id)
    EXPECT_NE(test::ReadBytes(Copy(id)), test::ReadBytes(DeviceFile(id))) << id;
  EXPECT_EQ(OutputFiles().size(), 3u);
  // All three reach the library even though none was copied this time, and no failure is reported.
  EXPECT_THAT(library_.libraryFiles, ElementsAre(CopyText(1), CopyText(2), CopyText(3)));
  EXPECT_EQ(PanelText(u"CopyingProgressMusicName"), u"Done!");
}

using ExportToFolderLibrary = ExportScenario;

// Reads the whole file in binary mode so the text comes back byte for byte.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ExportToFolderLibrary, DevicePlaylistsBecomeM3u8FilesOfTheCopies) {
  // With a library folder and no automation, the export writes each device playlist as an .m3u8
  // file in that folder.
  libraryFolder_ = folder_ / "library";
  StoreOptions(true, false);
  StartWithSongs(3, {List(u"Road", {3, 1}), List(u"Empty", {})});
  TickAll();
  Export();
  EXPECT_THAT(Messages(), IsEmpty());
  const std::string road = ReadText(*libraryFolder_ / "Road.m3u8");
  EXPECT_THAT(road, HasSubstr("#PLAYLIST:Road"));
  // Entries point at the copies relative to the library folder, which sits beside out under
  // folder_; the device lists 3 before 1, yet Song 1 comes first, and song 2, which is in no
  // playlist, is absent.
  const auto first = road.find("../out/Band/Live/Song 1.mp3");
  const auto third = road.find("../out/Band/Live/Song 3.mp3");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(third, std::string::npos);
  EXPECT_LT(first, third);
  EXPECT_EQ(road.find("Song 2.mp3"), std::string::npos);
  // A playlist with no tracks still gets its file.
  EXPECT_TRUE(std::filesystem::exists(*libraryFolder_ / "Empty.m3u8"));
}

TEST_F(ExportToFolderLibrary, ASecondExportKeepsThePlaylistWithoutRepeatingIt) {
  libraryFolder_ = folder_ / "library";
  StoreOptions(true, false);
  StartWithSongs(2, {List(u"Road", {2})});
  TickAll();
  Export();
  Click("#Finish");
  const std::string once = ReadText(*libraryFolder_ / "Road.m3u8");
  // The songs are still ticked, so this run meets the playlist entry the first run wrote.
  Export();
  const std::string twice = ReadText(*libraryFolder_ / "Road.m3u8");
  EXPECT_THAT(once, HasSubstr("Song 2.mp3"));
  EXPECT_EQ(twice, once);  // the entry is there already: not lost, not added again
}

}  // namespace
}  // namespace kestrune::scenarios

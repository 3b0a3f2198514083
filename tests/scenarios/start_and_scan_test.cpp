// The window's start, the device scan as the user sees it, the top band's buttons and the
// close that saves the options.
#include <gmock/gmock.h>

#include "scenarios/scenario.h"

namespace kestrune::scenarios {
namespace {

using ::testing::ElementsAre;

// A device on the only drive is loaded at once: no waiting or no-device dialog, the form is
// enabled, rows follow the device's order, and the list offers the device plus its three
// playlists.
TEST_F(Scenario, StartsWithTheWholeDeviceListed) {
  StartWith(StandardDevice());
  EXPECT_FALSE(Visible(u"Waiting"));
  EXPECT_FALSE(Visible(u"NodeviceDlg"));
  EXPECT_TRUE(Enabled(u"MainForm"));
  EXPECT_THAT(Titles(), ElementsAre(u"Delta", u"alpha", u"BEATS", u"To Be", u"Echo <b> & \"q\""));
  EXPECT_THAT(Column(0), ElementsAre(u"1", u"2", u"3", u"4", u"5"));
  const engine::ElementHandle device = Find(u"PlayLists").Child(0);
  EXPECT_TRUE(device.HasState(html::dom::kStateCurrent));
  EXPECT_TRUE(device.HasState(html::dom::kStateChecked));
  // The option text starts with a no-break space before the device name.
  EXPECT_EQ(device.Text(), u"\u00A0Ann's iPod");
  EXPECT_EQ(Find(u"PlayLists").ChildCount(), 4u);
  // 150 s of music in 5 files of 1 KB, in the shell's words.
  EXPECT_EQ(Status(), u"5 songs ,  2 min 30 sec, 5.00 KB");
}

// An empty drive folder counts as no device: the dialog shows, the form is disabled and the status
// is blank.
TEST_F(Scenario, StartsWithoutADeviceAndFindsOnePluggedInMeanwhile) {
  const std::filesystem::path drive = folder_ / "drive";
  std::filesystem::create_directories(drive);
  Start({drive});
  EXPECT_TRUE(Visible(u"NodeviceDlg"));
  EXPECT_FALSE(Visible(u"Waiting"));
  EXPECT_FALSE(Enabled(u"MainForm"));
  EXPECT_EQ(Status(), u"");

  // Cancelling only hides the dialog and leaves the table and playlist list empty.
  Click("#CancelScanDevice");
  EXPECT_FALSE(Visible(u"NodeviceDlg"));
  EXPECT_TRUE(Enabled(u"MainForm"));
  EXPECT_EQ(Find(u"TabMusicList").ChildCount(), 0u);
  EXPECT_EQ(Find(u"PlayLists").ChildCount(), 0u);

  // The device written after the start is found by the toolbar rescan.
  mkipod::WriteDevice(StandardDevice(), drive);
  Click("#ToolbarReresh");
  EXPECT_FALSE(Visible(u"NodeviceDlg"));
  EXPECT_TRUE(Enabled(u"MainForm"));
  EXPECT_EQ(Titles().size(), 5u);
}

TEST_F(Scenario, ScanAgainFindsTheDeviceAndARescanWithoutItClearsEverything) {
  const std::filesystem::path drive = folder_ / "drive";
  std::filesystem::create_directories(drive);
  Start({drive});
  mkipod::WriteDevice(StandardDevice(), drive);
  Click("#ScanAgain");
  EXPECT_EQ(Titles().size(), 5u);

  // With the device's control folder gone, the rescan shows the dialog again and clears the rows,
  // options and status.
  std::filesystem::remove_all(drive / "iPod_Control");
  Click("#ToolbarReresh");
  EXPECT_TRUE(Visible(u"NodeviceDlg"));
  EXPECT_EQ(Find(u"TabMusicList").ChildCount(), 0u);
  EXPECT_EQ(Find(u"PlayLists").ChildCount(), 0u);
  EXPECT_EQ(Status(), u"");
}

TEST_F(Scenario, AMalformedDatabaseOnAnEarlierDriveMeansNoDevice) {
  const std::filesystem::path broken = WriteDevice(StandardDevice(), "broken");
  const std::filesystem::path database = broken / "iPod_Control" / "iTunes" / "iTunesDB";
  auto bytes = test::ReadBytes(database);
  // Cutting ten bytes off the database makes it unreadable; although a good device follows on a
  // later drive, nothing is loaded.
  bytes.resize(bytes.size() - 10);
  test::WriteBytes(database, bytes);
  Start({broken, WriteDevice(StandardDevice(), "good")});
  EXPECT_TRUE(Visible(u"NodeviceDlg"));
  EXPECT_FALSE(Enabled(u"MainForm"));
  EXPECT_EQ(Find(u"TabMusicList").ChildCount(), 0u);
}

// With two readable devices, the one on the drive listed first is shown.
TEST_F(Scenario, TheEarlierOfTwoDevicesIsLoaded) {
  mkipod::DeviceDescription second = StandardDevice();
  second.deviceName = u"Second";
  Start({WriteDevice(StandardDevice(), "first"), WriteDevice(second, "second")});
  EXPECT_EQ(Find(u"PlayLists").Child(0).Text(), u"\u00A0Ann's iPod");
}

TEST_F(Scenario, ToolbarExitSavesTheOptions) {
  StartWith(StandardDevice());
  // Nothing stored: every option starts ticked, the folder below the music folder.
  EXPECT_TRUE(Find(u"Opt_Organized").HasState(html::dom::kStateChecked));
  EXPECT_EQ(Find(u"EdtOutputPath").Text(), u"/home/ann/Music/iTunes/iTunes Music");
  Click("#Opt_Organized");
  // Unticking stores nothing by itself; the settings are written only once the exit runs.
  EXPECT_EQ(StoredSetting(u"Organized"), u"(none)");
  Click("#ToolbarExit");
  EXPECT_TRUE(app_->closed());
  EXPECT_EQ(StoredSetting(u"Organized"), u"false");
  EXPECT_EQ(StoredSetting(u"AddToItunes"), u"true");
  EXPECT_EQ(StoredSetting(u"OpenTarget"), u"true");
  EXPECT_EQ(StoredSetting(u"OuputPath"), u"/home/ann/Music/iTunes/iTunes Music");
}

// Both web pages open with show value 3, and minimizing is counted without closing the window.
TEST_F(Scenario, TheTopBandOpensTheWebPagesAndMinimizes) {
  StartWith(StandardDevice());
  Click("#GoHome");
  Click("#GoHelp");
  Click("#ToolbarMin");
  EXPECT_THAT(
      app_->services().calls(),
      ElementsAre("{\"call\": \"open\", \"target\": \"https://kestrune.org/\", \"show\": 3}",
                  "{\"call\": \"open\", \"target\": \"https://kestrune.org/help.htm\", "
                  "\"show\": 3}"));
  EXPECT_EQ(app_->services().minimized(), 1);
  EXPECT_FALSE(app_->closed());
}

TEST_F(Scenario, TheHelpLinksOpenThePagesBesideTheProgram) {
  // No drives at all: the help links still work, resolving beside the program path given in Start.
  Start({});
  Click("#HelpEnableDiskUse_1");
  Click("#HelpEnableDiskUse_2");
  EXPECT_THAT(app_->services().calls(),
              ElementsAre("{\"call\": \"open\", \"target\": \"/opt/kestrune/help/disk.htm\", "
                          "\"show\": 3}",
                          "{\"call\": \"open\", \"target\": \"/opt/kestrune/help/disk2.htm\", "
                          "\"show\": 3}"));
}

// The search box's state attribute becomes focus while its field has focus and returns to normal
// when another control is clicked.
TEST_F(Scenario, TheSearchFrameFollowsTheFocus) {
  StartWith(StandardDevice());
  EXPECT_EQ(Find(u"SearchBox").Attribute("state"), u"normal");
  Click("#SearchText");
  EXPECT_EQ(Find(u"SearchBox").Attribute("state"), u"focus");
  Click("#Opt_Organized");
  EXPECT_EQ(Find(u"SearchBox").Attribute("state"), u"normal");
}

}  // namespace
}  // namespace kestrune::scenarios

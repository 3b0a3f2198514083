// The export options on screen and in the settings, the folder picker, a second ExportNow while
// an export runs, and closing the window in the middle of one.
#include <gmock/gmock.h>

#include "scenarios/export_scenario.h"

namespace kestrune::scenarios {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ExportWindow : public ExportScenario {
 protected:
  bool Ticked(const char16_t* id) const { return Find(id).HasState(html::dom::kStateChecked); }

  // A press and release on the element, without running anything queued for the UI thread in
  // between or after: what a fast second click does before the worker's first step.
  void PressOnly(const char16_t* id) {
    html::Rect box;
    ASSERT_EQ(html::HTMLayoutGetElementLocation(
                  Find(id).get(), &box, html::events::kViewRelative | html::events::kBorderBox),
              html::DomResult::kOk);
    html::events::MouseInput input;
    input.pos = {box.left + box.width() / 2, box.top + box.height() / 2};
    input.cmd = html::events::kMouseMove;
    html::HTMLayoutMouseInput(app_->window(), input);
    input.buttons = html::events::kMainMouseButton;
    input.cmd = html::events::kMouseDown;
    html::HTMLayoutMouseInput(app_->window(), input);
    input.cmd = html::events::kMouseUp;
    html::HTMLayoutMouseInput(app_->window(), input);
  }
};

TEST_F(ExportWindow, AFirstStartTicksEveryOptionAndProposesTheMusicFolder) {
  StartWithSongs(1);
  EXPECT_TRUE(Ticked(u"Opt_AddToItunes"));
  EXPECT_TRUE(Ticked(u"Opt_OpenTarget"));
  EXPECT_TRUE(Ticked(u"Opt_Organized"));
  EXPECT_EQ(Find(u"EdtOutputPath").Text(), u"/home/ann/Music/iTunes/iTunes Music");
}

TEST_F(ExportWindow, StoredOptionsAreLoadedAndOnlyTheExactTrueTicks) {
  StoreSetting(exporting::kAddToItunesValue, u"True");
  StoreSetting(exporting::kOpenTargetValue, u"false");
  StoreSetting(exporting::kOrganizedValue, u"true");
  StoreSetting(exporting::kOutputPathValue, u"/data/Exports");
  StartWithSongs(1);
  EXPECT_FALSE(Ticked(u"Opt_AddToItunes"));
  EXPECT_FALSE(Ticked(u"Opt_OpenTarget"));
  EXPECT_TRUE(Ticked(u"Opt_Organized"));
  EXPECT_EQ(Find(u"EdtOutputPath").Text(), u"/data/Exports");
}

TEST_F(ExportWindow, ExportNowSavesTheOptionsAsTheyStandBeforeTheExportStarts) {
  StoreOptions(true, true);
  StartWithSongs(2);
  Click("#Opt_OpenTarget");
  Click("#Opt_AddToItunes");
  // Nothing ticked: the export stops at its check, the options are saved all the same.
  Export();
  EXPECT_EQ(StoredSetting(exporting::kAddToItunesValue), u"false");
  EXPECT_EQ(StoredSetting(exporting::kOpenTargetValue), u"false");
  EXPECT_EQ(StoredSetting(exporting::kOrganizedValue), u"true");
  EXPECT_EQ(StoredSetting(exporting::kOutputPathValue), base::TextFromPath(out()));
}

TEST_F(ExportWindow, OptionsChangedAfterwardsAreSavedAtCloseAndShownAtTheNextStart) {
  StoreOptions(true, true);
  StartWithSongs(1);
  Click("#Opt_Organized");
  app_->QueuePickerAnswer(u"/data/Picked");
  Click("#Browse");
  EXPECT_EQ(StoredSetting(exporting::kOrganizedValue),
            u"true");  // nothing is stored before the close
  app_->Quit();
  app_.reset();

  StartExporting({device_});
  EXPECT_FALSE(Ticked(u"Opt_Organized"));
  EXPECT_TRUE(Ticked(u"Opt_AddToItunes"));
  EXPECT_TRUE(Ticked(u"Opt_OpenTarget"));
  EXPECT_EQ(Find(u"EdtOutputPath").Text(), u"/data/Picked");
}

TEST_F(ExportWindow, BrowseFillsTheFieldFromThePickerAndACancelKeepsIt) {
  StoreOptions(true, true);
  StartWithSongs(1);
  app_->QueuePickerAnswer(u"/media/usb/Music");
  Click("#Browse");
  EXPECT_EQ(Find(u"EdtOutputPath").Text(), u"/media/usb/Music");
  Click("#Browse");  // nothing queued: the picker was cancelled
  EXPECT_EQ(Find(u"EdtOutputPath").Text(), u"/media/usb/Music");
  const std::string picker =
      "{\"call\": \"picker\", \"title\": \"Select a target folder below:\", \"answer\": ";
  EXPECT_THAT(Calls(), ElementsAre(picker + "\"/media/usb/Music\"}", picker + "\"\"}"));
  EXPECT_EQ(StoredSetting(exporting::kOutputPathValue), base::TextFromPath(out()));
}

TEST_F(ExportWindow, APickedFolderIsWhereTheExportGoes) {
  StoreOptions(false, false, /*organized=*/false);
  StartWithSongs(1);
  const std::filesystem::path picked = folder_ / "picked";
  app_->QueuePickerAnswer(base::TextFromPath(picked));
  Click("#Browse");
  TickAll();
  Export();
  EXPECT_EQ(test::ReadBytes(picked / "Song 1.mp3"), test::ReadBytes(DeviceFile(1)));
}

TEST_F(ExportWindow, ASecondPressBeforeTheWorkerDisablesTheFormStartsNothing) {
  StoreOptions(false, false);
  StartWithSongs(2);
  // Nothing ticked: each export that ran would show its own message.
  PressOnly(u"ExportNow");
  EXPECT_TRUE(Enabled(u"MainForm"));
  PressOnly(u"ExportNow");
  app_->WaitForExport();
  EXPECT_THAT(Messages(), ElementsAre(Message(u"No iPod song selected",
                                              u"No music/video has been selected to export!")));
}

TEST_F(ExportWindow, ExportNowWhileTheWorkerCopiesStartsNothing) {
  StoreOptions(false, false);
  StartWithSongs(3);
  HeldDeviceFile second(files_, DeviceFile(2));
  ASSERT_TRUE(ExportUntilCopying(2, 3));
  EXPECT_FALSE(Enabled(u"MainForm"));
  PressOnly(u"ExportNow");
  second.Release();
  app_->WaitForExport();
  std::size_t starts = 0;
  for (const PanelLine& line : panel_) starts += line.title == u"Exporting music 1 of 3......";
  EXPECT_EQ(starts, 1u);
  EXPECT_EQ(Shown().back(), (PanelLine{u"Finished 3 of 3......", u"Done!", u"365"}));
  EXPECT_EQ(OutputFiles().size(), 3u);
}

TEST_F(ExportWindow, ARescanWhileTheProgressPanelIsUpChangesNothing) {
  StoreOptions(false, false);
  StartWithSongs(3);
  HeldDeviceFile second(files_, DeviceFile(2));
  ASSERT_TRUE(ExportUntilCopying(2, 3));
  Click("#ToolbarReresh");
  EXPECT_FALSE(Enabled(u"MainForm"));
  second.Release();
  app_->WaitForExport();
  Click("#ToolbarReresh");
  EXPECT_FALSE(Enabled(u"MainForm"));
  EXPECT_TRUE(Visible(u"Finish"));
  Click("#Finish");
  EXPECT_TRUE(Enabled(u"MainForm"));
  EXPECT_EQ(Titles().size(), 3u);
  EXPECT_EQ(OutputFiles().size(), 3u);
}

TEST_F(ExportWindow, ClosingDuringAnExportStopsAfterTheCurrentFileThenSavesAndCloses) {
  StoreOptions(false, true);
  StartWithSongs(10);
  HeldDeviceFile third(files_, DeviceFile(3));
  TickAll();
  Click("#Opt_OpenTarget");
  panel_.clear();
  Click("#ExportNow");
  ASSERT_TRUE(PumpUntilShown(Counted(u"Exporting music ", 3, 10)));
  EXPECT_EQ(StoredSetting(exporting::kOpenTargetValue), u"false");
  Click("#Opt_OpenTarget");  // the form is disabled: the click changes nothing
  // The third file's bytes arrive only once the close has begun: the close must wait for the
  // worker while running its calls to the UI thread.
  std::atomic<bool> closing{false};
  std::thread watch([&] {
    while (!app_->app()->closing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    closing = true;
  });
  third.Release(&closing);
  app_->Quit();
  watch.join();

  EXPECT_FALSE(app_->app()->exportRunning());
  EXPECT_EQ(test::ReadBytes(Copy(3)), third.bytes());
  EXPECT_THAT(OutputFiles(),
              ElementsAre("Band/Live/Song 1.mp3", "Band/Live/Song 2.mp3", "Band/Live/Song 3.mp3"));
  EXPECT_EQ(Shown().back(), (PanelLine{u"Finished 10 of 10......", u"Done!", u"365"}));
  EXPECT_EQ(StoredSetting(exporting::kOpenTargetValue), u"false");
  app_.reset();
}

TEST_F(ExportWindow, ClosingRightAfterExportNowDoesNotLoseTheStop) {
  StoreOptions(false, false);
  StartWithSongs(10);
  TickAll();
  PressOnly(u"ExportNow");
  app_->Quit();
  EXPECT_FALSE(app_->app()->exportRunning());
  // The stop is seen after the first file.
  EXPECT_THAT(OutputFiles(), ElementsAre("Band/Live/Song 1.mp3"));
  app_.reset();
}

}  // namespace
}  // namespace kestrune::scenarios

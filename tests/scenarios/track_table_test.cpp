// The track table as the user works on it: playlists, sorting, searching, ticking, the totals
// line, and texts that hold markup.
#include <gmock/gmock.h>

#include "base/paths.h"
#include "base/utf.h"
#include "behaviors/named_behavior.h"
#include "scenarios/scenario.h"

namespace kestrune::scenarios {
namespace {

using ::testing::ElementsAre;
// Song 5's title, which holds markup characters that must come back as plain text.
constexpr const char16_t* kEcho = u"Echo <b> & \"q\"";

TEST_F(Scenario, ChoosingPlaylists) {
  StartWith(StandardDevice());
  ChoosePlaylistOption(1);  // the first choice compares with -1 and switches
  // Road's items stand in descending id; the list is in ascending id.
  EXPECT_THAT(Titles(), ElementsAre(u"alpha", kEcho));
  EXPECT_EQ(Status(), u"2 songs ,  1 min 0 sec, 2.00 KB");  // zero seconds are written
  ChoosePlaylistOption(2);
  // The empty playlist leaves no rows, and the status becomes an empty string rather than a zero
  // count.
  EXPECT_EQ(Find(u"TabMusicList").ChildCount(), 0u);
  EXPECT_EQ(Status(), u"");
  ChoosePlaylistOption(3);
  EXPECT_THAT(Titles(), ElementsAre(u"Delta", u"BEATS"));
  // The markup in the playlist name is shown literally.
  EXPECT_EQ(Find(u"PlayLists").Child(3).Text(), u"\u00A0<Mix & Match>");
  ChoosePlaylistOption(0);
  EXPECT_THAT(Titles(), ElementsAre(u"Delta", u"alpha", u"BEATS", u"To Be", kEcho));
}

// Choosing the option that is already current does not render again, so the tick on row 2
// survives.
TEST_F(Scenario, ChoosingTheChosenOptionAgainKeepsTheTicks) {
  StartWith(StandardDevice());
  ChoosePlaylistOption(1);
  Click("#TabMusicList tr:nth-child(2) input");
  ChoosePlaylistOption(1);
  EXPECT_TRUE(Find(u"TabMusicList")
                  .Child(1)
                  .FindById(u"musicselection")
                  .HasState(html::dom::kStateChecked));
}

// Without playlists, the list holds only the device option.
TEST_F(Scenario, ADeviceWithoutPlaylistsOffersOnlyItself) {
  mkipod::DeviceDescription device = StandardDevice();
  device.playlists.clear();
  StartWith(device);
  EXPECT_EQ(Find(u"PlayLists").ChildCount(), 1u);
  EXPECT_EQ(Find(u"PlayLists").Child(0).Text(), u"\u00A0Ann's iPod");
}

TEST_F(Scenario, ARescanForgetsTheChosenPlaylist) {
  StartWith(StandardDevice());
  ChoosePlaylistOption(1);
  Click("#ToolbarReresh");
  EXPECT_EQ(Titles().size(), 5u);
  ChoosePlaylistOption(1);  // the same plid as before the rescan: it switches all the same
  EXPECT_THAT(Titles(), ElementsAre(u"alpha", kEcho));
}

// The expected orders are read off the standard device by hand.
TEST_F(Scenario, SortingEveryColumnBothWays) {
  StartWith(StandardDevice());
  // Titles sort by code unit, so upper case comes before lower case (BEATS, Delta, then alpha),
  // and an empty field sorts first, as Echo's empty album and genre show. Times run 10, 20, 30,
  // 40, 50 seconds.
  const std::vector<std::pair<const char*, std::vector<std::u16string>>> ascending = {
      {"#HeaderName", {u"BEATS", u"Delta", kEcho, u"To Be", u"alpha"}},
      {"#HeaderTime", {u"alpha", u"BEATS", u"Delta", u"To Be", kEcho}},
      {"#HeaderArtist", {u"BEATS", u"alpha", kEcho, u"To Be", u"Delta"}},
      {"#HeaderAlbum", {kEcho, u"To Be", u"BEATS", u"alpha", u"Delta"}},
      {"#HeaderGenre", {kEcho, u"To Be", u"BEATS", u"alpha", u"Delta"}},
  };
  for (const auto& [header, order] : ascending) {
    Click(header);
    EXPECT_EQ(Titles(), order) << header;
    // The header's state attribute records the direction and uses "focus_acs" for ascending.
    EXPECT_EQ(app_->Root().SelectFirst(header).Attribute("state"), u"focus_acs");
    Click(header);
    EXPECT_EQ(Titles(), std::vector<std::u16string>(order.rbegin(), order.rend())) << header;
    EXPECT_EQ(app_->Root().SelectFirst(header).Attribute("state"), u"focus_desc");
    // Column 0 numbers the rows by position, so it stays 1 to 5 whatever the sort.
    EXPECT_THAT(Column(0), ElementsAre(u"1", u"2", u"3", u"4", u"5"));
  }
  // Only the last header clicked keeps a focus state; the others return to normal.
  EXPECT_EQ(Find(u"HeaderName").Attribute("state"), u"normal");
  EXPECT_EQ(Find(u"HeaderGenre").Attribute("state"), u"focus_desc");
  EXPECT_EQ(Status(), u"5 songs ,  2 min 30 sec, 5.00 KB");  // a sort leaves the status line
}

TEST_F(Scenario, ASortCarriesAcrossPlaylistChangesAndEachHeaderKeepsItsDirection) {
  StartWith(StandardDevice());
  Click("#HeaderName");
  Click("#HeaderGenre");
  EXPECT_EQ(Find(u"HeaderName").Attribute("state"), u"normal");
  ChoosePlaylistOption(3);  // Delta (Rock), BEATS (Jazz)
  EXPECT_THAT(Titles(), ElementsAre(u"BEATS", u"Delta"));
  Click("#HeaderName");  // continues from its own "acs"
  EXPECT_EQ(Find(u"HeaderName").Attribute("sort"), u"desc");
  EXPECT_THAT(Titles(), ElementsAre(u"Delta", u"BEATS"));
  ChoosePlaylistOption(0);
  // The whole device, name-descending: the reverse of BEATS, Delta, Echo, To Be, alpha.
  EXPECT_THAT(Titles(), ElementsAre(u"alpha", u"To Be", kEcho, u"Delta", u"BEATS"));
}

TEST_F(Scenario, SearchingTheWholeDevice) {
  StartWith(StandardDevice());
  ChoosePlaylistOption(1);
  Search(u"beat");  // BEATS, the artist beatles, and "To Be" + "at Night" across two fields
  EXPECT_THAT(Titles(), ElementsAre(u"Delta", u"BEATS", u"To Be"));
  // Delta 30 s, BEATS 20 s and To Be 40 s make 90 s; three files of 1 KB make 3.00 KB.
  EXPECT_EQ(Status(), u"3 songs ,  1 min 30 sec, 3.00 KB");
  // The search covers the whole device, yet the chosen playlist option stays current.
  EXPECT_TRUE(Find(u"PlayLists").Child(1).HasState(html::dom::kStateCurrent));
  Find(u"SearchText").SetText(u"");
  Click("#SearchButton");  // an empty text leaves the table as it is
  EXPECT_THAT(Titles(), ElementsAre(u"Delta", u"BEATS", u"To Be"));
  Find(u"SearchText").SetText(u"");
  Click("#SearchText");
  app_->Type(u"ZOO");
  Click("#SearchButton");
  // The search ignores case: "ZOO" matches only Delta's album Zoo.
  EXPECT_THAT(Titles(), ElementsAre(u"Delta"));
  ChoosePlaylistOption(3);  // another option shows that playlist again
  EXPECT_THAT(Titles(), ElementsAre(u"Delta", u"BEATS"));
}

TEST_F(Scenario, TickingOneRowAndAllRows) {
  StartWith(StandardDevice());
  Click("#TabMusicList tr:nth-child(3) input");
  // Row 3 is BEATS, 20 s; a single song is written "1 song," without the space before the comma.
  EXPECT_EQ(Status(),
            u"Total: 5 songs ,  2 min 30 sec, 5.00 KB / Selected: 1 song,  20 sec, "
            u"1.00 KB");
  Click("#TabMusicList tr:nth-child(5) input");
  // Adding row 5 (Echo, 50 s) makes 70 s, written as 1 min 10 sec.
  EXPECT_EQ(Status(),
            u"Total: 5 songs ,  2 min 30 sec, 5.00 KB / Selected: 2 songs ,  1 min "
            u"10 sec, 2.00 KB");
  Click("#selectallmusic");
  EXPECT_EQ(Status(),
            u"Total: 5 songs ,  2 min 30 sec, 5.00 KB / Selected: 5 songs ,  2 min "
            u"30 sec, 5.00 KB");
  // A second click on the select-all box unticks every row and drops the Selected part.
  Click("#selectallmusic");
  EXPECT_EQ(Status(), u"Total: 5 songs ,  2 min 30 sec, 5.00 KB");
  for (unsigned i = 0; i < 5; ++i)
    EXPECT_FALSE(Find(u"TabMusicList")
                     .Child(i)
                     .FindById(u"musicselection")
                     .HasState(html::dom::kStateChecked));
}

TEST_F(Scenario, TicksAreLostWithEveryRender) {
  StartWith(StandardDevice());
  // Row 1 is Delta (30 s), whose tick the following sort's render throws away.
  Click("#TabMusicList tr:nth-child(1) input");
  Click("#HeaderTime");
  const engine::ElementHandle table = Find(u"TabMusicList");
  for (unsigned i = 0; i < table.ChildCount(); ++i)
    EXPECT_FALSE(table.Child(i).FindById(u"musicselection").HasState(html::dom::kStateChecked));
  EXPECT_EQ(Status(),
            u"Total: 5 songs ,  2 min 30 sec, 5.00 KB / Selected: 1 song,  30 sec, "
            u"1.00 KB");  // the line is left as the last tick made it
}

TEST_F(Scenario, TotalsPastFourGibibytesAndFortyNineDays) {
  mkipod::DeviceDescription device;
  device.deviceName = u"Big";
  for (std::uint32_t id = 1; id <= 3; ++id) {
    mkipod::TrackDescription track = Song(id, u"Long", u"a", u"b", u"c", 0);
    track.lengthMs = 2000000000u;  // 555 h 33 min 20 s each
    // Each size fits in 32 bits, but the 9,000,000,000-byte sum does not, so the totals must be
    // kept wider.
    track.size = 3000000000u;
    // A track with no media kind is still listed and counted.
    track.media = mkipod::MediaKind::kNone;
    device.tracks.push_back(track);
  }
  StartWith(device);
  // 6,000,000 s are 1666 h 40 min; 9,000,000,000 bytes are 8.38 GiB.
  EXPECT_EQ(Status(), u"3 songs ,  1660 hr, 8.38 GB");
  Click("#TabMusicList tr:nth-child(1) input");
  EXPECT_EQ(Status(), u"Total: 3 songs ,  1660 hr, 8.38 GB / Selected: 1 song,  555 hr, 2.79 GB");
}

TEST_F(Scenario, TextsHoldingMarkupAreShownAsText) {
  mkipod::DeviceDescription device = StandardDevice();
  device.deviceName = u"<i>Ann</i> & \"co\"";
  device.tracks[0].artist = u"<script>x</script>";
  StartWith(device);
  // Row 5's title is shown with its markup as text.
  EXPECT_EQ(Find(u"TabMusicList").Child(4).Child(1).Text(), kEcho);
  EXPECT_EQ(Find(u"TabMusicList").Child(0).Child(3).Text(), u"<script>x</script>");
  // The script artist adds no elements: the row keeps its seven cells.
  EXPECT_EQ(Find(u"TabMusicList").Child(0).ChildCount(), 7u);
  EXPECT_EQ(Find(u"PlayLists").Child(0).Text(), u"\u00A0<i>Ann</i> & \"co\"");
  EXPECT_EQ(Find(u"PlayLists").Child(0).ChildCount(), 1u);  // the image, no <i>
}

}  // namespace
}  // namespace kestrune::scenarios

namespace kestrune::scenarios {
namespace {

TEST_F(Scenario, DoubleClickingTheThirdRowOpensTheThirdShownFile) {
  const std::filesystem::path drive = WriteDevice(StandardDevice(), "ipod");
  Start({drive});
  Click("#HeaderTime");
  Click("#HeaderTime");  // longest first: Echo, To Be, Delta, BEATS, alpha
  // A double click on the third shown row opens Delta, whose path comes from Song's rule for id 1;
  // files open with show value 1, not the 3 used for web pages.
  ASSERT_TRUE(app_->ClickRow(3, 0, true));
  const std::string delta =
      base::EncodeUtf8(base::TextFromPath(drive)) + "/iPod_Control/Music/F01/TB.mp3";
  EXPECT_THAT(app_->services().calls(),
              ElementsAre("{\"call\": \"open\", \"target\": \"" + delta + "\", \"show\": 1}"));
}

TEST_F(Scenario, TickingTheSelectedRows) {
  StartWith(StandardDevice());
  ASSERT_TRUE(app_->ClickRow(2));
  // A click on row 2, then a shift-click on row 4, selects rows 2 to 4: alpha 10 s, BEATS 20 s and
  // To Be 40 s make 70 s and 3 KB once ticked.
  ASSERT_TRUE(app_->ClickRow(4, html::events::kShiftKeyPressed));
  Click("#TickMenu");
  Click("#check_selection");
  EXPECT_EQ(Status(),
            u"Total: 5 songs ,  2 min 30 sec, 5.00 KB / Selected: 3 songs ,  1 min "
            u"10 sec, 3.00 KB");
}

// The tick menu opens again after each choice, and the table keeps the keys.
TEST_F(Scenario, TheTickMenuOpensAgainAfterAChoice) {
  StartWith(StandardDevice());
  ASSERT_TRUE(app_->ClickRow(2));
  ASSERT_TRUE(app_->ClickRow(4, html::events::kShiftKeyPressed));
  Click("#TickMenu");
  Click("#check_selection");
  Click("#TickMenu");
  Click("#uncheck_selection");
  EXPECT_EQ(Status(), u"Total: 5 songs ,  2 min 30 sec, 5.00 KB");
  Click("#TickMenu");
  Click("#check_all");
  EXPECT_EQ(Status(),
            u"Total: 5 songs ,  2 min 30 sec, 5.00 KB / Selected: 5 songs ,  2 min "
            u"30 sec, 5.00 KB");
  Click("#TickMenu");
  Click("#uncheck_all");
  EXPECT_EQ(Status(), u"Total: 5 songs ,  2 min 30 sec, 5.00 KB");
  // After every menu choice, focus returns to the table.
  EXPECT_TRUE(Find(u"TabMusicList").HasState(html::dom::kStateFocus));
}

}  // namespace
}  // namespace kestrune::scenarios

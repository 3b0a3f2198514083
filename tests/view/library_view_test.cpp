/*
 * Drives LibraryView against a small page loaded into a headless window. The fixture builds the
 * elements the view binds to and loads four tracks and two playlists; tests then act through the
 * view's handlers and read back table rows, playlist options, header attributes and the status
 * text. SetUp binds the view before any Load, and TearDown releases the view and the root handle
 * before destroying the window they came from. Track titles, artists, lengths and 1024-byte sizes
 * are chosen so that each sort gives a different order.
 */
#include "view/library_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "html/host/headless_host.h"
#include "ui/main_window.h"

namespace kestrune::view {
namespace {

using engine::ElementHandle;
using ::testing::ElementsAre;

class LibraryViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headers carry sortvalue 1 to 3 as the column to sort by; HeaderNone has none.
    const std::string page =
        "<body><div id=PlayLists></div><input type=text id=SearchText>"
        "<div id=HeaderName sortvalue=1></div><div id=HeaderTime sortvalue=2></div>"
        "<div id=HeaderArtist sortvalue=3></div><div id=HeaderNone></div>"
        "<table id=TabMusicList></table><span id=Back></span><span id=Front></span></body>";
    html::HTMLayoutLoadHtml(window_, reinterpret_cast<const unsigned char*>(page.data()),
                            page.size());
    html::HELEMENT root = nullptr;
    html::HTMLayoutGetRootElement(window_, &root);
    root_ = ElementHandle(root);
    // The view is bound to the table, the playlist list, the Back and Front spans and the search
    // box, in that order.
    view_.Bind({root_.FindById(u"TabMusicList"), root_.FindById(u"PlayLists"),
                root_.FindById(u"Back"), root_.FindById(u"Front"), root_.FindById(u"SearchText")});
  }
  void TearDown() override {
    view_ = LibraryView();
    root_.Reset();
    html::HTMLayoutDestroyWindow(window_);
  }

  // Tracks 1 to 4: titles, artists and lengths chosen so that every sort differs.
  void Load() {
    std::vector<library::Track> tracks;
    auto add = [&](std::uint32_t id, std::u16string title, std::u16string artist,
                   std::uint32_t seconds) {
      library::Track& track = tracks.emplace_back();
      track.trackId = id;
      track.mhodText.Set(library::kTitleMhod, title);
      track.mhodText.Set(library::kArtistMhod, artist);
      track.lengthMs = seconds * 1000;
      track.fileSize = 1024;
    };
    // The order added (Delta, alpha, Charlie, Bravo <b>) is the unsorted display order; track 3
    // has an empty artist and track 4 a title holding markup.
    add(1, u"Delta", u"beatles", 30);
    add(2, u"alpha", u"Abba", 10);
    add(3, u"Charlie", u"", 20);
    add(4, u"Bravo <b>", u"Queen", 40);
    library::Playlist road;
    road.name = u"Road";
    // Road holds tracks 4 and 2; Empty holds none and becomes option 2, after the device option
    // and Road.
    road.trackIds = {{4, 4}, {2, 2}};
    library::Playlist empty;
    empty.name = u"Empty";
    view_.setLibraryLoaded(true);
    view_.LoadLibrary(library::TrackStore(std::move(tracks)), {road, empty}, u"My iPod");
  }

  ElementHandle Table() const { return root_.FindById(u"TabMusicList"); }
  // Option 0 is the whole device; option n is playlist n - 1.
  ElementHandle Option(unsigned index) const { return root_.FindById(u"PlayLists").Child(index); }
  std::u16string Status() const { return root_.FindById(u"Front").Text(); }
  // The title cell of every row, as the page shows it.
  std::vector<std::u16string> ShownTitles() const {
    std::vector<std::u16string> titles;
    const ElementHandle table = Table();
    for (unsigned i = 0; i < table.ChildCount(); ++i)
      titles.push_back(table.Child(i).Child(1).Text());
    return titles;
  }
  std::vector<std::uint32_t> Ids(const std::vector<library::Track>& tracks) const {
    std::vector<std::uint32_t> ids;
    for (const library::Track& track : tracks) ids.push_back(track.trackId);
    return ids;
  }

  // The host is declared before the window, so it already exists when HTMLayoutCreateWindow runs
  // in the member initializer.
  html::host::HeadlessHost host_{{ui::kMainWindowWidth, ui::kMainWindowHeight}};
  html::HLWINDOW window_ = html::HTMLayoutCreateWindow(host_);
  ElementHandle root_;
  LibraryView view_;
};

TEST_F(LibraryViewTest, ALoadListsTheWholeDeviceWithTheDeviceOptionChosen) {
  Load();
  EXPECT_THAT(ShownTitles(), ElementsAre(u"Delta", u"alpha", u"Charlie", u"Bravo <b>"));
  // Seven cells per row: the title's markup has added no elements.
  EXPECT_EQ(Table().Child(3).ChildCount(), 7u);
  EXPECT_EQ(Table().Child(3).Child(0).Text(), u"4");
  const ElementHandle device = Option(0);
  EXPECT_TRUE(device.HasState(html::dom::kStateCurrent | html::dom::kStateChecked));
  // The device name follows a no-break space.
  EXPECT_EQ(device.Text(), u"\u00A0My iPod");
  EXPECT_EQ(Option(2).Attribute("plid"), u"1");
  EXPECT_EQ(Option(2).Attribute("state"), u"playlist");
  EXPECT_EQ(view_.currentPlaylist(), -1);
  // 10 + 20 + 30 + 40 s = 100 s, shown as 1 min 40 sec, and 4 x 1024 bytes = 4.00 KB.
  EXPECT_EQ(Status(), u"4 songs ,  1 min 40 sec, 4.00 KB");
  EXPECT_EQ(root_.FindById(u"Back").Text(), Status());
}

TEST_F(LibraryViewTest, ChoosingPlaylistsSwitchesOnlyWhenTheIndexChanges) {
  Load();
  view_.OnPlaylistChosen(Option(1));  // first choice compares with -1
  EXPECT_THAT(ShownTitles(), ElementsAre(u"alpha", u"Bravo <b>"));
  EXPECT_EQ(view_.currentPlaylist(), 0);
  // Road is tracks 2 and 4: 10 + 40 = 50 s and 2 x 1024 bytes.
  EXPECT_EQ(Status(), u"2 songs ,  50 sec, 2.00 KB");
  view_.SetRowTick(Table().Child(0), true);
  view_.OnPlaylistChosen(Option(1));  // the same option: nothing happens, the tick stays
  EXPECT_TRUE(view_.IsRowTicked(Table().Child(0)));
  view_.OnPlaylistChosen(Option(2));  // an empty playlist: an empty table and status
  EXPECT_EQ(Table().ChildCount(), 0u);
  // An empty playlist blanks the status; UpdateTotalsLine then writes only the "Total: " prefix.
  EXPECT_EQ(Status(), u"");
  view_.UpdateTotalsLine();
  EXPECT_EQ(Status(), u"Total: ");
  // Choosing the device option shows all four tracks again and sets currentPlaylist back to -1.
  view_.OnPlaylistChosen(Option(0));
  EXPECT_EQ(Table().ChildCount(), 4u);
  view_.ShowPlaylist(7);  // names no playlist: ignored
  EXPECT_EQ(view_.currentPlaylist(), -1);
}

TEST_F(LibraryViewTest, ARescanForgetsTheChosenOption) {
  Load();
  view_.OnPlaylistChosen(Option(1));
  // ClearLibrary empties the table and the options and forgets the current option, so a later
  // choice of option 1 counts as a change.
  view_.ClearLibrary();
  EXPECT_EQ(Table().ChildCount(), 0u);
  EXPECT_EQ(root_.FindById(u"PlayLists").ChildCount(), 0u);
  Load();
  view_.OnPlaylistChosen(Option(1));  // the same plid as before the rescan, yet it switches
  EXPECT_THAT(ShownTitles(), ElementsAre(u"alpha", u"Bravo <b>"));
}

TEST_F(LibraryViewTest, HeaderClicksAlternateAndKeepTheirOwnDirection) {
  Load();
  const ElementHandle name = root_.FindById(u"HeaderName");
  const ElementHandle artist = root_.FindById(u"HeaderArtist");
  view_.OnHeaderClick(artist);
  // The first click on a header sorts ascending, which the attribute spells "acs".
  EXPECT_EQ(artist.Attribute("sort"), u"acs");
  EXPECT_EQ(artist.Attribute("state"), u"focus_acs");
  // By artist, ascending by code unit: the empty artist first, then the capitalized artists, then
  // the one in small letters.
  EXPECT_THAT(ShownTitles(), ElementsAre(u"Charlie", u"alpha", u"Bravo <b>", u"Delta"));
  view_.OnHeaderClick(artist);
  EXPECT_EQ(artist.Attribute("state"), u"focus_desc");
  EXPECT_THAT(ShownTitles(), ElementsAre(u"Delta", u"Bravo <b>", u"alpha", u"Charlie"));
  view_.OnHeaderClick(name);
  // Clicking another header sets the artist header's state back to normal but keeps its sort
  // direction for its next click.
  EXPECT_EQ(artist.Attribute("state"), u"normal");
  EXPECT_EQ(artist.Attribute("sort"), u"desc");
  view_.OnHeaderClick(artist);  // continues from its own "desc"
  EXPECT_EQ(artist.Attribute("sort"), u"acs");
  view_.OnHeaderClick(root_.FindById(u"HeaderTime"));
  // By time ascending: 10, 20, 30, 40 s.
  EXPECT_THAT(ShownTitles(), ElementsAre(u"alpha", u"Charlie", u"Delta", u"Bravo <b>"));
  // The sort applies to the next playlist, and the row numbers follow the display.
  view_.OnPlaylistChosen(Option(1));
  EXPECT_THAT(ShownTitles(), ElementsAre(u"alpha", u"Bravo <b>"));
  // The row number counts display positions, not track ids.
  EXPECT_EQ(Table().Child(1).Child(0).Text(), u"2");
  view_.OnHeaderClick(root_.FindById(u"HeaderNone"));  // no sortvalue: left as it is
  // The missing sortvalue reads as column 0, yet the rows keep their order.
  EXPECT_EQ(view_.sortColumn(), 0);
  EXPECT_THAT(ShownTitles(), ElementsAre(u"alpha", u"Bravo <b>"));
}

TEST_F(LibraryViewTest, TickedRowsAreCollectedInDisplayOrder) {
  Load();
  view_.OnHeaderClick(root_.FindById(u"HeaderName"));  // Bravo, Charlie, Delta, alpha
  view_.SetRowTick(Table().Child(3), true);
  view_.SetRowTick(Table().Child(1), true);
  // Row 1 is Charlie (id 3) and row 3 alpha (id 2): ticks are collected top to bottom, not in the
  // order they were set.
  EXPECT_THAT(Ids(view_.CollectTickedTracks()), ElementsAre(3, 2));
  view_.UpdateTotalsLine();
  // Selected: 20 + 10 s = 30 sec and 2 x 1024 bytes.
  EXPECT_EQ(Status(),
            u"Total: 4 songs ,  1 min 40 sec, 4.00 KB / Selected: 2 songs ,  30 sec, "
            u"2.00 KB");
  view_.SetAllRowsTicked(true);
  // Display order by name: Bravo 4, Charlie 3, Delta 1, alpha 2.
  EXPECT_THAT(Ids(view_.CollectTickedTracks()), ElementsAre(4, 3, 1, 2));
  view_.SetAllRowsTicked(false);
  EXPECT_TRUE(view_.CollectTickedTracks().empty());
  // Clearing all ticks also refreshes the status, dropping the Selected part.
  EXPECT_EQ(Status(), u"Total: 4 songs ,  1 min 40 sec, 4.00 KB");
}

TEST_F(LibraryViewTest, SelectedRowsAreThoseCheckedOrCurrent) {
  Load();
  view_.SetSelectedRowsTicked(true);  // nothing selected: nothing ticked, totals refreshed
  EXPECT_TRUE(view_.CollectTickedTracks().empty());
  EXPECT_EQ(Status(), u"Total: 4 songs ,  1 min 40 sec, 4.00 KB");
  // Rows are marked by setting element state directly, one current and one checked.
  Table().Child(1).SetState(html::dom::kStateCurrent, 0, false);
  Table().Child(2).SetState(html::dom::kStateChecked, 0, false);
  view_.SetSelectedRowsTicked(true);
  // Rows 1 and 2 hold tracks 2 and 3 in load order.
  EXPECT_THAT(Ids(view_.CollectTickedTracks()), ElementsAre(2, 3));
  view_.SetSelectedRowsTicked(false);
  EXPECT_TRUE(view_.CollectTickedTracks().empty());
}

TEST_F(LibraryViewTest, SearchCoversTheWholeDeviceAndIgnoresAnEmptyText) {
  Load();
  view_.OnPlaylistChosen(Option(1));
  root_.FindById(u"SearchText").SetText(u"");
  // An empty search text leaves the shown playlist alone.
  view_.RunSearch();
  EXPECT_THAT(ShownTitles(), ElementsAre(u"alpha", u"Bravo <b>"));
  root_.FindById(u"SearchText").SetText(u"EAT");
  view_.RunSearch();
  // "EAT" matches Delta's artist in another ASCII case, although Road was shown: the search covers
  // the whole device.
  EXPECT_THAT(ShownTitles(), ElementsAre(u"Delta"));
  // currentPlaylist stays at Road's 0 while the table shows search results.
  EXPECT_EQ(view_.currentPlaylist(), 0);
  // A single result uses "song" with no space before the comma.
  EXPECT_EQ(Status(), u"1 song,  30 sec, 1.00 KB");
}

TEST_F(LibraryViewTest, ATextHoldingMarkupIsShownAsText) {
  Load();
  // The markup stays text: the cell reads it back literally and the row still has seven cells.
  EXPECT_EQ(Table().Child(3).Child(1).Text(), u"Bravo <b>");
  EXPECT_EQ(Table().Child(3).ChildCount(), 7u);
}

}  // namespace
}  // namespace kestrune::view

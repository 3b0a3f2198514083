/*
 * Checks that TrackLibrary, given the root of a folder that mkipod::WriteDevice has filled, reads
 * its database into tracks keyed by id, playlists and a device name. Each test describes a device,
 * has the fixture's Load write and read it, and compares what the library then holds. Tracks come
 * out in ascending id, with the later of two records sharing an id kept. Playlists keep only ids
 * of known tracks, once each, and master playlists give the device name instead of being listed.
 * The last test covers FormatLength, the minutes-and-seconds text made from a length in
 * milliseconds.
 */
#include "library/track_library.h"

#include <gtest/gtest.h>

#include "base/paths.h"
#include "support/devices.h"
#include "support/temp_folder.h"

namespace kestrune::library {
namespace {

using mkipod::DeviceDescription;
using test::SimplePlaylist;
using test::SimpleTrack;

class TrackLibraryTest : public ::testing::Test {
 protected:
  // Always writes into the fixture's one folder, so a test that needs a second device makes its
  // own folder instead of calling this twice.
  TrackLibrary Load(const DeviceDescription& device) {
    mkipod::WriteDevice(device, folder_.path());
    TrackLibrary library(test::RootOf(folder_.path()));
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(library.LoadDatabase());
    return library;
  }

  // The same root text the library was given, so expected device paths can be built from it.
  std::u16string Root() const { return test::RootOf(folder_.path()); }

  test::TempFolder folder_;
};

TEST_F(TrackLibraryTest, BuildsTracksFromTheirRecords) {
  DeviceDescription device;
  device.deviceName = u"My iPod";
  // The title mixes a non-ASCII letter with a character outside the basic plane, which needs a
  // surrogate pair in UTF-16.
  auto track = SimpleTrack(52, u"Caf\u00E9 \U0001F3B5", u"The Band", u"First");
  track.genre = u"Jazz";
  // 185999 ms is 185.999 s; whole seconds are kept, so the text below is 3 minutes and 5 seconds,
  // "3:05", not rounded to 3:06.
  track.lengthMs = 185999;
  track.size = 4000000000u;
  track.media = mkipod::MediaKind::kNone;
  // Extra string records land in the mhodText slot of their type, here slots 6 and 14.
  track.moreStrings = {{6, u"Composer"}, {14, u"Fourteen"}};
  device.tracks = {track};

  const TrackLibrary library = Load(device);
  EXPECT_EQ(library.deviceName(), u"My iPod");
  ASSERT_EQ(library.tracks().size(), 1u);
  const Track& loaded = library.tracks().at(52);
  EXPECT_EQ(loaded.trackId, 52u);
  EXPECT_EQ(loaded.title(), u"Caf\u00E9 \U0001F3B5");
  EXPECT_EQ(loaded.artist(), u"The Band");
  EXPECT_EQ(loaded.album(), u"First");
  EXPECT_EQ(loaded.genre(), u"Jazz");
  EXPECT_EQ(loaded.lengthMs, 185999u);
  EXPECT_EQ(loaded.lengthText, u"3:05");
  EXPECT_EQ(loaded.fileSize, 4000000000u);
  // No record of type 0 was written, so slot 0 stays empty.
  EXPECT_EQ(loaded.mhodText[0], u"");
  EXPECT_EQ(loaded.mhodText[1], loaded.title());
  // Slot 2 keeps the location exactly as stored, colons included, while devicePath below is
  // derived from it.
  EXPECT_EQ(loaded.mhodText[2], u":iPod_Control:Music:F00:TAC.mp3");
  EXPECT_EQ(loaded.mhodText[6], u"Composer");
  EXPECT_EQ(loaded.mhodText[14], u"Fourteen");
  // devicePath is the root followed by the location with each colon turned into the platform
  // separator.
  const std::u16string s(1, base::kPathSeparator);
  EXPECT_EQ(loaded.devicePath,
            Root() + s + u"iPod_Control" + s + u"Music" + s + u"F00" + s + u"TAC.mp3");
  // rootLength marks where the root ends inside devicePath.
  EXPECT_EQ(loaded.rootLength, Root().size());
}

TEST_F(TrackLibraryTest, LaterTrackWithTheSameIdIsKept) {
  DeviceDescription device;
  // Id 7 appears twice with another id between, so both the duplicate rule and the ordering are
  // tested.
  device.tracks = {SimpleTrack(7, u"first"), SimpleTrack(3, u"other"), SimpleTrack(7, u"second")};
  const TrackLibrary library = Load(device);
  ASSERT_EQ(library.tracks().size(), 2u);
  EXPECT_EQ(library.tracks().at(7).title(), u"second");
  EXPECT_EQ(library.tracks().begin()->first, 3u);  // ascending id, whatever the file order
}

TEST_F(TrackLibraryTest, HandsItsRecordsOverAndIsLeftWithoutThem) {
  DeviceDescription device;
  device.tracks = {SimpleTrack(7, u"seven"), SimpleTrack(3, u"three")};
  device.playlists = {SimplePlaylist(u"Mix", {7})};
  TrackLibrary library = Load(device);
  // Taking moves the records out; the checks below show the library is left empty.
  const TrackStore tracks = library.TakeTracks();
  const std::vector<Playlist> playlists = library.TakePlaylists();
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks.at(7).title(), u"seven");
  ASSERT_EQ(playlists.size(), 1u);
  EXPECT_EQ(playlists[0].name, u"Mix");
  EXPECT_TRUE(library.tracks().empty());
  EXPECT_TRUE(library.playlists().empty());
}

TEST_F(TrackLibraryTest, PlaylistsHoldKnownTracksOnceInAscendingId) {
  DeviceDescription device;
  device.deviceName = u"Device";
  device.tracks = {SimpleTrack(10, u"a"), SimpleTrack(20, u"b"), SimpleTrack(30, u"c")};
  // Descending repeats 20, Ghosts names only missing ids and Mixed has one of each.
  device.playlists = {SimplePlaylist(u"Descending", {30, 20, 10, 20}),
                      SimplePlaylist(u"Ghosts", {99, 98}), SimplePlaylist(u"Mixed", {98, 20})};
  mkipod::PlaylistDescription unnamed;
  unnamed.itemIds = {10};
  // A playlist with no name is still listed, as the fourth entry.
  device.playlists.push_back(unnamed);

  const TrackLibrary library = Load(device);
  ASSERT_EQ(library.playlists().size(), 4u);
  // Collects a playlist's ids, checking that each key of trackIds equals its value.
  const auto ids = [&library](std::size_t index) {
    std::vector<std::uint32_t> out;
    for (const auto& [key, value] : library.playlists()[index].trackIds) {
      EXPECT_EQ(key, value);
      out.push_back(key);
    }
    return out;
  };
  EXPECT_EQ(library.playlists()[0].name, u"Descending");
  // 30, 20, 10, 20 becomes 10, 20, 30: the duplicate is dropped and the order is by id, not by
  // position.
  EXPECT_EQ(ids(0), (std::vector<std::uint32_t>{10, 20, 30}));
  EXPECT_EQ(library.playlists()[1].name, u"Ghosts");
  // A playlist whose ids are all unknown is kept, but empty.
  EXPECT_TRUE(ids(1).empty());
  EXPECT_EQ(ids(2), (std::vector<std::uint32_t>{20}));
  EXPECT_EQ(library.playlists()[3].name, u"");
}

// Ids far apart, as a hostile device may give them, are looked up without a bit per id between.
TEST_F(TrackLibraryTest, PlaylistsFindTracksWhoseIdsLieFarApart) {
  DeviceDescription device;
  // 4294967295 is the largest 32-bit id.
  device.tracks = {SimpleTrack(4000000000u, u"far"), SimpleTrack(5, u"near"),
                   SimpleTrack(4294967295u, u"last")};
  // Small files: the size that goes with an id would make these four gigabytes.
  for (auto& track : device.tracks) track.size = 1000;
  // Ids 7, 6 and 4000000001 have no track and are dropped; the rest come out ascending.
  device.playlists = {SimplePlaylist(u"Wide", {4294967295u, 7, 4000000000u, 6, 5, 4000000001u})};
  const TrackLibrary library = Load(device);
  ASSERT_EQ(library.playlists().size(), 1u);
  std::vector<std::uint32_t> held;
  for (const auto& [id, sameId] : library.playlists()[0].trackIds) held.push_back(id);
  EXPECT_EQ(held, (std::vector<std::uint32_t>{5, 4000000000u, 4294967295u}));
}

// A track is a value: its copies keep their own texts, whatever becomes of the library.
TEST_F(TrackLibraryTest, TracksCopiedOutKeepTheirTexts) {
  DeviceDescription device;
  auto first = SimpleTrack(1, u"One", u"Artist one");
  first.moreStrings = {{6, u"Composer one"}, {14, u"Fourteen"}};
  auto second = SimpleTrack(2, u"Two");
  second.moreStrings = {{7, u"Seven"}};
  device.tracks = {first, second};
  // Copied inside the block so the library is destroyed before any check below runs.
  Track copy;
  Track other;
  {
    const TrackLibrary library = Load(device);
    copy = library.tracks().at(1);
    other = library.tracks().at(2);
  }
  // Copy construction, plain assignment and self-assignment are all exercised before the texts are
  // checked.
  const Track again = copy;
  copy = other;
  const Track& alias = copy;
  copy = alias;  // onto itself
  EXPECT_EQ(again.mhodText[1], u"One");
  EXPECT_EQ(again.mhodText[4], u"Artist one");
  EXPECT_EQ(again.mhodText[6], u"Composer one");
  EXPECT_EQ(again.mhodText[14], u"Fourteen");
  // The first track had no type-7 record, so its copy's slot stays empty.
  EXPECT_EQ(again.mhodText[7], u"");
  EXPECT_EQ(copy.mhodText[1], u"Two");
  EXPECT_EQ(copy.mhodText[6], u"");
  EXPECT_EQ(copy.mhodText[7], u"Seven");
  EXPECT_EQ(Track().mhodText[1], u"");
  Track moved = std::move(copy);
  EXPECT_EQ(moved.mhodText[7], u"Seven");
}

TEST_F(TrackLibraryTest, MasterPlaylistsNameTheDeviceAndAreNotListed) {
  DeviceDescription device;
  device.deviceName = u"First master";
  device.tracks = {SimpleTrack(1, u"a")};
  auto second = SimplePlaylist(u"Second master", {1});
  second.master = true;
  device.playlists = {SimplePlaylist(u"Listed", {1}), second};
  const TrackLibrary library = Load(device);
  // With two masters, the name comes from the one added after the playlist that deviceName
  // describes.
  EXPECT_EQ(library.deviceName(), u"Second master");
  ASSERT_EQ(library.playlists().size(), 1u);
  EXPECT_EQ(library.playlists()[0].name, u"Listed");
}

TEST_F(TrackLibraryTest, NoMasterPlaylistLeavesTheNameEmpty) {
  DeviceDescription device;
  device.tracks = {SimpleTrack(1, u"a")};
  EXPECT_EQ(Load(device).deviceName(), u"");
}

TEST_F(TrackLibraryTest, OtherDataSetsAndUnknownRecordsChangeNothing) {
  DeviceDescription plain;
  plain.deviceName = u"Device";
  plain.tracks = {SimpleTrack(1, u"a"), SimpleTrack(2, u"b")};
  plain.playlists = {SimplePlaylist(u"P", {2, 1})};
  DeviceDescription busy = plain;
  // Whatever these extra data sets and records hold, the library read from busy must match the one
  // read from plain.
  busy.moreDataSets = {{5, false, {}}, {9, true, {}}, {7, false, {{"zzzz", 48}}}};
  busy.tracks[0].unknownRecords = {{"mhxx", 20}};
  busy.tracks[0].rawRecords = {{15, 33}, {100, 7}, {52, 400}};

  const TrackLibrary a = Load(plain);
  // A second folder, because Load always writes into the fixture's own.
  test::TempFolder other;
  mkipod::WriteDevice(busy, other.path());
  TrackLibrary b(test::RootOf(other.path()));
  ASSERT_TRUE(b.LoadDatabase());
  ASSERT_EQ(b.tracks().size(), a.tracks().size());
  EXPECT_EQ(b.tracks().at(1).title(), u"a");
  EXPECT_EQ(b.tracks().at(1).mhodText[2], a.tracks().at(1).mhodText[2]);
  EXPECT_EQ(b.playlists().size(), 1u);
  EXPECT_EQ(b.playlists()[0].trackIds, a.playlists()[0].trackIds);
  EXPECT_EQ(b.deviceName(), u"Device");
}

TEST_F(TrackLibraryTest, StringsKeepTheirOddLengthsEncodingsAndEmptiness) {
  DeviceDescription device;
  auto odd = SimpleTrack(1, u"abc");
  odd.oddLengthTypes = {1};  // seven bytes: three units and a stray byte
  auto utf8 = SimpleTrack(2, u"Gr\u00FC\u00DFe \U0001F3B5");
  // Stored as UTF-8 on the device, read back as the same UTF-16 text.
  utf8.utf8 = true;
  auto empty = SimpleTrack(3, u"");
  empty.artist = u"";
  // A missing album record reads as empty, just like an empty one.
  empty.album.reset();
  auto twoTitles = SimpleTrack(4, u"first title");
  // A second title record of type 1; the first one read is the one kept.
  twoTitles.moreStrings = {{1, u"second title"}};
  // A lone high surrogate survives unchanged.
  auto lone = SimpleTrack(5, std::u16string{u'x', 0xD800});
  device.tracks = {odd, utf8, empty, twoTitles, lone};

  const TrackLibrary library = Load(device);
  EXPECT_EQ(library.tracks().at(1).title(), u"abc");
  EXPECT_EQ(library.tracks().at(2).title(), u"Gr\u00FC\u00DFe \U0001F3B5");
  EXPECT_EQ(library.tracks().at(2).mhodText[2], u":iPod_Control:Music:F00:TCA.mp3");
  EXPECT_EQ(library.tracks().at(3).title(), u"");
  EXPECT_EQ(library.tracks().at(3).artist(), u"");
  EXPECT_EQ(library.tracks().at(3).album(), u"");
  EXPECT_EQ(library.tracks().at(4).title(), u"first title");
  EXPECT_EQ(library.tracks().at(5).title(), (std::u16string{u'x', 0xD800}));
}

TEST_F(TrackLibraryTest, LocationsWithoutALeadingColonOrMissingStayBelowTheDrive) {
  DeviceDescription device;
  auto bare = SimpleTrack(1, u"bare");
  bare.location = u"loose.mp3";
  auto none = SimpleTrack(2, u"none");
  none.location.reset();
  device.tracks = {bare, none};
  const TrackLibrary library = Load(device);
  // A location without a leading colon still gets one separator after the root.
  EXPECT_EQ(library.tracks().at(1).devicePath, Root() + base::kPathSeparator + u"loose.mp3");
  // A missing location leaves devicePath as the bare root.
  EXPECT_EQ(library.tracks().at(2).devicePath, Root());
}

TEST(FormatLength, CountsMinutesWithoutLimitAndTwoDigitSeconds) {
  EXPECT_EQ(FormatLength(0), u"0:00");
  // Whole seconds are truncated, so 999 ms is still 0:00.
  EXPECT_EQ(FormatLength(999), u"0:00");
  EXPECT_EQ(FormatLength(59999), u"0:59");
  EXPECT_EQ(FormatLength(60000), u"1:00");
  EXPECT_EQ(FormatLength(65000), u"1:05");
  EXPECT_EQ(FormatLength(3599999), u"59:59");
  EXPECT_EQ(FormatLength(75 * 60000), u"75:00");
  // 4294967295 ms is 4294967 s, which is 71582 minutes (4294920 s) and 47 seconds.
  EXPECT_EQ(FormatLength(4294967295u), u"71582:47");
}

}  // namespace
}  // namespace kestrune::library

/*
 * Checks how TrackLibrary::LoadDatabase treats database bytes built record by record. Files whose
 * first tag is not mhbd give false. Databases with missing sets or lists, short records, strings
 * running past their record, a cut file or a size over 2 GB throw MalformedDatabase, and minimal
 * well-formed ones load. The helpers nest RecordBuilder records: an mhbd holds mhsd sets, where
 * type 1 carries an mhlt list of mhit tracks and type 2 carries an mhlp list of mhyp playlists.
 * Load writes the bytes where the database belongs and loads them with a fresh library.
 */
#include <gtest/gtest.h>

#include <map>

#include "base/bytes.h"
#include "itunesdb/record_format.h"
#include "library/track_library.h"
#include "mkipod/record_builder.h"
#include "support/devices.h"
#include "support/temp_folder.h"

namespace kestrune::library {
namespace {

using itunesdb::MalformedDatabase;
using mkipod::Bytes;
using mkipod::RecordBuilder;

// A set record with a 96-byte header, its type stored at offset 12, followed by its children.
Bytes Set(std::uint32_t type, std::initializer_list<Bytes> children) {
  RecordBuilder mhsd("mhsd", 96);
  mhsd.U32(12, type);
  for (const Bytes& child : children) mhsd.Child(child);
  return mhsd.ByLength();
}

Bytes List(const char* tag, std::initializer_list<Bytes> children) {
  RecordBuilder list(tag, 92);
  for (const Bytes& child : children) list.Child(child);
  return list.AsList();
}

Bytes Database(std::initializer_list<Bytes> sets) {
  RecordBuilder mhbd("mhbd", 104);
  for (const Bytes& set : sets) mhbd.Child(set);
  return mhbd.AsList(20);
}

// The header length is a parameter so that tests can build tracks too short for their fields, such
// as 40 bytes, which is refused, against 44, which is accepted.
Bytes Track(std::uint32_t headerLength, std::initializer_list<Bytes> strings = {}) {
  RecordBuilder mhit("mhit", headerLength);
  for (const Bytes& string : strings) mhit.Child(string);
  return mhit.ByLength();
}

Bytes Playlist(std::uint32_t headerLength, std::initializer_list<Bytes> items = {}) {
  RecordBuilder mhyp("mhyp", headerLength);
  for (const Bytes& item : items) mhyp.Child(item);
  return mhyp.ByLength();
}

class MalformedDatabaseTest : public ::testing::Test {
 protected:
  // Returns whether the bytes loaded. A MalformedDatabase thrown while loading passes through to
  // the caller's EXPECT_THROW.
  bool Load(const Bytes& database) {
    test::WriteBytes(folder_ / "iPod_Control" / "iTunes" / "iTunesDB", database);
    TrackLibrary library(test::RootOf(folder_.path()));
    return library.LoadDatabase();
  }

  test::TempFolder folder_;
};

TEST_F(MalformedDatabaseTest, DrivesWithoutADatabaseAreNoDevice) {
  TrackLibrary library(test::RootOf(folder_.path()));
  EXPECT_FALSE(library.LoadDatabase());
  EXPECT_FALSE(Load(RecordBuilder("mhfd", 132).AsList(20)));
  // The tag is compared with its letter case, so "MHBD" is not a database.
  EXPECT_FALSE(Load(RecordBuilder("MHBD", 104).ByLength()));
}

TEST_F(MalformedDatabaseTest, AWellFormedMinimalDatabaseLoads) {
  EXPECT_TRUE(Load(Database({Set(1, {List("mhlt", {})}), Set(2, {List("mhlp", {})})})));
}

// A database missing either set, or holding a set that has no list, is malformed.
TEST_F(MalformedDatabaseTest, MissingSetsOrListsAreMalformed) {
  EXPECT_THROW(Load(Database({Set(2, {List("mhlp", {})})})), MalformedDatabase);
  EXPECT_THROW(Load(Database({Set(1, {List("mhlt", {})})})), MalformedDatabase);
  EXPECT_THROW(Load(Database({Set(1, {}), Set(2, {List("mhlp", {})})})), MalformedDatabase);
  EXPECT_THROW(Load(Database({Set(1, {List("mhlt", {})}), Set(2, {})})), MalformedDatabase);
}

TEST_F(MalformedDatabaseTest, TheLastSetOfATypeCounts) {
  const Bytes emptyTracks = Set(1, {List("mhlt", {})});
  // The trailing type-1 set has no list and replaces the earlier good one. In the reverse order,
  // the good set comes last and the database loads.
  EXPECT_THROW(Load(Database({emptyTracks, Set(2, {List("mhlp", {})}), Set(1, {})})),
               MalformedDatabase);
  EXPECT_TRUE(Load(Database({Set(1, {}), Set(2, {List("mhlp", {})}), emptyTracks})));
}

TEST_F(MalformedDatabaseTest, RecordsTooShortForTheirFieldsAreMalformed) {
  const Bytes playlists = Set(2, {List("mhlp", {})});
  EXPECT_THROW(Load(Database({Set(1, {List("mhlt", {Track(40)})}), playlists})), MalformedDatabase);
  EXPECT_NO_THROW(Load(Database({Set(1, {List("mhlt", {Track(44)})}), playlists})));

  const Bytes tracks = Set(1, {List("mhlt", {})});
  EXPECT_THROW(Load(Database({tracks, Set(2, {List("mhlp", {Playlist(20)})})})), MalformedDatabase);
  // A 24-byte playlist item inside a 184-byte playlist is too short for its fields.
  const Bytes shortItem = RecordBuilder("mhip", 24).ByLength();
  EXPECT_THROW(Load(Database({tracks, Set(2, {List("mhlp", {Playlist(184, {shortItem})})})})),
               MalformedDatabase);
  // A 12-byte set ends exactly where its type field at offset 12 would start.
  RecordBuilder shortSet("mhsd", 12);
  EXPECT_THROW(Load(Database({shortSet.ByLength()})), MalformedDatabase);
}

TEST_F(MalformedDatabaseTest, OnlyTheSetsThatCountAreReadForTheirFields) {
  // Of two sets of a type the last counts; the other's records are checked for their shape
  // only, so a record too short for its fields refuses the database only in the set that counts.
  const Bytes playlists = Set(2, {List("mhlp", {})});
  const Bytes goodTracks = Set(1, {List("mhlt", {Track(156)})});
  const Bytes shortTrack = Set(1, {List("mhlt", {Track(40)})});
  EXPECT_TRUE(Load(Database({shortTrack, playlists, goodTracks})));
  EXPECT_THROW(Load(Database({goodTracks, playlists, shortTrack})), MalformedDatabase);
  const Bytes shortPlaylist = Set(2, {List("mhlp", {Playlist(20)})});
  EXPECT_TRUE(Load(Database({goodTracks, shortPlaylist, playlists})));
  EXPECT_THROW(Load(Database({goodTracks, playlists, shortPlaylist})), MalformedDatabase);
  // Only the first record of a set is its list.
  EXPECT_TRUE(Load(Database({Set(1, {List("mhlt", {}), List("mhlt", {Track(40)})}), playlists})));
}

// The playlist set comes before the track set. Item 7 still matches the track with id 7, and item
// 8, which has no track, is left out of trackIds.
TEST_F(MalformedDatabaseTest, PlaylistsBeforeTheirTracksHoldThem) {
  RecordBuilder track("mhit", 156);
  track.U32(itunesdb::kMhitTrackIdOffset, 7);
  RecordBuilder held("mhip", 76);
  held.U32(itunesdb::kMhipTrackIdOffset, 7);
  RecordBuilder unknown("mhip", 76);
  unknown.U32(itunesdb::kMhipTrackIdOffset, 8);
  const Bytes playlists =
      Set(2, {List("mhlp", {Playlist(184, {unknown.ByLength(), held.ByLength()})})});
  test::WriteBytes(folder_ / "iPod_Control" / "iTunes" / "iTunesDB",
                   Database({playlists, Set(1, {List("mhlt", {track.ByLength()})})}));
  TrackLibrary library(test::RootOf(folder_.path()));
  ASSERT_TRUE(library.LoadDatabase());
  ASSERT_EQ(library.playlists().size(), 1u);
  EXPECT_EQ(library.playlists()[0].trackIds, (std::map<std::uint32_t, std::uint32_t>{{7, 7}}));
}

TEST_F(MalformedDatabaseTest, StringsRunningPastTheirRecordAreMalformed) {
  Bytes title = mkipod::StringMhod(1, u"Title");
  base::StoreU32Le(title.data() + itunesdb::kMhodStringLengthOffset, 12);  // two bytes too many
  const Bytes playlists = Set(2, {List("mhlp", {})});
  EXPECT_THROW(Load(Database({Set(1, {List("mhlt", {Track(156, {title})})}), playlists})),
               MalformedDatabase);
  // A record of another layout is never read as a string, whatever its offset 28 holds.
  Bytes address = mkipod::RawMhod(15, Bytes(20, 0xFF));
  EXPECT_TRUE(Load(Database({Set(1, {List("mhlt", {Track(156, {address})})}), playlists})));
}

TEST_F(MalformedDatabaseTest, StringRecordsTooShortForTheStringHeaderAreMalformed) {
  // A 32-byte record ends before the string's 40-byte header does: whatever length it claims,
  // nothing is read past its end, for track titles and playlist names alike.
  const Bytes playlists = Set(2, {List("mhlp", {})});
  const Bytes tracks = Set(1, {List("mhlt", {})});
  // The claimed lengths include a huge value, 8 and 0, and all are refused because the header
  // itself does not fit in the record.
  for (std::uint32_t claimed : {0x7FFFFFF0u, 8u, 0u}) {
    Bytes title = mkipod::RawMhod(1, Bytes(8, 0));
    base::StoreU32Le(title.data() + itunesdb::kMhodStringLengthOffset, claimed);
    ASSERT_EQ(title.size(), 32u);
    EXPECT_THROW(Load(Database({Set(1, {List("mhlt", {Track(156, {title})})}), playlists})),
                 MalformedDatabase)
        << "claimed " << claimed;
    EXPECT_THROW(Load(Database({tracks, Set(2, {List("mhlp", {Playlist(184, {title})})})})),
                 MalformedDatabase)
        << "claimed " << claimed;
  }
}

TEST_F(MalformedDatabaseTest, AShortReadOfTheFirstRecordIsMalformed) {
  // An empty or cut file where the database belongs is a broken database, not an absent one.
  EXPECT_THROW(Load({}), MalformedDatabase);
  EXPECT_THROW(Load({'m', 'h', 'b'}), MalformedDatabase);
  // The tag is right, but the file ends after 6 of the bytes it needs.
  EXPECT_THROW(Load({'m', 'h', 'b', 'd', 104, 0}), MalformedDatabase);
  Bytes cut = Database({Set(1, {List("mhlt", {})}), Set(2, {List("mhlp", {})})});
  // Cut at 50 bytes, which is inside the 104-byte mhbd header.
  cut.resize(50);
  EXPECT_THROW(Load(cut), MalformedDatabase);
}

TEST_F(MalformedDatabaseTest, ADatabaseBeyondTheReadersOffsetsSaysSo) {
  const auto path = folder_ / "iPod_Control" / "iTunes" / "iTunesDB";
  test::WriteBytes(path, Database({Set(1, {List("mhlt", {})}), Set(2, {List("mhlp", {})})}));
  // The file now claims 3 GiB. Loading must fail with a message that names the 2 GB limit.
  std::filesystem::resize_file(path, std::uintmax_t{3} << 30);  // sparse: nothing is written
  TrackLibrary library(test::RootOf(folder_.path()));
  // Only MalformedDatabase is caught, so any other exception also fails the test.
  try {
    library.LoadDatabase();
    ADD_FAILURE() << "a 3 GB database loaded";
  } catch (const MalformedDatabase& error) {
    EXPECT_NE(std::string(error.what()).find("larger than 2 GB"), std::string::npos)
        << error.what();
  }
}

TEST_F(MalformedDatabaseTest, FilesOfAnotherFormAreLookedAtByTheirTagFirst) {
  // Another format's file, whatever its second word says, is not a device database.
  Bytes foreign = RecordBuilder("mhfd", 132).AsList(20);
  // Sets the second word to a value far past the end of the file. The file is still judged by its
  // mhfd tag and gives false.
  base::StoreU32Le(foreign.data() + 4, 0x7FFFFFF0);
  EXPECT_FALSE(Load(foreign));
  EXPECT_FALSE(Load({'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'}));
  EXPECT_FALSE(Load({'I', 'D', '3', 4, 0}));
}

}  // namespace
}  // namespace kestrune::library

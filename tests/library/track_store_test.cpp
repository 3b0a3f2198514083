/*
 * Checks TrackStore, the id-ordered collection of tracks that TrackLibrary hands out. Tests cover
 * construction from a list, lookup by id through at, find and contains, and duplicates keeping the
 * last added. They also cover the Reserve, Add and Order path used to fill a store with many
 * tracks.
 */
#include "library/track_store.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace kestrune::library {
namespace {

Track Numbered(std::uint32_t id, std::u16string_view title) {
  Track track;
  track.trackId = id;
  track.mhodText.Set(kTitleMhod, title);
  return track;
}

std::vector<std::uint32_t> Ids(const TrackStore& store) {
  std::vector<std::uint32_t> ids;
  // Every stored track must carry the id it is keyed under.
  for (const auto& [id, track] : store) {
    EXPECT_EQ(track.trackId, id);
    ids.push_back(id);
  }
  return ids;
}

TEST(TrackStore, ListsTracksInAscendingIdAndFindsThemById) {
  const TrackStore store({Numbered(9, u"nine"), Numbered(2, u"two"), Numbered(5, u"five")});
  EXPECT_EQ(Ids(store), (std::vector<std::uint32_t>{2, 5, 9}));
  EXPECT_EQ(store.at(5).title(), u"five");
  EXPECT_EQ(store.find(9)->second.title(), u"nine");
  EXPECT_TRUE(store.contains(2));
  EXPECT_FALSE(store.contains(3));
  EXPECT_EQ(store.find(10), store.end());
  EXPECT_EQ(store.find(0), store.end());
  // A missing id throws std::out_of_range, as std::map's at does.
  EXPECT_THROW(store.at(4), std::out_of_range);
  EXPECT_TRUE(TrackStore().empty());
  EXPECT_EQ(TrackStore().find(1), TrackStore().end());
}

TEST(TrackStore, OfTracksWithTheSameIdTheLastAddedStays) {
  const TrackStore store({Numbered(4, u"first four"), Numbered(1, u"one"),
                          Numbered(4, u"second four"), Numbered(1, u"one again"),
                          Numbered(4, u"third four")});
  EXPECT_EQ(Ids(store), (std::vector<std::uint32_t>{1, 4}));
  EXPECT_EQ(store.at(1).title(), u"one again");
  EXPECT_EQ(store.at(4).title(), u"third four");
}

TEST(TrackStore, HoldsAsManyTracksAsADeviceHas) {
  // Past half a huge page the list lives in memory of another kind; it is filled, grown beyond
  // its reserve and freed alike (a sanitizer build checks the pairing).
  TrackStore store;
  store.Reserve(5000);
  // Ids go in from 40000 down to 1, eight times the reserve, so Order must sort the whole list
  // before begin and at are used.
  for (std::uint32_t id = 40000; id > 0; --id) store.Add(id).trackId = id;
  store.Order();
  ASSERT_EQ(store.size(), 40000u);
  EXPECT_EQ(store.begin()->first, 1u);
  EXPECT_EQ(store.at(40000).trackId, 40000u);
  EXPECT_EQ(store.at(20000).trackId, 20000u);
  // The moved-to store keeps all the tracks.
  TrackStore moved = std::move(store);
  EXPECT_EQ(moved.size(), 40000u);
}

}  // namespace
}  // namespace kestrune::library

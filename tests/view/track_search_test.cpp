/*
 * Checks SearchTracks over a TrackStore: which tracks match a text across their fields and in what
 * order their ids come back.
 */
#include "view/track_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kestrune::view {
namespace {

std::vector<std::uint32_t> Ids(const std::vector<const library::Track*>& tracks) {
  std::vector<std::uint32_t> ids;
  for (const library::Track* track : tracks) ids.push_back(track->trackId);
  return ids;
}

TEST(SearchTracks, MatchesAcrossFieldsInAnyAsciiCaseInAscendingId) {
  std::vector<library::Track> tracks;
  auto add = [&](std::uint32_t id, std::u16string title, std::u16string artist) {
    library::Track& track = tracks.emplace_back();
    track.trackId = id;
    track.mhodText.Set(library::kTitleMhod, title);
    track.mhodText.Set(library::kArtistMhod, artist);
  };
  // Tracks are added out of id order (9, 3, 5, 7) so that the ascending result shows a sort.
  add(9, u"BEATS", u"");
  add(3, u"Help", u"Beatles");
  add(5, u"To Be", u"at Night");  // "Be" + "at" spans the two fields
  add(7, u"Beta", u"");
  // Track 3 matches by artist, 5 across title and artist, 9 by a title in capitals; "Beta" lacks
  // the t after "bea", so 7 is left out.
  EXPECT_THAT(Ids(SearchTracks(library::TrackStore(std::move(tracks)), u"beat")),
              ::testing::ElementsAre(3, 5, 9));
}

TEST(SearchTracks, UpperCasesOnlyTheAsciiLetters) {
  std::vector<library::Track> list(2);
  list[0].trackId = 1;
  list[0].mhodText.Set(library::kTitleMhod, u"caf\u00E9");
  list[1].trackId = 2;
  // Track 2's text is in the genre field, so the search reads genre too.
  list[1].mhodText.Set(library::kGenreMhod, u"CAF\u00C9");
  const library::TrackStore tracks(std::move(list));
  // Only ASCII letters fold, so é and É stay distinct: each query finds only the track with the
  // same accented letter.
  EXPECT_THAT(Ids(SearchTracks(tracks, u"CAF\u00E9")), ::testing::ElementsAre(1));
  EXPECT_THAT(Ids(SearchTracks(tracks, u"caf\u00C9")), ::testing::ElementsAre(2));
}

}  // namespace
}  // namespace kestrune::view

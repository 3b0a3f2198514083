/*
 * Checks the helpers that turn tracks and playlists into page text, summaries and sort order:
 * TrackRowsHtml, PlaylistOptionsHtml, FormatTrackSummary, FormatLibrarySummary, TrackOrder and
 * LeadingInteger. MakeTrack fills id, title, artist, length and size, and each test sets any other
 * field it needs.
 */
#include "view/track_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "view/playlist_options.h"

namespace kestrune::view {
namespace {

library::Track MakeTrack(std::uint32_t id, std::u16string title, std::u16string artist = u"",
                         std::uint32_t lengthMs = 0, std::uint32_t fileSize = 0) {
  library::Track track;
  track.trackId = id;
  track.mhodText.Set(library::kTitleMhod, title);
  track.mhodText.Set(library::kArtistMhod, artist);
  track.lengthMs = lengthMs;
  track.fileSize = fileSize;
  return track;
}

TEST(TrackRowsHtml, WritesNumberedUnclosedRowsOfSevenCells) {
  library::Track first = MakeTrack(7, u"One", u"Ann");
  first.lengthText = u"3:07";
  first.mhodText.Set(library::kAlbumMhod, u"Al");
  first.mhodText.Set(library::kGenreMhod, u"Pop");
  // Rows are numbered by position from 1, not by id (7 and 3), end in an empty self-closed cell
  // and have no closing tr; empty fields give empty cells.
  const std::u16string expected =
      u"<tr><td>1</td><td><input type=\"checkbox\" action=\"musicselection\" "
      u"id=\"musicselection\">One</td><td>3:07</td><td>Ann</td><td>Al</td><td>Pop</td><td/>"
      u"<tr><td>2</td><td><input type=\"checkbox\" action=\"musicselection\" "
      u"id=\"musicselection\">Two</td><td></td><td></td><td></td><td></td><td/>";
  EXPECT_EQ(TrackRowsHtml({first, MakeTrack(3, u"Two")}), expected);
  // No tracks give an empty string.
  EXPECT_EQ(TrackRowsHtml(std::vector<library::Track>{}), u"");
}

TEST(TrackRowsHtml, EscapesEveryDatabaseText) {
  // Title, artist, album, genre and length text all have <, >, & and the double quote escaped.
  library::Track track = MakeTrack(1, u"<b>Rock & \"Roll\"</b>", u"A&B");
  track.mhodText.Set(library::kAlbumMhod, u"x>y");
  track.mhodText.Set(library::kGenreMhod, u"<script>");
  track.lengthText = u"<1";
  EXPECT_EQ(TrackRowsHtml({track}),
            u"<tr><td>1</td><td><input type=\"checkbox\" action=\"musicselection\" "
            u"id=\"musicselection\">&lt;b&gt;Rock &amp; &quot;Roll&quot;&lt;/b&gt;</td>"
            u"<td>&lt;1</td><td>A&amp;B</td><td>x&gt;y</td><td>&lt;script&gt;</td><td/>");
}

TEST(PlaylistOptionsHtml, ListsTheDeviceThenEachPlaylistEscaped) {
  library::Playlist road;
  road.name = u"Road";
  library::Playlist odd;
  odd.name = u"<Mix & \"More\">";
  // The device has plid -1 and each playlist its index; a repeated name stays a separate option,
  // and the apostrophe is left as it is.
  EXPECT_EQ(PlaylistOptionsHtml({road, road, odd}, u"Ann's <iPod>"),
            u"<OPTION plid=\"-1\"><img src=\"ipod.png\">&nbsp;Ann's &lt;iPod&gt;</OPTION>"
            u"<OPTION plid=\"0\" state=\"playlist\"><img src=\"playlist.png\">&nbsp;Road</OPTION>"
            u"<OPTION plid=\"1\" state=\"playlist\"><img src=\"playlist.png\">&nbsp;Road</OPTION>"
            u"<OPTION plid=\"2\" state=\"playlist\"><img src=\"playlist.png\">&nbsp;"
            u"&lt;Mix &amp; &quot;More&quot;&gt;</OPTION>");
}

// Times and sizes are the shell's texts (measured under Wine): 65000 ms is " 1 min 5 sec",
// 1536 bytes "1.50 KB", 5 GiB "5.00 GB".
TEST(FormatTrackSummary, WritesCountTimeAndSize) {
  // No tracks give an empty summary, not a zero count.
  EXPECT_EQ(FormatTrackSummary(std::vector<library::Track>{}), u"");
  EXPECT_EQ(FormatLibrarySummary(library::TrackStore()), u"");
  // FormatLibrarySummary gives the same text: 60000 + 5000 ms = 65 s is 1 min 5 sec, and 1000 +
  // 536 = 1536 bytes is 1.50 KB.
  EXPECT_EQ(FormatLibrarySummary(library::TrackStore(
                {MakeTrack(4, u"a", u"", 60000, 1000), MakeTrack(9, u"b", u"", 5000, 536)})),
            u"2 songs ,  1 min 5 sec, 1.50 KB");
  EXPECT_EQ(FormatTrackSummary({MakeTrack(1, u"a", u"", 65000, 1536)}),
            u"1 song,  1 min 5 sec, 1.50 KB");
  EXPECT_EQ(FormatTrackSummary(
                {MakeTrack(1, u"a", u"", 60000, 1000), MakeTrack(2, u"b", u"", 5000, 536)}),
            u"2 songs ,  1 min 5 sec, 1.50 KB");
}

TEST(FormatTrackSummary, SumsPastThirtyTwoBits) {
  // Two 2.5 GiB files: 5 GiB, which a 32-bit sum would wrap to 1 GiB.
  const std::uint32_t half = 2684354560u;
  // Two tracks of 600 hours: 1200 hours, past the 49.7 days a 32-bit millisecond sum holds.
  const std::uint32_t sixHundredHours = 600u * 3600u * 1000u;
  // 600 hours is 2,160,000,000 ms, under 2^32, but the sum of 4,320,000,000 is not; 2 x
  // 2,684,354,560 bytes is 5 GiB.
  EXPECT_EQ(FormatTrackSummary({MakeTrack(1, u"a", u"", sixHundredHours, half),
                                MakeTrack(2, u"b", u"", sixHundredHours, half)}),
            u"2 songs ,  1200 hr, 5.00 GB");
}

std::vector<std::u16string> TitlesSorted(std::vector<library::Track> tracks, int column,
                                         bool ascending) {
  // std::sort needs a strict weak order, which TrackOrder must give for every column.
  std::sort(tracks.begin(), tracks.end(), [&](const library::Track& a, const library::Track& b) {
    return TrackOrder(a, b, column, ascending);
  });
  std::vector<std::u16string> titles;
  for (const library::Track& track : tracks) titles.emplace_back(track.title());
  return titles;
}

TEST(TrackOrder, ComparesByCodeUnitWithEmptyFirstAndCapitalsBeforeSmall) {
  const std::vector<library::Track> tracks = {
      MakeTrack(1, u"1", u"beta"), MakeTrack(2, u"2", u"Zed"), MakeTrack(3, u"3", u""),
      MakeTrack(4, u"4", u"Alpha"), MakeTrack(5, u"5", u"\u00C9mile")};
  // Column 3 is the artist: empty first, then Alpha, Zed, beta, and É last since U+00C9 is above
  // every ASCII unit; descending reverses it exactly.
  EXPECT_THAT(TitlesSorted(tracks, 3, true), ::testing::ElementsAre(u"3", u"4", u"2", u"1", u"5"));
  EXPECT_THAT(TitlesSorted(tracks, 3, false), ::testing::ElementsAre(u"5", u"1", u"2", u"4", u"3"));
}

TEST(TrackOrder, PicksTheKeyByColumnAndIsStrict) {
  // As text "10000" would come before "9000", so the time column must compare numbers.
  library::Track a = MakeTrack(1, u"b", u"", 9000);
  a.mhodText.Set(library::kAlbumMhod, u"z");
  a.mhodText.Set(library::kGenreMhod, u"a");
  library::Track b = MakeTrack(2, u"a", u"", 10000);
  b.mhodText.Set(library::kAlbumMhod, u"y");
  b.mhodText.Set(library::kGenreMhod, u"b");
  EXPECT_TRUE(TrackOrder(a, b, 2, true));   // 9 s before 10 s, as numbers
  EXPECT_FALSE(TrackOrder(a, b, 4, true));  // album z after y
  EXPECT_TRUE(TrackOrder(a, b, 5, true));   // genre a before b
  EXPECT_FALSE(TrackOrder(a, b, 1, true));  // title b after a
  EXPECT_FALSE(TrackOrder(a, b, 9, true));  // any other column sorts by title
  EXPECT_TRUE(TrackOrder(a, b, 9, false));
  // A track compared with itself is false both ways, so descending is not a plain negation of
  // ascending.
  EXPECT_FALSE(TrackOrder(a, a, 1, true));
  EXPECT_FALSE(TrackOrder(a, a, 1, false));
}

TEST(LeadingInteger, ReadsTheLeadingNumber) {
  // A leading minus sign is read as part of the number.
  EXPECT_EQ(LeadingInteger(u"-1"), -1);
  // Reading stops at the first character that is not a digit.
  EXPECT_EQ(LeadingInteger(u"12abc"), 12);
  EXPECT_EQ(LeadingInteger(u""), 0);
  // No leading digits, whether the text is empty or starts with a letter, give 0.
  EXPECT_EQ(LeadingInteger(u"x3"), 0);
  // A value past the int range comes back as 2147483647.
  EXPECT_EQ(LeadingInteger(u"99999999999"), 2147483647);
}

}  // namespace
}  // namespace kestrune::view

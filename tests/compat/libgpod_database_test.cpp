/*
 * Writes an iTunesDB with libgpod and reads it back with TrackLibrary, so the reader is checked
 * against a database written by another library. WriteWithLibgpod builds a master playlist, adds
 * each GpodTrack to both the database and the master, adds a second playlist holding the tracks in
 * reverse, and writes the file. The test then compares the device name, each track's text fields,
 * location, length and size, and the one non-master playlist.
 */
#include <gpod/itdb.h>
#include <gtest/gtest.h>

#include <string>

#include "base/paths.h"
#include "base/utf.h"
#include "library/track_library.h"
#include "support/temp_folder.h"

namespace kestrune {
namespace {

struct GpodTrack {
  const char* title;
  const char* artist;
  const char* album;
  const char* genre;
  // A colon-separated path on the device, compared against mhodText[2] when read back.
  const char* location;
  std::uint32_t lengthMs;
  std::uint32_t size;
};

// Writes a database with libgpod: a master playlist named after the device, every track in it,
// and one more playlist holding the given tracks in reverse.
void WriteWithLibgpod(const std::filesystem::path& file, const std::vector<GpodTrack>& tracks) {
  Itdb_iTunesDB* db = itdb_new();
  Itdb_Playlist* master = itdb_playlist_new("Gpod Device", FALSE);
  // Marking it as the master playlist makes its name the device name that is read back.
  itdb_playlist_set_mpl(master);
  // A position of -1 appends at the end.
  itdb_playlist_add(db, master, -1);
  Itdb_Playlist* mix = itdb_playlist_new("Reverse \xE2\x98\x82", FALSE);
  itdb_playlist_add(db, mix, -1);
  std::vector<Itdb_Track*> added;
  for (const GpodTrack& description : tracks) {
    Itdb_Track* track = itdb_track_new();
    track->title = g_strdup(description.title);
    track->artist = g_strdup(description.artist);
    track->album = g_strdup(description.album);
    track->genre = g_strdup(description.genre);
    track->ipod_path = g_strdup(description.location);
    track->tracklen = static_cast<gint32>(description.lengthMs);
    track->size = description.size;
    itdb_track_add(db, track, -1);
    itdb_playlist_add_track(master, track, -1);
    added.push_back(track);
  }
  for (auto it = added.rbegin(); it != added.rend(); ++it) itdb_playlist_add_track(mix, *it, -1);
  std::filesystem::create_directories(file.parent_path());
  GError* error = nullptr;
  const bool written = itdb_write_file(db, file.string().c_str(), &error);
  const std::string message = error != nullptr ? error->message : "";
  // The message is copied before the error is freed, so it can still be reported after cleanup.
  if (error != nullptr) g_error_free(error);
  itdb_free(db);
  // Asserted only after freeing, because a failed ASSERT returns from this function and would
  // otherwise skip the cleanup.
  ASSERT_TRUE(written) << message;
}

TEST(LibgpodDatabase, ReadsBackWhatLibgpodWrote) {
  test::TempFolder folder;
  // The tracks cover plain ASCII, multi-byte UTF-8 including a four-byte character, and an empty
  // album and genre on a 1-byte, 999 ms file.
  const std::vector<GpodTrack> tracks = {
      {"Salt on the Window", "The Lantern Keepers", "Harbour Lights", "Folk",
       ":iPod_Control:Music:F00:ABCD.mp3", 185000, 4000000},
      {"Caf\xC3\xA9 \xF0\x9F\x8E\xB5", "Los Hermanos", "Medianoche", "Latin",
       ":iPod_Control:Music:F01:EFGH.m4a", 61000, 123},
      {"No Genre", "Solo", "", "", ":iPod_Control:Music:F02:IJKL.mp3", 999, 1}};
  WriteWithLibgpod(folder / "iPod_Control" / "iTunes" / "iTunesDB", tracks);

  library::TrackLibrary library(base::TextFromPath(folder.path()));
  ASSERT_TRUE(library.LoadDatabase());
  EXPECT_EQ(library.deviceName(), u"Gpod Device");
  ASSERT_EQ(library.tracks().size(), tracks.size());
  std::size_t index = 0;
  // The loop expects tracks() to yield the tracks in the order they were added.
  for (const auto& [id, track] : library.tracks()) {
    const GpodTrack& expected = tracks[index++];
    EXPECT_EQ(track.title(), base::DecodeUtf8(expected.title));
    EXPECT_EQ(track.artist(), base::DecodeUtf8(expected.artist));
    EXPECT_EQ(track.album(), base::DecodeUtf8(expected.album));
    EXPECT_EQ(track.genre(), base::DecodeUtf8(expected.genre));
    EXPECT_EQ(track.mhodText[2], base::DecodeUtf8(expected.location));
    EXPECT_EQ(track.lengthMs, expected.lengthMs);
    EXPECT_EQ(track.fileSize, expected.size);
  }
  // Only the reversed playlist is listed; the master is not.
  ASSERT_EQ(library.playlists().size(), 1u);
  EXPECT_EQ(library.playlists()[0].name, u"Reverse \u2602");
  EXPECT_EQ(library.playlists()[0].trackIds.size(), tracks.size());
}

}  // namespace
}  // namespace kestrune

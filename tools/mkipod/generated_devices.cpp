/*
 * Builds in-memory device descriptions for the writer. DemoDevice is fixed: 36 tone tracks in six
 * albums, plus five playlists. GeneratedDevice draws titles, artists, albums, genres, lengths and
 * playlists from small word lists using Random seeded by options.seed, so the same options give
 * the same description. Both give each track a colon-separated location in one of the folders F00
 * to F49, from which the writer derives media paths.
 */
#include "mkipod/generated_devices.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/text.h"
#include "base/utf.h"

namespace kestrune::mkipod {
namespace {

std::u16string U(const char* utf8) { return base::DecodeUtf8(utf8); }

// Writers name media files with a few random capitals in folders F00 to F49.
std::u16string LocationFor(std::uint32_t index, const char16_t* extension) {
  std::u16string name;
  // The name gets at least four letters, and more while value is still nonzero. For example, index
  // 0 gives value 1234, whose remainders mod 26 are 12, 21 and 1, then one more letter at zero,
  // giving "MVBA".
  std::uint32_t value = index * 7919u + 1234;
  for (int i = 0; i < 4 || value != 0; ++i) {
    name += static_cast<char16_t>(u'A' + value % 26);
    value /= 26;
  }
  // The folder takes the tens digit of index % 50 and the last digit of index. For example, index
  // 123 gives 23 and then F23, so tracks 50 apart share a folder.
  std::u16string folder =
      u"F" + base::FormatDecimal(index % 50 / 10) + base::FormatDecimal(index % 10);
  return u":iPod_Control:Music:" + folder + u":" + name + extension;
}

// A small deterministic generator: the same seed gives the same device on every platform.
class Random {
 public:
  // Seed 0 still gives a nonzero state here; a zero state would make Next return zero forever.
  explicit Random(std::uint64_t seed)
      : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // The limit must be nonzero, since the result is the 64-bit value modulo limit.
  std::uint32_t Below(std::uint32_t limit) { return static_cast<std::uint32_t>(Next() % limit); }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[Below(static_cast<std::uint32_t>(N))];
  }

 private:
  std::uint64_t state_;
};

struct DemoAlbum {
  const char* artist;
  const char* album;
  const char* genre;
  // Each album has exactly six titles, and DemoDevice makes one track from each.
  std::array<const char*, 6> titles;
};

const DemoAlbum kDemoAlbums[] = {
    {"The Lantern Keepers",
     "Harbour Lights",
     "Folk",
     {"Salt on the Window", "Lamplighter", "North Pier", "Fog Signal", "Tidewater", "Homeward"}},
    {"Mira Okafor",
     "Copper Skies",
     "Soul",
     {"Golden Hour", "Hold the Line", "Copper Skies", "Slow Burn", "Letters", "Sunday Kind"}},
    {"Velvet Static",
     "Night Transmission",
     "Electronic",
     {"Signal Lost", "Neon Rain", "Carrier Wave", "Afterglow", "Undertow", "Static Bloom"}},
    {"Los Hermanos Quiroga",
     "Café de Medianoche",
     "Latin",
     {"Camino Largo", "Luna de Papel", "El Último Tren", "Mañana Será", "Cumbia del Río", "Adiós"}},
    {"Brass & Timber",
     "Old Roads",
     "Americana",
     {"Dust Bowl Waltz", "Pine Box", "County Line", "Iron Horse", "Porch Light", "Long Gone"}},
    {"Saga Lindqvist",
     "Vinterljus",
     "Jazz",
     {"Snöfall", "Blue Hour", "Ljus i mörkret", "Midnight Ferry", "Frost Flowers", "Vårvind"}},
};

}  // namespace

DeviceDescription DemoDevice() {
  DeviceDescription device;
  device.deviceName = u"Kestrune Demo";
  // Track at index i plays scale[i % 8], so the tones repeat every eight tracks.
  const double scale[] = {261.63, 293.66, 329.63, 349.23, 392.00, 440.00, 493.88, 523.25};
  std::uint32_t index = 0;
  for (const DemoAlbum& album : kDemoAlbums) {
    for (const char* title : album.titles) {
      TrackDescription track;
      // This gives ids 100, 102, up to 170 for the 36 tracks.
      track.id = 100 + index * 2;  // writers leave gaps between ids
      track.title = U(title);
      track.artist = U(album.artist);
      track.album = U(album.album);
      track.genre = U(album.genre);
      track.location = LocationFor(index, u".wav");
      track.media = MediaKind::kTone;
      track.toneHz = scale[index % 8];
      // Lengths run from 4000 to 12999 ms. For example, index 1 gives 5370 and index 7 gives 4000
      // + 9590 % 9000 = 4590.
      track.lengthMs = 4000 + (index * 1370) % 9000;
      device.tracks.push_back(std::move(track));
      ++index;
    }
  }
  // Positions are indexes into device.tracks, not ids. For example, position 7 gives id 114, and
  // every position used below is under 36.
  auto ids = [&device](std::initializer_list<std::uint32_t> positions) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t position : positions) out.push_back(device.tracks[position].id);
    return out;
  };
  device.playlists = {
      {U("Morning Run"), ids({7, 13, 25, 2, 19, 31}), false, true},
      {U("Late Night"), ids({12, 13, 14, 15, 16, 17, 33, 34}), false, true},
      {U("Favourites"), ids({0, 6, 12, 18, 24, 30}), false, true},
      {U("Road Trip"), ids({24, 25, 26, 27, 28, 29, 3, 8, 20}), false, true},
      {U("Rainy Day ☂"), ids({1, 4, 9, 32, 35}), false, true},
  };
  return device;
}

DeviceDescription GeneratedDevice(const GeneratedDeviceOptions& options) {
  static const std::array<const char*, 24> kWords = {
      "Blue",   "River",  "Midnight", "Echo",   "Golden", "Shadow",   "Paper",    "Silver",
      "Hollow", "Summer", "Glass",    "Wild",   "Quiet",  "Electric", "Northern", "Velvet",
      "Stone",  "Fire",   "Ocean",    "Little", "Broken", "Distant",  "Crimson",  "Winter"};
  static const std::array<const char*, 16> kNouns = {
      "Heart", "Road",   "Light",    "Dream", "City",    "Song",   "Sky",    "Garden",
      "Train", "Letter", "Mountain", "Moon",  "Harbour", "Window", "Fields", "Rain"};
  static const std::array<const char*, 12> kGenres = {
      "Rock",    "Pop",  "Jazz",    "Folk",  "Electronic", "Classical",
      "Hip-Hop", "Soul", "Country", "Blues", "Reggae",     "Ambient"};

  Random random(options.seed);
  DeviceDescription device;
  device.deviceName = u"iPod " + base::FormatDecimal(std::uint64_t{options.seed});
  // There is one artist per 40 tracks, and never fewer than one; 100 tracks give 2 artists.
  const std::uint32_t artists = std::max<std::uint32_t>(1, options.tracks / 40);
  for (std::uint32_t i = 0; i < options.tracks; ++i) {
    TrackDescription track;
    track.id = 1000 + i;
    track.title = U(random.Pick(kWords)) + u" " + U(random.Pick(kNouns));
    const std::uint32_t artist = random.Below(artists);
    // The artist's number ends the name, so two artists stay distinct even when their words
    // repeat.
    track.artist = U(kWords[artist % kWords.size()]) + u" " +
                   U(kNouns[artist / kWords.size() % kNouns.size()]) + u" " +
                   base::FormatDecimal(artist);
    // Each artist has up to four albums, each always under the same name.
    const std::uint32_t album = artist * 4 + random.Below(4);
    track.album = U(kNouns[album % kNouns.size()]) + u" of " +
                  U(kWords[album / kNouns.size() % kWords.size()]) + u" " +
                  base::FormatDecimal(album);
    track.genre = U(random.Pick(kGenres));
    track.location = LocationFor(i, u".mp3");
    // Lengths run from 90000 to 419999 ms.
    track.lengthMs = 90000 + random.Below(330000);
    // With media on, every track has the requested file size. Without media, the kind is none and
    // a random size from 2,000,000 to 10,999,999 goes into the database with no file written.
    if (options.media) {
      track.size = options.mediaSize;
    } else {
      track.media = MediaKind::kNone;
      track.size = 2000000 + random.Below(9000000);
    }
    device.tracks.push_back(std::move(track));
  }
  for (std::uint32_t p = 0; p < options.playlists; ++p) {
    PlaylistDescription playlist;
    // Playlists are numbered from 1, giving names such as "Blue Mix 1".
    playlist.name = U(random.Pick(kWords)) + u" Mix " + base::FormatDecimal(std::uint64_t{p + 1});
    playlist.positions = true;
    // Sizes from a handful to 1,400 tracks: with 40,000 tracks and 50 playlists the database
    // comes to about 60 MB, as real databases of devices that size do.
    const std::uint32_t count =
        options.tracks == 0 ? 0 : 10 + random.Below(std::min(1400u, options.tracks));
    for (std::uint32_t k = 0; k < count; ++k)
      playlist.itemIds.push_back(1000 + random.Below(options.tracks));
    device.playlists.push_back(std::move(playlist));
  }
  return device;
}

}  // namespace kestrune::mkipod

#include "library/track_library.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "base/utf.h"
#include "itunesdb/chunk_reader.h"
#include "itunesdb/parse_chunk.h"
#include "library/device_files.h"

namespace kestrune::library {

using itunesdb::DbChunk;
using itunesdb::MalformedDatabase;

namespace {

constexpr std::uint32_t kLastStringType = 14;

// Where the device keeps its database, below the drive.
constexpr std::u16string_view kDatabaseLocation = u"/iPod_Control/iTunes/iTunesDB";

// Replaces `text` with the string record's text, reusing its memory.
void DecodeStringInto(const DbChunk& mhod, std::u16string& text) {
  const itunesdb::RecordBytes& record = mhod.rawRecord;
  // The length word lies inside the string's header, which the record must hold whole before
  // the length is measured against what follows it.
  mhod.RequireField(0, itunesdb::kMhodStringOffset);
  const std::uint32_t byteLength = mhod.U32At(itunesdb::kMhodStringLengthOffset);
  if (byteLength > record.size() - itunesdb::kMhodStringOffset) {
    throw MalformedDatabase("string runs past its record");
  }
  const unsigned char* bytes = record.data() + itunesdb::kMhodStringOffset;
  if (mhod.U32At(itunesdb::kMhodStringEncodingOffset) == itunesdb::kMhodEncodingUtf8) {
    base::DecodeUtf8Into(std::string_view(reinterpret_cast<const char*>(bytes), byteLength), text);
  } else {
    base::DecodeUtf16LeInto(bytes, byteLength, text);
  }
}

const DbChunk& FirstChild(const DbChunk& set, const char* what) {
  if (set.children.empty()) throw MalformedDatabase(std::string(what) + " has no list");
  return set.children.front();
}

// What ReadMhodText gives for each type from 1 to 14, in one pass over the children: the
// first record of each type counts. Answers the types found, a bit each; the texts of the others
// are left as they were.
std::uint32_t ReadTrackStrings(const DbChunk& node,
                               std::array<std::u16string, MhodTexts::kCount>& texts) {
  std::uint32_t found = 0;
  for (const DbChunk& child : node.children) {
    if (child.Tag() != itunesdb::kTagMhod) continue;
    const std::uint32_t type = child.U32At(itunesdb::kMhodTypeOffset);
    if (type == 0 || type > kLastStringType || (found & (1u << type)) != 0) continue;
    found |= 1u << type;
    DecodeStringInto(child, texts[type]);
  }
  return found;
}

}  // namespace

// The ids of a set of tracks, for looking many up at once: the map of tracks answers slowly.
class KnownIds {
 public:
  explicit KnownIds(std::vector<std::uint32_t> ids);
  bool Contains(std::uint32_t id) const;

 private:
  // A bit per id from `first_` on, or the ids in ascending order.
  std::uint32_t first_ = 0;
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint32_t> sorted_;
};

KnownIds::KnownIds(std::vector<std::uint32_t> ids) {
  if (ids.empty()) return;
  const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
  // A bit per id when that takes no more memory than a list would: writers number their tracks
  // from 1 up, so it nearly always does.
  if ((*high - *low) / 64 < ids.size()) {
    first_ = *low;
    bits_.assign((*high - *low) / 64 + 1, 0);
    for (std::uint32_t id : ids)
      bits_[(id - first_) / 64] |= std::uint64_t{1} << ((id - first_) % 64);
    return;
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  sorted_ = std::move(ids);
}

bool KnownIds::Contains(std::uint32_t id) const {
  if (!bits_.empty()) {
    const std::uint32_t offset = id - first_;
    return id >= first_ && offset / 64 < bits_.size() &&
           (bits_[offset / 64] >> (offset % 64) & 1) != 0;
  }
  return std::binary_search(sorted_.begin(), sorted_.end(), id);
}

bool ReadMhodText(const DbChunk& node, std::uint32_t type, std::u16string& text) {
  if (type == 0 || type > kLastStringType) return false;
  for (const DbChunk& child : node.children) {
    if (child.Tag() != itunesdb::kTagMhod || child.U32At(itunesdb::kMhodTypeOffset) != type) {
      continue;
    }
    DecodeStringInto(child, text);
    return true;
  }
  return false;
}

std::u16string FormatLength(std::uint32_t milliseconds) {
  const std::uint32_t seconds = (milliseconds / 1000) % 60;
  std::u16string text = base::FormatDecimal(milliseconds / 60000);
  text += u':';
  text += static_cast<char16_t>(u'0' + seconds / 10);
  text += static_cast<char16_t>(u'0' + seconds % 10);
  return text;
}

TrackLibrary::TrackLibrary(std::u16string rootPath) : rootPath_(std::move(rootPath)) {}

bool TrackLibrary::LoadDatabase(std::string* passedOver) {
  std::u16string databasePath = rootPath_ + std::u16string(kDatabaseLocation);
  for (char16_t& unit : databasePath) {
    if (unit == u'/') unit = base::kPathSeparator;
  }
  const auto found = FindBelowDrive(databasePath, rootPath_.size());
  if (!found) return false;
  std::string problem;
  // Only a regular file is read: a FIFO or a device would never end, a link out of the drive
  // is another computer's file.
  const auto file = ResolveDeviceFile(*found, rootPath_, problem);
  base::FileHandle stream;
  if (file) {
    errno = 0;
    stream = base::OpenForReading(*file);
    if (!stream) problem = "cannot be opened: " + std::generic_category().message(errno);
  }
  if (stream && ReadDatabase(stream.get())) return true;
  if (stream) problem = "does not begin with \"mhbd\", so it is not a device database";
  if (passedOver != nullptr) *passedOver = "the database " + problem;
  return false;
}

bool TrackLibrary::ReadDatabase(std::FILE* stream) {
  // The tag comes first: a file of another form is passed over whatever its lengths say. A
  // file too short to hold it is a database cut short.
  unsigned char tag[4];
  const std::size_t got = std::fread(tag, 1, sizeof tag, stream);
  if (got == sizeof tag && base::LoadU32Le(tag) != itunesdb::kTagMhbd) return false;
  if (got == 0) throw MalformedDatabase("the database is empty");
  if (got < sizeof tag || std::fseek(stream, -static_cast<long>(got), SEEK_CUR) != 0) {
    throw MalformedDatabase("the database ends inside its first record");
  }
  // The tree lives only while the library is built, and goes with its arena.
  itunesdb::RecordArena arena;
  itunesdb::FileChunkReader reader(stream, arena);
  if (!reader.SizeFitsOffsets()) {
    throw MalformedDatabase("the database is larger than 2 GB, far beyond any device's");
  }
  std::optional<itunesdb::RecordBytes> head = reader.ReadChunk(itunesdb::ChunkContext::kNone);
  if (!head) throw MalformedDatabase("the database ends inside its first record");
  const DbChunk root = itunesdb::ParseChunk(*head, reader, itunesdb::ChunkContext::kNone, arena,
                                            itunesdb::KeptSets::kTracksAndPlaylists);

  const DbChunk* trackSet = nullptr;
  const DbChunk* playlistSet = nullptr;
  for (const DbChunk& set : root.children) {
    const std::uint32_t type = set.U32At(itunesdb::kMhsdSetTypeOffset);
    if (type == itunesdb::kTrackSet) trackSet = &set;
    if (type == itunesdb::kPlaylistSet) playlistSet = &set;
  }
  if (trackSet == nullptr) throw MalformedDatabase("the database has no track set");
  if (playlistSet == nullptr) throw MalformedDatabase("the database has no playlist set");
  std::vector<std::uint32_t> ids;
  LoadTracks(FirstChild(*trackSet, "the track set"), ids);
  // The playlists look up the ids of the tracks, which the map of tracks answers slowly.
  LoadPlaylists(FirstChild(*playlistSet, "the playlist set"), KnownIds(std::move(ids)));
  return true;
}

void TrackLibrary::LoadTracks(const DbChunk& trackList, std::vector<std::uint32_t>& ids) {
  ids.reserve(trackList.children.size());
  // Texts are decoded into strings kept from track to track, then copied once to their places.
  std::array<std::u16string, MhodTexts::kCount> decoded;
  std::array<std::u16string_view, MhodTexts::kCount> texts;
  for (const DbChunk& record : trackList.children) {
    // Filled in place: a later track with the same id replaces the earlier one.
    const std::uint32_t id = record.U32At(itunesdb::kMhitTrackIdOffset);
    ids.push_back(id);
    // Writers store tracks in ascending id mostly: the end is then the place, found at once.
    const auto place = tracks_.empty() || std::prev(tracks_.end())->first < id
                           ? tracks_.end()
                           : tracks_.lower_bound(id);
    const bool added = place == tracks_.end() || place->first != id;
    const auto entry = added ? tracks_.try_emplace(place, id) : place;
    Track& track = entry->second;
    if (!added) track = Track{};
    track.trackId = id;
    track.fileSize = record.U32At(itunesdb::kMhitFileSizeOffset);
    track.lengthMs = record.U32At(itunesdb::kMhitLengthMsOffset);
    const std::uint32_t found = ReadTrackStrings(record, decoded);
    for (std::size_t type = 0; type < texts.size(); ++type) {
      texts[type] =
          (found & (1u << type)) != 0 ? std::u16string_view(decoded[type]) : std::u16string_view();
    }
    track.mhodText.Assign(texts);

    const std::u16string_view location = texts[kLocationMhod];
    track.devicePath.reserve(rootPath_.size() + 1 + location.size());
    track.devicePath = rootPath_;
    // Some writers leave out the leading separator; the location is below the drive all the same.
    if (!location.empty() && location.front() != u':') track.devicePath += base::kPathSeparator;
    track.devicePath += location;
    std::replace(track.devicePath.begin() + static_cast<std::ptrdiff_t>(rootPath_.size()),
                 track.devicePath.end(), u':', base::kPathSeparator);
    track.rootLength = static_cast<std::uint32_t>(rootPath_.size());

    track.title = texts[kTitleMhod];
    track.artist = texts[kArtistMhod];
    track.album = texts[kAlbumMhod];
    track.genre = texts[kGenreMhod];
    track.lengthText = FormatLength(track.lengthMs);
  }
}

void TrackLibrary::LoadPlaylists(const DbChunk& playlistList, const KnownIds& known) {
  std::vector<std::uint32_t> held;
  for (const DbChunk& record : playlistList.children) {
    std::u16string name;
    ReadMhodText(record, 1, name);
    if (record.U8At(itunesdb::kMhypMasterFlagOffset) != 0) {
      deviceName_ = std::move(name);
      continue;
    }
    Playlist& playlist = playlists_.emplace_back();
    playlist.name = std::move(name);
    held.clear();
    for (const DbChunk& item : record.children) {
      if (item.Tag() != itunesdb::kTagMhip) continue;
      const std::uint32_t id = item.U32At(itunesdb::kMhipTrackIdOffset);
      if (known.Contains(id)) held.push_back(id);
    }
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    for (std::uint32_t id : held) playlist.trackIds.emplace_hint(playlist.trackIds.end(), id, id);
  }
}

}  // namespace kestrune::library

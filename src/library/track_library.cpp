#include "library/track_library.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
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

// A track's record holds its fields up to the length's.
constexpr std::size_t kSmallestTrackRecord = itunesdb::kMhitLengthMsOffset + 4;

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

void RequireList(const DbChunk& set, const char* what) {
  if (set.children.empty()) throw MalformedDatabase(std::string(what) + " has no list");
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

// The ids of a device's tracks, for looking many up at once: a bit per id answers faster than
// the store's search.
class KnownIds {
 public:
  explicit KnownIds(const TrackStore& tracks);
  bool Contains(std::uint32_t id) const;

 private:
  // A bit per id from `first_` on, or the ids in ascending order.
  std::uint32_t first_ = 0;
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint32_t> sorted_;
};

KnownIds::KnownIds(const TrackStore& tracks) {
  if (tracks.empty()) return;
  // The store holds each id once, in ascending order.
  const std::uint32_t low = tracks.begin()->first;
  const std::uint32_t high = std::prev(tracks.end())->first;
  // A bit per id when that takes no more memory than a list would: writers number their tracks
  // from 1 up, so it nearly always does.
  if ((high - low) / 64 < tracks.size()) {
    first_ = low;
    bits_.assign((high - low) / 64 + 1, 0);
    for (const auto& [id, track] : tracks)
      bits_[(id - first_) / 64] |= std::uint64_t{1} << ((id - first_) % 64);
    return;
  }
  sorted_.reserve(tracks.size());
  for (const auto& [id, track] : tracks) sorted_.push_back(id);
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

// Gathers the tracks and playlists as the walk reads them. The last data set of each type
// counts, and a fault in one of its records (a field outside it, a string past its end) refuses
// the database only once the walk has shown that it counts, and after the faults of the
// database's shape: the same refusal as when the whole tree was read first.
class TrackLibrary::Gatherer final : public itunesdb::ListSink {
 public:
  Gatherer(TrackLibrary& library, std::size_t fileSize) : library_(library), fileSize_(fileSize) {}

  void BeginList(const DbChunk& set, std::size_t index, const DbChunk& listRecord) override {
    const std::uint32_t type = set.TryU32At(itunesdb::kMhsdSetTypeOffset).value_or(0);
    gathering_ = index == 0 ? type : 0;
    if (gathering_ == itunesdb::kTrackSet) {
      tracks_ = TrackStore();
      trackFault_ = nullptr;
      // The list's count, when it has one, unless the file is too short to hold so many tracks.
      const std::size_t count =
          listRecord.TryU32At(itunesdb::ShapeOf(itunesdb::kTagMhlt).countOffset).value_or(0);
      const std::size_t fits = fileSize_ / kSmallestTrackRecord;
      tracks_.Reserve(std::min(count, fits));
    } else if (gathering_ == itunesdb::kPlaylistSet) {
      playlists_.clear();
      playlistFault_ = nullptr;
    }
  }

  void Item(const DbChunk& item) override {
    if (gathering_ == itunesdb::kTrackSet && !trackFault_) {
      try {
        AddTrack(item);
      } catch (const MalformedDatabase&) {
        trackFault_ = std::current_exception();
      }
    } else if (gathering_ == itunesdb::kPlaylistSet && !playlistFault_) {
      try {
        AddPlaylist(item);
      } catch (const MalformedDatabase&) {
        playlistFault_ = std::current_exception();
      }
    }
  }

  // Once the walk is over and the counting sets are known to have lists: their faults, tracks
  // first, then the playlists with the tracks they hold.
  void FinishTracks() {
    if (trackFault_) std::rethrow_exception(trackFault_);
    tracks_.Order();
    library_.tracks_ = std::move(tracks_);
  }
  void FinishPlaylists() {
    if (playlistFault_) std::rethrow_exception(playlistFault_);
    const KnownIds known(library_.tracks_);
    for (PendingPlaylist& pending : playlists_) {
      if (pending.master) {
        library_.deviceName_ = std::move(pending.name);
        continue;
      }
      Playlist& playlist = library_.playlists_.emplace_back();
      playlist.name = std::move(pending.name);
      std::vector<std::uint32_t>& held = pending.ids;
      held.erase(std::remove_if(held.begin(), held.end(),
                                [&known](std::uint32_t id) { return !known.Contains(id); }),
                 held.end());
      std::sort(held.begin(), held.end());
      held.erase(std::unique(held.begin(), held.end()), held.end());
      for (std::uint32_t id : held) playlist.trackIds.emplace_hint(playlist.trackIds.end(), id, id);
    }
  }

 private:
  struct PendingPlaylist {
    std::u16string name;
    bool master = false;
    std::vector<std::uint32_t> ids;
  };

  void AddTrack(const DbChunk& record);
  void AddPlaylist(const DbChunk& record) {
    PendingPlaylist& playlist = playlists_.emplace_back();
    ReadMhodText(record, 1, playlist.name);
    playlist.master = record.U8At(itunesdb::kMhypMasterFlagOffset) != 0;
    if (playlist.master) return;
    for (const DbChunk& item : record.children) {
      if (item.Tag() == itunesdb::kTagMhip) {
        playlist.ids.push_back(item.U32At(itunesdb::kMhipTrackIdOffset));
      }
    }
  }

  TrackLibrary& library_;
  std::size_t fileSize_;
  // The type of the set whose list is being read, or 0 for any other record.
  std::uint32_t gathering_ = 0;
  // The tracks of the set being read.
  TrackStore tracks_;
  std::vector<PendingPlaylist> playlists_;
  std::exception_ptr trackFault_;
  std::exception_ptr playlistFault_;
  // Texts are decoded into strings kept from track to track, then copied once to their places.
  std::array<std::u16string, MhodTexts::kCount> decoded_;
  TextPool textPool_;
};

void TrackLibrary::Gatherer::AddTrack(const DbChunk& record) {
  const std::u16string& rootPath = library_.rootPath_;
  const std::uint32_t id = record.U32At(itunesdb::kMhitTrackIdOffset);
  // A later track with the same id replaces the earlier one when the tracks are put in order.
  Track& track = tracks_.Add(id);
  track.fileSize = record.U32At(itunesdb::kMhitFileSizeOffset);
  track.lengthMs = record.U32At(itunesdb::kMhitLengthMsOffset);
  const std::uint32_t found = ReadTrackStrings(record, decoded_);
  std::array<std::u16string_view, MhodTexts::kCount> texts;
  for (std::size_t type = 0; type < texts.size(); ++type) {
    texts[type] =
        (found & (1u << type)) != 0 ? std::u16string_view(decoded_[type]) : std::u16string_view();
  }
  track.mhodText.Assign(texts, &textPool_);

  const std::u16string_view location = texts[kLocationMhod];
  track.devicePath.reserve(rootPath.size() + 1 + location.size());
  track.devicePath = rootPath;
  // Some writers leave out the leading separator; the location is below the drive all the same.
  if (!location.empty() && location.front() != u':') track.devicePath += base::kPathSeparator;
  track.devicePath += location;
  std::replace(track.devicePath.begin() + static_cast<std::ptrdiff_t>(rootPath.size()),
               track.devicePath.end(), u':', base::kPathSeparator);
  track.rootLength = static_cast<std::uint32_t>(rootPath.size());

  track.lengthText = FormatLength(track.lengthMs);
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
  // The tree lives only while the library is built, and goes with its arena; the tracks and
  // playlists are gathered as they are read, and are no part of it.
  itunesdb::RecordArena arena;
  itunesdb::FileChunkReader reader(stream, arena);
  if (!reader.SizeFitsOffsets()) {
    throw MalformedDatabase("the database is larger than 2 GB, far beyond any device's");
  }
  std::optional<itunesdb::RecordBytes> head = reader.ReadChunk(itunesdb::ChunkContext::kNone);
  if (!head) throw MalformedDatabase("the database ends inside its first record");
  Gatherer gatherer(*this, static_cast<std::size_t>(reader.Size()));
  const DbChunk root = itunesdb::ParseChunk(*head, reader, itunesdb::ChunkContext::kNone, arena,
                                            itunesdb::KeptSets::kTracksAndPlaylists, &gatherer);

  const DbChunk* trackSet = nullptr;
  const DbChunk* playlistSet = nullptr;
  for (const DbChunk& set : root.children) {
    const std::uint32_t type = set.U32At(itunesdb::kMhsdSetTypeOffset);
    if (type == itunesdb::kTrackSet) trackSet = &set;
    if (type == itunesdb::kPlaylistSet) playlistSet = &set;
  }
  if (trackSet == nullptr) throw MalformedDatabase("the database has no track set");
  if (playlistSet == nullptr) throw MalformedDatabase("the database has no playlist set");
  // The lists' records were gathered from the first record of the last set of each type.
  RequireList(*trackSet, "the track set");
  gatherer.FinishTracks();
  RequireList(*playlistSet, "the playlist set");
  gatherer.FinishPlaylists();
  return true;
}

}  // namespace kestrune::library

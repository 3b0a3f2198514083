/*
 * Reads a version 3 compound file held in memory. Open runs four steps in a fixed order, each
 * using what the step before it set. The header gives the sector count. The FAT is gathered from
 * sector numbers listed in the header and in the DIFAT chain. The directory is read through the
 * FAT, and its stream entries are collected. Finally the mini stream and mini FAT are located.
 * OpenStream finds a stream by name and returns a StreamReader that holds each piece's offset into
 * the same span, so the file's bytes must outlive every reader.
 */
#include "compoundfile/reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/bytes.h"

namespace kestrune::compoundfile {
namespace {

// Rounds up to whole units; example: 1000 bytes in 512-byte sectors gives 2.
std::uint64_t CeilDiv(std::uint64_t value, std::uint64_t unit) {
  return value / unit + (value % unit != 0 ? 1 : 0);
}

// Follows a chain of sector numbers through `table`. With `links` given, exactly that many
// sectors are taken and the rest of the chain is not looked at; without, the chain runs to its
// end mark. Every sector must be below `limit` and appear once: a chain that leaves the file,
// meets any other mark, or comes back to a sector it has passed is refused.
std::optional<std::vector<std::uint32_t>> FollowChain(const std::vector<std::uint32_t>& table,
                                                      std::uint64_t limit, std::uint32_t start,
                                                      std::optional<std::uint64_t> links) {
  // Capping at the table's size keeps `table[sector]` in range as well as inside the file.
  limit = std::min<std::uint64_t>(limit, table.size());
  // More links than there are usable sectors cannot all be distinct, so the chain is refused at
  // once.
  if (links && *links > limit) return std::nullopt;
  std::vector<std::uint32_t> chain;
  std::vector<bool> passed(static_cast<std::size_t>(limit), false);
  std::uint32_t sector = start;
  // With a count, an end mark met too early is refused like any other out-of-range value. Example:
  // from 0 over {1, end}, links 2 gives {0, 1}, and links 3 fails on the end mark.
  while (links ? chain.size() < *links : sector != kEndOfChain) {
    if (sector >= limit || passed[sector]) return std::nullopt;
    passed[sector] = true;
    chain.push_back(sector);
    sector = table[sector];
  }
  return chain;
}

}  // namespace

StreamReader::StreamReader(std::span<const unsigned char> file,
                           std::vector<std::size_t> pieceOffsets, std::size_t pieceSize,
                           std::uint64_t size)
    : file_(file), pieceOffsets_(std::move(pieceOffsets)), pieceSize_(pieceSize), size_(size) {}

// Copies from the current position, which persists between calls, one piece at a time. Each step
// takes the smallest of the rest of the piece, the rest of the stream and the rest of the request.
// Example: with 64-byte pieces, position 60 and count 10, it copies 4 bytes from piece 0, then 6
// from piece 1. It returns fewer than `count` only at the end of the stream.
std::size_t StreamReader::Read(unsigned char* into, std::size_t count) {
  std::size_t done = 0;
  while (done < count && position_ < size_) {
    const auto piece = static_cast<std::size_t>(position_ / pieceSize_);
    const auto within = static_cast<std::size_t>(position_ % pieceSize_);
    const std::uint64_t take = std::min<std::uint64_t>(
        {pieceSize_ - within, size_ - position_, static_cast<std::uint64_t>(count - done)});
    std::memcpy(into + done, file_.data() + pieceOffsets_[piece] + within,
                static_cast<std::size_t>(take));
    done += static_cast<std::size_t>(take);
    position_ += take;
  }
  return done;
}

std::optional<CompoundFileReader> CompoundFileReader::Open(std::span<const unsigned char> file) {
  CompoundFileReader reader(file);
  // The order matters: the FAT needs sectorCount_, the directory needs the FAT, and the mini
  // stream needs the root entry's start and size.
  if (!reader.ReadHeader() || !reader.ReadFat() || !reader.ReadDirectory() ||
      !reader.ReadMiniStream()) {
    return std::nullopt;
  }
  return reader;
}

bool CompoundFileReader::ReadHeader() {
  if (file_.size() < kHeaderSize) return false;
  const unsigned char* head = file_.data();
  if (!std::equal(kSignature.begin(), kSignature.end(), head)) return false;
  if (base::LoadU16Le(head + header::kByteOrder) != 0xFFFE) return false;
  // Version 3: 512-byte sectors. ole32 writes version 4 (4096-byte sectors) only when asked.
  if (base::LoadU16Le(head + header::kMajorVersion) != 3) return false;
  // Shifts 9 and 6 mean 512-byte sectors and 64-byte mini sectors, which kSectorSize and
  // kMiniSectorSize assume.
  if (base::LoadU16Le(head + header::kSectorShift) != 9) return false;
  if (base::LoadU16Le(head + header::kMiniSectorShift) != 6) return false;
  // The cutoff decides which streams live in the mini stream, so OpenStream relies on it being the
  // expected value.
  if (base::LoadU32Le(head + header::kMiniStreamCutoff) != kMiniStreamCutoff) return false;
  // A partial sector at the end is never used.
  sectorCount_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(
      (file_.size() - kSectorSize) / kSectorSize, kMaxRegularSector + std::uint64_t{1}));
  return true;
}

bool CompoundFileReader::ReadFat() {
  const unsigned char* head = file_.data();
  const std::uint32_t fatSectorCount = base::LoadU32Le(head + header::kFatSectorCount);
  // A count larger than the file's sectors cannot be satisfied; refusing it also bounds the
  // reserve below.
  if (fatSectorCount > sectorCount_) return false;

  std::vector<std::uint32_t> fatSectors;
  fatSectors.reserve(fatSectorCount);
  // The header holds the first kHeaderDifatCount FAT sector numbers.
  for (std::size_t i = 0; i < kHeaderDifatCount && fatSectors.size() < fatSectorCount; ++i) {
    fatSectors.push_back(base::LoadU32Le(head + header::kDifat + 4 * i));
  }
  // The rest of the list is in a chain of DIFAT sectors, each ending with the next one's number.
  const std::size_t perDifatSector = kSectorSize / 4 - 1;
  std::vector<bool> passed(sectorCount_, false);
  std::uint32_t difat = base::LoadU32Le(head + header::kFirstDifatSector);
  while (fatSectors.size() < fatSectorCount) {
    // The same guard as FollowChain: stay inside the file and never revisit, so a looping DIFAT
    // chain ends in failure.
    if (difat >= sectorCount_ || passed[difat]) return false;
    passed[difat] = true;
    const unsigned char* at = file_.data() + SectorOffset(difat);
    for (std::size_t i = 0; i < perDifatSector && fatSectors.size() < fatSectorCount; ++i) {
      fatSectors.push_back(base::LoadU32Le(at + 4 * i));
    }
    difat = base::LoadU32Le(at + 4 * perDifatSector);
  }

  const std::size_t perSector = kSectorSize / 4;
  fat_.reserve(fatSectors.size() * perSector);
  for (const std::uint32_t sector : fatSectors) {
    // Every listed FAT sector is checked before it is read, since the DIFAT numbers come straight
    // from the file.
    if (sector >= sectorCount_) return false;
    const unsigned char* at = file_.data() + SectorOffset(sector);
    // fat_ is indexed by sector number: each FAT sector adds the next 128 links.
    for (std::size_t i = 0; i < perSector; ++i) fat_.push_back(base::LoadU32Le(at + 4 * i));
  }
  return true;
}

std::optional<std::vector<std::uint32_t>> CompoundFileReader::RegularChain(
    std::uint32_t start, std::optional<std::uint64_t> links) const {
  return FollowChain(fat_, sectorCount_, start, links);
}

bool CompoundFileReader::ReadDirectory() {
  // An empty optional means no count, so the directory chain runs to its end mark.
  const auto sectors =
      RegularChain(base::LoadU32Le(file_.data() + header::kFirstDirectorySector), {});
  if (!sectors || sectors->empty()) return false;
  const std::size_t perSector = kSectorSize / kDirectoryEntrySize;
  const std::size_t entryCount = sectors->size() * perSector;
  // An entry id picks its chain sector by `id / perSector` and its slot within that sector by the
  // remainder.
  const auto entryAt = [&](std::size_t id) {
    return file_.data() + SectorOffset((*sectors)[id / perSector]) +
           (id % perSector) * kDirectoryEntrySize;
  };

  const unsigned char* root = entryAt(0);
  // Entry 0 must be the root, because its child starts the walk and its start and size locate the
  // mini stream.
  if (root[entry::kType] != static_cast<unsigned char>(EntryType::kRoot)) return false;
  // Sizes are 32-bit in version 3 files; old writers left garbage in the field's high half.
  miniStreamSize_ = base::LoadU32Le(root + entry::kSize);
  miniStreamStart_ = base::LoadU32Le(root + entry::kStartSector);

  // Walk the root's sibling tree; an entry met twice means the tree has a cycle.
  std::vector<bool> met(entryCount, false);
  met[0] = true;
  std::vector<std::pair<std::uint32_t, Entry>> found;
  // A depth-first walk over siblings only. A storage's child is never pushed, so only streams
  // directly under the root are collected, although storages are still checked.
  std::vector<std::uint32_t> pending{base::LoadU32Le(root + entry::kChild)};
  while (!pending.empty()) {
    const std::uint32_t id = pending.back();
    pending.pop_back();
    if (id == kNoEntry) continue;
    if (id >= entryCount || met[id]) return false;
    met[id] = true;
    const unsigned char* at = entryAt(id);
    const auto type = static_cast<EntryType>(at[entry::kType]);
    if (type != EntryType::kStream && type != EntryType::kStorage) return false;
    const std::uint16_t nameBytes = base::LoadU16Le(at + entry::kNameLength);
    // The length is in bytes and includes the terminator: it must be even, at least one unit, and
    // at most kMaxNameUnits plus the terminator.
    if (nameBytes < 2 || nameBytes > 2 * (kMaxNameUnits + 1) || nameBytes % 2 != 0) return false;
    if (type == EntryType::kStream) {
      Entry stream;
      // Reads at most the units before the terminator, and stops earlier at a zero unit.
      for (std::size_t i = 0; i + 1 < nameBytes / 2u; ++i) {
        const char16_t unit = base::LoadU16Le(at + entry::kName + 2 * i);
        if (unit == 0) break;
        stream.name += unit;
      }
      stream.startSector = base::LoadU32Le(at + entry::kStartSector);
      stream.size = base::LoadU32Le(at + entry::kSize);
      found.emplace_back(id, std::move(stream));
    }
    pending.push_back(base::LoadU32Le(at + entry::kLeftSibling));
    pending.push_back(base::LoadU32Le(at + entry::kRightSibling));
  }
  // Sorting by entry id makes StreamNames follow directory position rather than the order of the
  // tree walk.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [id, stream] : found) streams_.push_back(std::move(stream));
  return true;
}

bool CompoundFileReader::ReadMiniStream() {
  // The mini stream's chain is limited to as many sectors as its size needs. A size of 0 gives an
  // empty chain, and a mini FAT start at the end mark gives none, so a file without small streams
  // passes this step.
  const auto miniStream = RegularChain(miniStreamStart_, CeilDiv(miniStreamSize_, kSectorSize));
  const auto sectors =
      RegularChain(base::LoadU32Le(file_.data() + header::kFirstMiniFatSector), {});
  if (!miniStream || !sectors) return false;
  miniStreamSectors_ = *miniStream;
  const std::size_t perSector = kSectorSize / 4;
  // miniFat_ is indexed by mini sector number, 128 links per FAT-sized sector.
  miniFat_.reserve(sectors->size() * perSector);
  for (const std::uint32_t sector : *sectors) {
    const unsigned char* at = file_.data() + SectorOffset(sector);
    for (std::size_t i = 0; i < perSector; ++i) miniFat_.push_back(base::LoadU32Le(at + 4 * i));
  }
  return true;
}

std::vector<std::u16string> CompoundFileReader::StreamNames() const {
  std::vector<std::u16string> names;
  for (const Entry& stream : streams_) names.push_back(stream.name);
  return names;
}

std::optional<StreamReader> CompoundFileReader::OpenStream(std::u16string_view name) const {
  // Names match under CompareEntryNames, so case differences in ASCII letters are ignored, and the
  // first match found is used.
  const auto stream = std::find_if(streams_.begin(), streams_.end(), [&](const Entry& entry) {
    return CompareEntryNames(entry.name, name) == 0;
  });
  if (stream == streams_.end()) return std::nullopt;

  std::vector<std::size_t> offsets;
  // Streams below the cutoff live in the mini stream. Their chain must stay among the mini sectors
  // that the mini stream's size covers.
  if (stream->size < kMiniStreamCutoff) {
    const auto chain = FollowChain(miniFat_, CeilDiv(miniStreamSize_, kMiniSectorSize),
                                   stream->startSector, CeilDiv(stream->size, kMiniSectorSize));
    if (!chain) return std::nullopt;
    for (const std::uint32_t mini : *chain) {
      // A mini sector's byte offset in the mini stream picks a regular sector of it and an offset
      // within that sector. Example: mini sector 9 is at byte 576, which is sector index 1, offset
      // 64.
      const std::size_t inMiniStream = mini * kMiniSectorSize;
      offsets.push_back(SectorOffset(miniStreamSectors_[inMiniStream / kSectorSize]) +
                        inMiniStream % kSectorSize);
    }
    return StreamReader(file_, std::move(offsets), kMiniSectorSize, stream->size);
  }
  // Larger streams take exactly the sectors their size needs, straight from the FAT.
  const auto chain = RegularChain(stream->startSector, CeilDiv(stream->size, kSectorSize));
  if (!chain) return std::nullopt;
  for (const std::uint32_t sector : *chain) offsets.push_back(SectorOffset(sector));
  return StreamReader(file_, std::move(offsets), kSectorSize, stream->size);
}

}  // namespace kestrune::compoundfile

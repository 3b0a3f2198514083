#include "itunesdb/chunk_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/address_sanitizer.h"
#include "base/file_mapping.h"

namespace kestrune::itunesdb {
namespace {

// The image is read in steps of this size: few calls to the stream, and a file that turns out
// to be no database early on is not read whole.
constexpr long kReadStep = long{4} << 20;

// A string record's bytes up to the end of its type word.
constexpr std::size_t kPhotoNameTypeEnd = kMhodTypeOffset + 2;

}  // namespace

FileChunkReader::FileChunkReader(std::FILE* stream, RecordArena& arena)
    : stream_(stream), arena_(arena) {
  const long start = std::ftell(stream_);
  if (start >= 0 && std::fseek(stream_, 0, SEEK_END) == 0) {
    const long end = std::ftell(stream_);
    // Offsets are 32-bit; a larger file is never read (no database comes near that size).
    sizeFits_ = end >= 0 && end <= INT32_MAX && std::fseek(stream_, start, SEEK_SET) == 0;
    fileSize_ = sizeFits_ ? end : 0;
  }
  position_ = start < 0 ? 0 : start;
  imageStart_ = position_;
  if (fileSize_ <= imageStart_) return;
  // Mapped where it can be, whole; otherwise read into memory that is only address space until
  // it is read, so that pages are touched as the image fills.
  const auto mappedSize = static_cast<std::size_t>(fileSize_);
  if (const unsigned char* mapped = base::MapFile(stream_, mappedSize)) {
    arena_.AdoptMapping(mapped, mappedSize);
    image_ = mapped + imageStart_;
    filled_ = static_cast<std::size_t>(fileSize_ - imageStart_);
    return;
  }
  readInto_ = static_cast<unsigned char*>(
      arena_.AllocateBlock(static_cast<std::size_t>(fileSize_ - imageStart_)));
  image_ = readInto_;
}

bool FileChunkReader::FillFromStream(long end) {
  if (end > fileSize_) return false;
  // In 64 bits: a step past a file near 2 GB would overflow a 32-bit long.
  const std::int64_t imageEnd = std::min<std::int64_t>(
      fileSize_, std::max<std::int64_t>(end, std::int64_t{imageStart_} +
                                                 static_cast<std::int64_t>(filled_) + kReadStep));
  while (imageStart_ + static_cast<std::int64_t>(filled_) < imageEnd) {
    const auto want = static_cast<std::size_t>(imageEnd - imageStart_) - filled_;
    const std::size_t got = std::fread(readInto_ + filled_, 1, want, stream_);
    filled_ += got;
    if (got == 0) break;
  }
  return end <= imageStart_ + static_cast<long>(filled_);
}

std::optional<RecordBytes> FileChunkReader::ReadChunk(ChunkContext context) {
  const long start = position_;
  if (start < imageStart_ || start > fileSize_) return std::nullopt;
  const auto left = static_cast<std::uint64_t>(fileSize_ - start);

  // Tag, header length and, for "mhod", the total length and the type; the size word of other
  // records is read here too but only used from the record.
  const auto peeked = static_cast<long>(std::min<std::uint64_t>(left, kPhotoNameTypeEnd));
  if (peeked < static_cast<long>(kMinimumRecordLength) || !Fill(start + peeked)) {
    return std::nullopt;
  }
  const unsigned char* const head = image_ + (start - imageStart_);
  const std::uint32_t tag = base::LoadU32Le(head);
  const std::uint32_t headerLength = base::LoadU32Le(head + kHeaderLengthOffset);
  std::uint64_t length = headerLength;
  std::uint64_t kept = headerLength;
  if (tag == kTagMhod) {
    // A string record is kept whole: its total length decides its extent.
    if (peeked < static_cast<long>(kSizeWordOffset + 4)) return std::nullopt;
    length = base::LoadU32Le(head + kSizeWordOffset);
    if (length < headerLength) return std::nullopt;
    kept = length;
    // A photo name record's body is its child, read next as a record of its own: keeping it
    // here as well would keep the rest of the file once per such record when they claim it.
    if (context == ChunkContext::kPhoto && length >= kPhotoNameTypeEnd) {
      const std::uint16_t type = base::LoadU16Le(head + kMhodTypeOffset);
      if (type == 2 || type == 5) kept = std::max<std::uint64_t>(headerLength, kPhotoNameTypeEnd);
    }
  }
  if (headerLength < kMinimumRecordLength || length > left) return std::nullopt;
  const auto size = static_cast<std::size_t>(kept);
  if (!Fill(start + static_cast<long>(size))) return std::nullopt;
#ifdef KESTRUNE_ADDRESS_SANITIZER
  unsigned char* copy = arena_.AllocateArray<unsigned char>(size);
  std::memcpy(copy, head, size);
  RecordBytes record(copy, size);
#else
  RecordBytes record(head, size);
#endif
  position_ = start + static_cast<long>(kept == length ? kept : headerLength);
  return record;
}

}  // namespace kestrune::itunesdb

#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "itunesdb/db_chunk.h"
#include "itunesdb/record_arena.h"

namespace kestrune::itunesdb {

// The source of records, read front to back one record at a time.
class DbChunkReader {
 public:
  virtual std::int32_t Tell() = 0;
  // The next record, read in `context`: its header, or for "mhod" the whole record, in a new
  // buffer of the tree being built; the source then stands behind what was read. A photo name
  // record (an "mhod" of type 2 or 5 in the photo context) is a container whose child fills its
  // body: only its header is read, with the type if the header is shorter, and the source stands
  // at the start of its body. None when the source ends inside the record or the record's
  // lengths are impossible.
  virtual std::optional<RecordBytes> ReadChunk(ChunkContext context) = 0;

 protected:
  // Never deleted through this interface.
  ~DbChunkReader() = default;
};

// Records from a file stream opened in byte mode. The stream is borrowed: whoever opened it
// closes it. The file is one image held by the arena: mapped where the system allows, else read
// front to back as the records need it, in large steps. Asking the stream once or twice per
// record cost more than reading the records, and so did copying each record out of a read-ahead
// window. Records are views of the image; under AddressSanitizer each is copied into memory of
// its own in the arena instead, with poisoned gaps around it, so that a read past a record's end
// is caught.
class FileChunkReader final : public DbChunkReader {
 public:
  // The image and the record buffers are made in `arena`, which the tree must not outlive.
  FileChunkReader(std::FILE* stream, RecordArena& arena);

  std::int32_t Tell() override { return static_cast<std::int32_t>(position_); }
  std::optional<RecordBytes> ReadChunk(ChunkContext context) override;

  // False when the stream is too large for 32-bit offsets (or its size cannot be told); such a
  // stream is never read.
  bool SizeFitsOffsets() const { return sizeFits_; }
  // The stream's size in bytes; 0 when it does not fit.
  long Size() const { return fileSize_; }

 private:
  // Makes the image hold the file up to offset `end`; false when the stream ends before it.
  bool Fill(long end) {
    return end <= imageStart_ + static_cast<long>(filled_) || FillFromStream(end);
  }
  bool FillFromStream(long end);

  std::FILE* stream_;
  RecordArena& arena_;
  // Lengths are checked against the bytes left before anything is read for them.
  long fileSize_ = 0;
  bool sizeFits_ = false;
  long position_ = 0;
  // The file from `imageStart_` (where the stream stood) to its end, of which the first
  // `filled_` bytes have been read; `readInto_` is the same memory when it is read, not mapped.
  long imageStart_ = 0;
  const unsigned char* image_ = nullptr;
  unsigned char* readInto_ = nullptr;
  std::size_t filled_ = 0;
};

}  // namespace kestrune::itunesdb

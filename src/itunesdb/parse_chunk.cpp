#include "itunesdb/parse_chunk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/huge_pages.h"

namespace kestrune::itunesdb {
namespace {

[[noreturn]] void Refuse(const std::string& what, std::int64_t offset) {
  throw MalformedDatabase(what + " at offset " + std::to_string(offset));
}

// Where the data sets' lists stand below the root.
constexpr int kListDepth = 2;

// A record's children while they are read. The master playlist's list of 40,000 entries grows
// one to over a megabyte: in huge pages, that costs a few page faults, not hundreds.
using ChildList = std::vector<DbChunk, base::LargeBlockAllocator<DbChunk>>;

// The walk calls the file reader directly, not through its interface: a call through the
// interface for each of half a million records cost a tenth of the walk.
class TreeBuilder {
 public:
  TreeBuilder(FileChunkReader& reader, RecordArena& arena, KeptSets kept, ListSink* sink)
      : reader_(reader), arena_(arena), kept_(kept), sink_(sink) {}

  DbChunk ReadAndParse(ChunkContext context, int depth, bool keep = true) {
    const std::int32_t offset = reader_.Tell();
    std::optional<RecordBytes> record = reader_.ReadChunk(context);
    if (!record) Refuse("truncated or impossible record", offset);
    return Parse(*record, context, depth, offset, keep);
  }

  // Without `keep`, the records below are read and checked alike, but no list is made for them.
  DbChunk Parse(RecordBytes record, ChunkContext context, int depth, std::int64_t offset,
                bool keep = true) {
    if (depth > kMaximumNesting) Refuse("records nested too deeply", offset);
    DbChunk node{record, {}};
    // With a sink, a list gathers none of its records: each of them gathers its own only for the
    // sink's call, and nothing below is gathered.
    const bool toSink = keep && sink_ != nullptr;
    if (toSink && depth == kListDepth - 1) {
      set_ = node;
      listsInSet_ = 0;
    }
    if (toSink && depth == kListDepth) sink_->BeginList(set_, listsInSet_++, node);
    const bool item = toSink && depth == kListDepth + 1;
    const bool gather = keep && !(toSink && depth == kListDepth);
    const bool keepBelow = keep && !item;
    const std::uint32_t tag = node.Tag();
    const RecordShape shape = ShapeOf(tag);
    // Most records are string records without children: nothing more to do for them.
    if (shape.kind == RecordKind::kUnknown ||
        (shape.kind == RecordKind::kString && !IsPhotoNameRecord(node, context))) {
      if (item) sink_->Item(node);
      return node;
    }
    ChunkContext childContext = context;
    if (tag == kTagMhbd) childContext = ChunkContext::kMusic;
    if (tag == kTagMhfd) childContext = ChunkContext::kPhoto;

    // Children are gathered in a list kept per depth, then copied into the arena at their exact
    // count: no list grows in the arena, and the lists are reused from record to record.
    ChildList& children = pending_[static_cast<std::size_t>(depth)];
    children.clear();
    switch (shape.kind) {
      case RecordKind::kList:
        for (std::uint32_t i = 0, count = node.U32At(shape.countOffset); i < count; ++i) {
          const DbChunk child = tag == kTagMhbd && kept_ != KeptSets::kAll
                                    ? ReadSet(childContext, depth + 1)
                                    : ReadAndParse(childContext, depth + 1, keepBelow);
          if (gather) children.push_back(child);
        }
        break;
      case RecordKind::kLength:
        ParseByLength(node, childContext, depth, offset, keepBelow, gather, children);
        break;
      case RecordKind::kString: {
        // ReadChunk left the body to the child, which begins where the body begins.
        const DbChunk child = ReadAndParse(context, depth + 1, keepBelow);
        if (gather) children.push_back(child);
        break;
      }
      case RecordKind::kUnknown:
        // Only the header belongs to it; whatever follows is read as the next record.
        break;
    }
    if (item) {
      node.children = std::span<DbChunk>(children);
      sink_->Item(node);
      node.children = {};
      return node;
    }
    if (!children.empty()) {
      DbChunk* kept = arena_.AllocateArray<DbChunk>(children.size());
      std::uninitialized_copy(children.begin(), children.end(), kept);
      node.children = std::span<DbChunk>(kept, children.size());
    }
    return node;
  }

 private:
  static bool IsPhotoNameRecord(const DbChunk& node, ChunkContext context) {
    if (context != ChunkContext::kPhoto) return false;
    const std::uint16_t type = node.U16At(kMhodTypeOffset);
    return type == 2 || type == 5;
  }

  // A data set of a type the library ignores is read and checked, then only its header is kept,
  // copied anew.
  DbChunk ReadSet(ChunkContext context, int depth) {
    const RecordArena::Mark mark = arena_.Here();
    const std::int32_t offset = reader_.Tell();
    std::optional<RecordBytes> record = reader_.ReadChunk(context);
    if (!record) Refuse("truncated or impossible record", offset);
    const DbChunk head{*record, {}};
    const bool typed = head.Tag() == kTagMhsd && record->size() >= kMhsdSetTypeOffset + 4;
    const std::uint32_t type = typed ? head.U32At(kMhsdSetTypeOffset) : 0;
    const bool dropped = typed && type != kTrackSet && type != kPlaylistSet;
    DbChunk set = Parse(*record, context, depth, offset, !dropped);
    if (set.Tag() != kTagMhsd) return set;
    // A set header too short for its type is refused, once its records have been read.
    if (!typed) set.RequireField(kMhsdSetTypeOffset, 4);
    if (!dropped) return set;
    header_.assign(set.rawRecord.begin(), set.rawRecord.end());
    arena_.Rewind(mark);
    unsigned char* copy = arena_.AllocateArray<unsigned char>(header_.size());
    std::copy(header_.begin(), header_.end(), copy);
    return DbChunk{RecordBytes(copy, header_.size()), {}};
  }

  void ParseByLength(const DbChunk& node, ChunkContext context, int depth, std::int64_t offset,
                     bool keep, bool gather, ChildList& children) {
    const std::uint32_t total = node.U32At(kSizeWordOffset);
    const std::uint32_t header = node.HeaderLength();
    if (total < header) Refuse("total length below header length", offset);
    std::int64_t remaining = std::int64_t{total} - header;
    while (remaining > 0) {
      const std::int32_t before = reader_.Tell();
      const DbChunk child = ReadAndParse(context, depth + 1, keep);
      if (gather) children.push_back(child);
      remaining -= std::int64_t{reader_.Tell()} - before;
    }
  }

  FileChunkReader& reader_;
  RecordArena& arena_;
  KeptSets kept_;
  ListSink* sink_;
  // The data set being walked and how many of its records have begun, for the sink.
  DbChunk set_;
  std::size_t listsInSet_ = 0;
  std::vector<unsigned char> header_;
  std::array<ChildList, kMaximumNesting + 1> pending_;
};

}  // namespace

DbChunk ParseChunk(RecordBytes record, FileChunkReader& reader, ChunkContext context,
                   RecordArena& arena, KeptSets kept, ListSink* sink) {
  TreeBuilder builder(reader, arena, kept, sink);
  const std::int64_t offset =
      std::int64_t{reader.Tell()} - static_cast<std::int64_t>(record.size());
  return builder.Parse(record, context, 0, offset);
}

DbChunk ParseDatabase(FileChunkReader& reader, RecordArena& arena, KeptSets kept) {
  TreeBuilder builder(reader, arena, kept, nullptr);
  return builder.ReadAndParse(ChunkContext::kNone, 0);
}

}  // namespace kestrune::itunesdb

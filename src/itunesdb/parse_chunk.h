#pragma once

#include <cstddef>

#include "itunesdb/chunk_reader.h"
#include "itunesdb/db_chunk.h"
#include "itunesdb/record_arena.h"

namespace kestrune::itunesdb {

// Which data sets below "mhbd" keep their records. Sets of other types are read and checked as
// a whole either way; the library only looks at the track set and the playlist set, and the
// others (a second copy of the playlists among them) would take a fifth of its memory.
enum class KeptSets { kAll, kTracksAndPlaylists };

// Takes the records of the data sets' lists as the walk reads them, so that they need not be
// kept in the tree: a database's tracks and playlist entries are nearly all of its records, and
// a tree of them cost more than reading them. Only sets the walk keeps (`KeptSets`) are shown.
class ListSink {
 public:
  // A record two levels below the root (a data set's list) begins: `set` is its parent, without
  // its children, and `index` the list's place among the set's records. Both stay valid for the
  // rest of the walk.
  virtual void BeginList(const DbChunk& set, std::size_t index, const DbChunk& list) = 0;
  // A record of that list (a track, a playlist) with its own records as children; the node and
  // its child list last only for the call. Their records in turn are read and checked, not kept,
  // and the list's node in the tree is left without children.
  virtual void Item(const DbChunk& item) = 0;

 protected:
  // Never deleted through this interface.
  ~ListSink() = default;
};

// Builds the node for an already read record and, reading them from `reader`, the nodes of all
// its descendants; child lists are made in `arena`, which must outlive the tree. Throws
// MalformedDatabase when the records do not fit together.
// With a `sink`, the lists' records are given to it instead of being kept. The file reader is
// called directly, without a call through its interface for each record.
DbChunk ParseChunk(RecordBytes record, FileChunkReader& reader, ChunkContext context,
                   RecordArena& arena, KeptSets kept = KeptSets::kAll, ListSink* sink = nullptr);

// Reads the first record from `reader` and parses the whole tree below it. Throws
// MalformedDatabase when the source ends inside that record.
DbChunk ParseDatabase(FileChunkReader& reader, RecordArena& arena, KeptSets kept = KeptSets::kAll);

}  // namespace kestrune::itunesdb

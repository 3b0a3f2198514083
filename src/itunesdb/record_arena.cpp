#include "itunesdb/record_arena.h"

#include <algorithm>

namespace kestrune::itunesdb {

RecordArena::~RecordArena() {
#ifdef KESTRUNE_ARENA_POISONING
  // The heap takes its memory back readable.
  for (const Block& block : blocks_) Unpoison(block.memory.get(), block.size);
#endif
}

void RecordArena::Rewind(const Mark& mark) {
  for (std::size_t i = mark.blocks; i < blocks_.size(); ++i) {
    Unpoison(blocks_[i].memory.get(), blocks_[i].size);
  }
  blocks_.resize(mark.blocks);
#ifdef KESTRUNE_ARENA_POISONING
  if (mark.next != nullptr) ASAN_POISON_MEMORY_REGION(mark.next, mark.left);
#endif
  next_ = mark.next;
  left_ = mark.left;
  held_ = mark.held;
}

void* RecordArena::AllocateFromNewBlock(std::size_t bytes) {
  // A large request gets a block of its own, so the current block's rest is not wasted. Blocks
  // come from operator new, aligned for any type.
  const bool own = bytes > kLargestBlock / 4;
  // Blocks grow from small to large, so that small trees stay small.
  const std::size_t blockSize =
      own ? bytes
          : std::max(bytes, std::min(kLargestBlock,
                                     kFirstBlock << std::min<std::size_t>(blocks_.size(), 8)));
  Block& block = blocks_.emplace_back(
      Block{std::make_unique_for_overwrite<std::byte[]>(blockSize), blockSize});
  held_ += blockSize;
  std::byte* start = block.memory.get();
#ifdef KESTRUNE_ARENA_POISONING
  ASAN_POISON_MEMORY_REGION(start, blockSize);
#endif
  Unpoison(start, bytes);
  if (!own) {
    next_ = start + bytes;
    left_ = blockSize - bytes;
  }
  return start;
}

}  // namespace kestrune::itunesdb

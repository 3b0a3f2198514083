#include "itunesdb/record_arena.h"

#include <algorithm>
#include <new>

#include "base/huge_pages.h"

namespace kestrune::itunesdb {

RecordArena& RecordArena::operator=(RecordArena&& other) noexcept {
  if (this != &other) {
    FreeBlocksFrom(0);
    blocks_ = std::exchange(other.blocks_, {});
    next_ = std::exchange(other.next_, nullptr);
    left_ = std::exchange(other.left_, 0);
    held_ = std::exchange(other.held_, 0);
  }
  return *this;
}

void RecordArena::FreeBlocksFrom(std::size_t first) noexcept {
  for (std::size_t i = first; i < blocks_.size(); ++i) {
    // The heap takes its memory back readable.
    Unpoison(blocks_[i].memory, blocks_[i].size);
    if (blocks_[i].hugePages) {
      FreeHugePages(blocks_[i].memory);
    } else {
      ::operator delete(blocks_[i].memory);
    }
  }
  blocks_.resize(std::min(first, blocks_.size()));
}

void RecordArena::Rewind(const Mark& mark) {
  FreeBlocksFrom(mark.blocks);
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
  const std::size_t grown =
      std::min(kLargestBlock, kFirstBlock << std::min<std::size_t>(blocks_.size(), 9));
  const std::size_t blockSize = own ? bytes : std::max(bytes, grown);
  const bool hugePages = !own && blockSize == kLargestBlock;
  blocks_.reserve(blocks_.size() + 1);
  auto* start =
      static_cast<std::byte*>(hugePages ? AllocateHugePages(blockSize) : ::operator new(blockSize));
  blocks_.push_back(Block{start, blockSize, hugePages});
  held_ += blockSize;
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

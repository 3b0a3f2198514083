#include "itunesdb/record_arena.h"

#include <algorithm>
#include <new>

#include "base/file_mapping.h"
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
    const Block& block = blocks_[i];
    if (block.kind == Kind::kMapping) {
      base::UnmapFile(reinterpret_cast<const unsigned char*>(block.memory), block.size);
      continue;
    }
    // The heap takes its memory back readable.
    Unpoison(block.memory, block.size);
    if (block.kind == Kind::kHugePages) {
      base::FreeHugePages(block.memory);
    } else {
      ::operator delete(block.memory);
    }
  }
  blocks_.resize(std::min(first, blocks_.size()));
}

void RecordArena::Rewind(const Mark& mark) {
  FreeBlocksFrom(mark.blocks);
#ifdef KESTRUNE_ADDRESS_SANITIZER
  if (mark.next != nullptr) ASAN_POISON_MEMORY_REGION(mark.next, mark.left);
#endif
  next_ = mark.next;
  left_ = mark.left;
  held_ = mark.held;
}

void RecordArena::AdoptMapping(const unsigned char* memory, std::size_t bytes) {
  try {
    blocks_.reserve(blocks_.size() + 1);
  } catch (...) {
    base::UnmapFile(memory, bytes);
    throw;
  }
  // Never written through: the arena only unmaps it.
  blocks_.push_back(Block{const_cast<std::byte*>(reinterpret_cast<const std::byte*>(memory)), bytes,
                          Kind::kMapping});
  held_ += bytes;
}

void* RecordArena::AllocateFromNewBlock(std::size_t bytes, bool own) {
  // Blocks come from operator new, aligned for any type.
  // Blocks grow from small to large, so that small trees stay small.
  const std::size_t grown =
      std::min(kLargestBlock, kFirstBlock << std::min<std::size_t>(blocks_.size(), 9));
  std::size_t blockSize = own ? bytes : std::max(bytes, grown);
  // Blocks of the largest size, and larger ones of their own (a file's image), are huge pages.
  const bool hugePages = blockSize >= kLargestBlock;
  if (hugePages) blockSize = base::WholeHugePages(blockSize);
  blocks_.reserve(blocks_.size() + 1);
  auto* start = static_cast<std::byte*>(hugePages ? base::AllocateHugePages(blockSize)
                                                  : ::operator new(blockSize));
  blocks_.push_back(Block{start, blockSize, hugePages ? Kind::kHugePages : Kind::kHeap});
  held_ += blockSize;
#ifdef KESTRUNE_ADDRESS_SANITIZER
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

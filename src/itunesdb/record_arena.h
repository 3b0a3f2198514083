#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Under AddressSanitizer the arena marks what it has not handed out, and a gap after each
// allocation, as unreadable: a read past a record's end is then caught as it would be for a
// heap allocation of its own.
#include "base/address_sanitizer.h"
#ifdef KESTRUNE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace kestrune::itunesdb {

// Memory for one record tree: records and child lists are carved from large blocks and freed
// together when the tree goes, with the image of the file they were read from. A database holds
// hundreds of thousands of small records; making and freeing each on the heap cost more than
// reading them.
class RecordArena {
 public:
  RecordArena() = default;
  RecordArena(RecordArena&& other) noexcept { *this = std::move(other); }
  RecordArena& operator=(RecordArena&& other) noexcept;
  ~RecordArena() { FreeBlocksFrom(0); }

  // Uninitialized memory that stays put until the arena is destroyed. `alignment` is a power
  // of two.
  void* Allocate(std::size_t bytes, std::size_t alignment) {
#ifdef KESTRUNE_ADDRESS_SANITIZER
    // Poisoning works in 8-byte granules: each allocation starts on one, after a poisoned gap.
    alignment = alignment < 8 ? 8 : alignment;
    if (next_ != nullptr) next_ += kGap, left_ = left_ >= kGap ? left_ - kGap : 0;
#endif
    const std::size_t padding =
        (alignment - reinterpret_cast<std::uintptr_t>(next_)) & (alignment - 1);
    if (padding + bytes <= left_) [[likely]] {
      std::byte* result = next_ + padding;
      next_ = result + bytes;
      left_ -= padding + bytes;
      Unpoison(result, bytes);
      return result;
    }
    // A large request gets a block of its own, so the current block's rest is not wasted.
    return AllocateFromNewBlock(bytes, bytes > kLargestBlock / 4);
  }

  // Memory in a block of its own, aligned for any type, such as a file's image read in place.
  // Pages that are never written cost no memory.
  void* AllocateBlock(std::size_t bytes) { return AllocateFromNewBlock(bytes, true); }

  // Takes a mapping made by MapFile, to unmap it with the rest.
  void AdoptMapping(const unsigned char* memory, std::size_t bytes);

  template <typename T>
  T* AllocateArray(std::size_t count) {
    return static_cast<T*>(Allocate(count * sizeof(T), alignof(T)));
  }

  // The memory the arena has taken from the heap so far.
  std::size_t BytesHeld() const { return held_; }

  // A point to come back to: everything allocated after it can be given back at once.
  struct Mark {
    std::size_t blocks = 0;
    std::byte* next = nullptr;
    std::size_t left = 0;
    std::size_t held = 0;
  };
  Mark Here() const { return {blocks_.size(), next_, left_, held_}; }
  // Frees everything allocated since `mark`, which must be the latest mark still in use.
  void Rewind(const Mark& mark);

 private:
  void* AllocateFromNewBlock(std::size_t bytes, bool own);
  void FreeBlocksFrom(std::size_t first) noexcept;

#ifdef KESTRUNE_ADDRESS_SANITIZER
  // Wide enough that a read starting some way past a record's end still lands in it, a
  // multiple of the 8-byte granule.
  static constexpr std::size_t kGap = 64;
  static void Unpoison(const void* start, std::size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
  }
#else
  static void Unpoison(const void*, std::size_t) {}
#endif

  static constexpr std::size_t kFirstBlock = std::size_t{1} << 12;
  // Blocks of the largest size are huge pages: a large tree then costs few page faults.
  static constexpr std::size_t kLargestBlock = std::size_t{2} << 20;

  enum class Kind { kHeap, kHugePages, kMapping };
  struct Block {
    std::byte* memory = nullptr;
    std::size_t size = 0;
    Kind kind = Kind::kHeap;
  };
  std::vector<Block> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t held_ = 0;
};

}  // namespace kestrune::itunesdb

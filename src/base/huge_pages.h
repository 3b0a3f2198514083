#pragma once

#include <cstddef>
#include <new>

namespace kestrune::base {

// The size of a huge page on the machines we build for.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// `bytes` rounded up to whole huge pages.
inline constexpr std::size_t WholeHugePages(std::size_t bytes) {
  return (bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
}

// Memory of `bytes` (a multiple of kHugePageSize) aligned to a huge page, which Linux is asked
// to back with huge pages: a structure of a hundred thousand small pieces then needs few address
// translations and few page faults. Only advice: without it, ordinary pages. Freed with
// FreeHugePages.
void* AllocateHugePages(std::size_t bytes);
void FreeHugePages(void* memory) noexcept;

// An allocator for vectors that may grow large: a block of half a huge page or more is asked
// of the system as huge pages, so that filling a vector of 40,000 tracks costs a few page
// faults, not thousands.
template <typename T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) {}  // NOLINT: allocators convert implicitly

  T* allocate(std::size_t count) {
    if (count > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    return static_cast<T*>(InHugePages(bytes) ? AllocateHugePages(WholeHugePages(bytes))
                                              : ::operator new(bytes));
  }
  void deallocate(T* memory, std::size_t count) noexcept {
    if (InHugePages(count * sizeof(T))) {
      FreeHugePages(memory);
    } else {
      ::operator delete(memory);
    }
  }

  friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }

 private:
  // Half a huge page or more: a smaller block would waste most of its page.
  static bool InHugePages(std::size_t bytes) { return bytes >= kHugePageSize / 2; }
};

}  // namespace kestrune::base

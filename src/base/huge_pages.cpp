/*
 * Allocates memory aligned to a huge page and, on Linux, asks the kernel to back it with huge
 * pages; elsewhere it is plain aligned memory.
 */
#include "base/huge_pages.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kestrune::base {

void* AllocateHugePages(std::size_t bytes) {
  // Aligned operator new throws std::bad_alloc on failure, so memory is never null.
  void* memory = ::operator new (bytes, std::align_val_t{kHugePageSize});
#if defined(__linux__)
  // The result is ignored: advice that is refused still leaves usable memory.
  madvise(memory, bytes, MADV_HUGEPAGE);
#endif
  return memory;
}

void FreeHugePages(void* memory) noexcept {
  ::operator delete (memory, std::align_val_t{kHugePageSize});
}

}  // namespace kestrune::base

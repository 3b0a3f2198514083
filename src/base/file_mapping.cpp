/*
 * Maps the start of a regular file read-only on Linux and returns the mapping only when every page
 * of it is already in memory. Other platforms always get null, so callers must be ready to read
 * the file instead.
 */
#include "base/file_mapping.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>
#endif

namespace kestrune::base {

#if defined(__linux__)

const unsigned char* MapFile(std::FILE* stream, std::size_t size) {
  const int descriptor = fileno(stream);
  struct stat status {};
  // A zero size, a stream without a descriptor, a pipe or device, or a file shorter than asked all
  // give null before anything is mapped.
  if (size == 0 || descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::size_t>(status.st_size) < size) {
    return nullptr;
  }
  void* memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
  if (memory == MAP_FAILED) return nullptr;
  // MAP_POPULATE says nothing of pages it could not read: each must be present before the file
  // is trusted to the mapping.
  const long page = sysconf(_SC_PAGESIZE);
  // One entry per page, rounded up: 10,000 bytes with 4,096-byte pages need 3 entries.
  std::vector<unsigned char> present((size + static_cast<std::size_t>(page) - 1) /
                                     static_cast<std::size_t>(page));
  bool whole = mincore(memory, size, present.data()) == 0;
  // The lowest bit of each entry says whether that page is resident; a single missing page rejects
  // the whole mapping.
  for (std::size_t i = 0; whole && i < present.size(); ++i) whole = (present[i] & 1) != 0;
  if (!whole) {
    munmap(memory, size);
    return nullptr;
  }
  return static_cast<const unsigned char*>(memory);
}

void UnmapFile(const unsigned char* memory, std::size_t size) noexcept {
  // The size must be the one given to MapFile, since munmap removes exactly that range.
  munmap(const_cast<unsigned char*>(memory), size);
}

#else

const unsigned char* MapFile(std::FILE*, std::size_t) { return nullptr; }
void UnmapFile(const unsigned char*, std::size_t) noexcept {}

#endif

}  // namespace kestrune::base

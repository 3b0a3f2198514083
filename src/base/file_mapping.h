#pragma once

#include <cstddef>
#include <cstdio>

namespace kestrune::base {

// The first `size` bytes of a regular file open in `stream`, mapped read-only with every page
// present at once: no copy and no fresh page to clear, where reading the file would do both.
// Null where files are not mapped (Windows), when the stream is not a regular file, or when a page
// could not be brought in (a read error, or a file shorter than `size`); the caller then reads
// the file instead. Unmapped with UnmapFile. A file cut short while mapped ends the process
// (SIGBUS), as it would for any program that maps it.
const unsigned char* MapFile(std::FILE* stream, std::size_t size);
void UnmapFile(const unsigned char* memory, std::size_t size) noexcept;

}  // namespace kestrune::base

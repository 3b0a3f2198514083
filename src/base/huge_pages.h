#pragma once

#include <cstddef>

namespace kestrune::base {

// The size of a huge page on the machines we build for.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Memory of `bytes` (a multiple of kHugePageSize) aligned to a huge page, which Linux is asked
// to back with huge pages: a structure of a hundred thousand small pieces then needs few address
// translations and few page faults. Only advice: without it, ordinary pages. Freed with
// FreeHugePages.
void* AllocateHugePages(std::size_t bytes);
void FreeHugePages(void* memory) noexcept;

}  // namespace kestrune::base

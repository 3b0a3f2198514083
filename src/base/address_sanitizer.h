#pragma once

// Whether this build runs under AddressSanitizer: GCC says so with __SANITIZE_ADDRESS__, clang
// through __has_feature. Memory the code carves out itself (pools, arenas, shared text blocks)
// is then given out allocation by allocation or poisoned, so that the sanitizer sees every
// read past an end.
#if defined(__SANITIZE_ADDRESS__)
#define KESTRUNE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRUNE_ADDRESS_SANITIZER 1
#endif
#endif

namespace kestrune::base {

#ifdef KESTRUNE_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace kestrune::base

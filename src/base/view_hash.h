#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace kestrune::base {

// The hash of an unordered container keyed by strings that is searched with views: with
// std::equal_to<> beside it, a look-up allocates no key.
template <typename Char>
struct ViewHash {
  using is_transparent = void;
  std::size_t operator()(std::basic_string_view<Char> text) const {
    return std::hash<std::basic_string_view<Char>>{}(text);
  }
};

}  // namespace kestrune::base

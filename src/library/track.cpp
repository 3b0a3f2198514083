#include "library/track.h"

#include <algorithm>

namespace kestrune::library {

MhodTexts& MhodTexts::operator=(const MhodTexts& other) {
  if (this == &other) return *this;
  const std::size_t units = other.ends_.back();
  std::unique_ptr<char16_t[]> copy;
  if (units != 0) {
    copy = std::make_unique_for_overwrite<char16_t[]>(units);
    std::copy_n(other.units_.get(), units, copy.get());
  }
  units_ = std::move(copy);
  ends_ = other.ends_;
  return *this;
}

void MhodTexts::Assign(const std::array<std::u16string_view, kCount>& texts) {
  std::size_t units = 0;
  for (std::size_t i = 1; i < kCount; ++i) units += texts[i].size();
  std::unique_ptr<char16_t[]> fresh;
  if (units != 0) fresh = std::make_unique_for_overwrite<char16_t[]>(units);
  std::array<std::uint32_t, kCount> ends{};
  std::size_t end = 0;
  for (std::size_t i = 1; i < kCount; ++i) {
    std::copy(texts[i].begin(), texts[i].end(), fresh.get() + end);
    end += texts[i].size();
    ends[i] = static_cast<std::uint32_t>(end);
  }
  units_ = std::move(fresh);
  ends_ = ends;
}

}  // namespace kestrune::library

#include "library/track.h"

#include <algorithm>

#include "base/address_sanitizer.h"
#include "base/huge_pages.h"

namespace kestrune::library {

std::shared_ptr<char16_t[]> TextPool::Take(std::size_t units) {
  // A block of texts of a quarter of its size at most: little of a block is left unused.
  constexpr std::size_t kBlockUnits = base::kHugePageSize / sizeof(char16_t);
  if (base::kAddressSanitizer || units > kBlockUnits / 4) {
    return std::make_shared_for_overwrite<char16_t[]>(units);
  }
  if (block_ == nullptr || kBlockUnits - used_ < units) {
    block_ = std::shared_ptr<char16_t[]>(
        static_cast<char16_t*>(base::AllocateHugePages(base::kHugePageSize)),
        [](char16_t* block) { base::FreeHugePages(block); });
    used_ = 0;
  }
  std::shared_ptr<char16_t[]> room(block_, block_.get() + used_);
  used_ += units;
  return room;
}

void MhodTexts::Assign(const std::array<std::u16string_view, kCount>& texts, TextPool* pool) {
  std::size_t units = 0;
  for (std::size_t i = 1; i < kCount; ++i) units += texts[i].size();
  std::shared_ptr<char16_t[]> fresh;
  if (units != 0) {
    fresh = pool != nullptr ? pool->Take(units) : std::make_shared_for_overwrite<char16_t[]>(units);
  }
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

void MhodTexts::Set(std::size_t index, std::u16string_view text) {
  if (index == 0 || index >= kCount) return;
  // Views of the texts held now stay valid while Assign copies them: it replaces the memory
  // they point into only once the copies are made.
  std::array<std::u16string_view, kCount> texts;
  for (std::size_t i = 1; i < kCount; ++i) texts[i] = i == index ? text : (*this)[i];
  Assign(texts);
}

}  // namespace kestrune::library

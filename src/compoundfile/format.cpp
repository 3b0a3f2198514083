/*
 * Orders directory entry names the way a compound file does: shorter names come first, and names
 * of equal length are compared unit by unit after base::AsciiUpper. So "b" sorts before "AA", and
 * "abc" equals "ABC".
 */
#include "compoundfile/format.h"

#include "base/text.h"

namespace kestrune::compoundfile {

int CompareEntryNames(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char16_t x = base::AsciiUpper(a[i]);
    const char16_t y = base::AsciiUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace kestrune::compoundfile

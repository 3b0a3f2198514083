/*
 * On Linux, byte sizes and durations always use the program's own renderings.
 */
#include "platform/formatting.h"

namespace kestrune::platform {

std::u16string FormatByteSize(std::uint64_t bytes) { return OwnByteSizeText(bytes); }

std::u16string FormatTimeInterval(std::uint64_t milliseconds) {
  return OwnTimeIntervalText(milliseconds);
}

}  // namespace kestrune::platform

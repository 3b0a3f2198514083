#pragma once

#include <cstdint>
#include <string>

namespace kestrune::platform {

// A byte count as the Windows shell writes it (StrFormatByteSizeW): "1023 bytes", "1.50 KB",
// "4.76 MB", "5.00 GB"; three significant digits, cut rather than rounded.
std::u16string FormatByteSize(std::uint64_t bytes);

// A duration as the Windows shell writes it with three significant digits
// (StrFromTimeIntervalW): " 1 min 5 sec", " 1 hr 2 min 3 sec", with the leading space. The
// shell takes 32 bits and wraps past 49.7 days; this takes 64 and does not.
std::u16string FormatTimeInterval(std::uint64_t milliseconds);

// Our own renderings of the same texts: what Linux uses, and what Windows falls back to where
// its formatter cannot take the value.
std::u16string OwnByteSizeText(std::uint64_t bytes);
std::u16string OwnTimeIntervalText(std::uint64_t milliseconds);

}  // namespace kestrune::platform

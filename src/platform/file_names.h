#pragma once

#include <string>
#include <string_view>

namespace kestrune::platform {

// The nine characters Windows refuses in a name (the separators among them) each become "_".
void ReplaceReservedCharacters(std::u16string& name);

// Windows' device names (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9), in any letter case,
// alone or before an extension ("nul.mp3"): such a file name opens the device, not a file.
bool IsReservedDeviceName(std::u16string_view name);

#ifdef _WIN32
inline constexpr bool kDeviceNamesReserved = true;
// Windows names are UTF-16 as they stand, unpaired surrogates included, and ignore letter case.
inline constexpr bool kUnpairedSurrogatesNameable = true;
inline constexpr bool kNamesIgnoreCase = true;
// Explorer shows names that begin with a dot like any other.
inline constexpr bool kLeadingDotHides = false;
#else
inline constexpr bool kDeviceNamesReserved = false;
// Names are UTF-8 bytes here: an unpaired surrogate has no valid form.
inline constexpr bool kUnpairedSurrogatesNameable = false;
inline constexpr bool kNamesIgnoreCase = false;
inline constexpr bool kLeadingDotHides = true;
#endif

// Units below U+0020 become "_"; where names are UTF-8, an unpaired surrogate becomes
// U+FFFD. What is left can be written as a name's characters anywhere inside it.
void ReplaceUnnameableUnits(std::u16string& name);

// The cleaning a name needs at its very ends, where the file system reads it: an empty name or one
// of only dots becomes `fallback`; trailing dots and spaces (which Windows drops) become "_"; where
// a leading dot hides a file, it becomes "_"; where device names are reserved, one gets "_" in
// front. Dots and spaces inside the name stay.
std::u16string FinishName(std::u16string name, std::u16string_view fallback);

// ReplaceUnnameableUnits, then FinishName: a whole name the file system takes and that names an
// entry inside its folder.
std::u16string MakeNameAcceptable(std::u16string name, std::u16string_view fallback);

}  // namespace kestrune::platform

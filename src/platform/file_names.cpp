/*
 * Cleans a proposed file name in two stages. ReplaceUnnameableUnits fixes single UTF-16 units, and
 * FinishName treats the name's ends, names of only dots, and device names. MakeNameAcceptable runs
 * the two in that order. The platform constants from the header decide which of these rules apply
 * on the system being built.
 */
#include "platform/file_names.h"

#include <array>

#include "base/text.h"

namespace kestrune::platform {
namespace {

bool IsOnlyDots(std::u16string_view name) {
  // An empty name also gives npos here, so it counts as only dots and FinishName returns the
  // fallback for it.
  return name.find_first_not_of(u'.') == std::u16string_view::npos;
}

bool IsNumberedDevice(std::u16string_view stem, std::u16string_view prefix) {
  // "com7" and "LPT3" match; "COM0" fails on the digit and "COM10" fails on the length.
  if (stem.size() != 4 || !base::EqualsIgnoringAsciiCase(stem.substr(0, 3), prefix)) return false;
  const char16_t digit = stem[3];
  // Windows counts the superscript digits as device numbers too.
  return (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
         digit == u'\u00B3';
}

}  // namespace

void ReplaceReservedCharacters(std::u16string& name) {
  static constexpr std::u16string_view kReserved = u"\\/:*?\"<>|";
  for (char16_t& unit : name) {
    if (kReserved.find(unit) != std::u16string_view::npos) unit = u'_';
  }
}

bool IsReservedDeviceName(std::u16string_view name) {
  // The stem ends at the first dot, so "nul.tar.gz" is tested as "nul"; with no dot, npos makes
  // the stem the whole name.
  std::u16string_view stem = name.substr(0, name.find(u'.'));
  // "CON .txt" opens the console too: the spaces before the dot do not count.
  while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
  for (std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL"}) {
    if (base::EqualsIgnoringAsciiCase(stem, device)) return true;
  }
  return IsNumberedDevice(stem, u"COM") || IsNumberedDevice(stem, u"LPT");
}

void ReplaceUnnameableUnits(std::u16string& name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t& unit = name[i];
    if (unit < u' ') {
      unit = u'_';
    } else if (!kUnpairedSurrogatesNameable && unit >= 0xD800 && unit <= 0xDFFF) {
      // A high unit followed by a low unit is a valid pair: both stay, and the skip steps over the
      // low one. A low unit alone, or a high unit not followed by a low one, becomes U+FFFD.
      const bool pair =
          unit <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF;
      if (pair) {
        ++i;
      } else {
        unit = u'\uFFFD';
      }
    }
  }
}

std::u16string FinishName(std::u16string name, std::u16string_view fallback) {
  if (IsOnlyDots(name)) return std::u16string(fallback);
  // Only the trailing run is changed, so "song. " becomes "song__". Past the dots check the name
  // has a non-dot unit, so it is not empty when front() is read.
  for (auto it = name.rbegin(); it != name.rend() && (*it == u'.' || *it == u' '); ++it) *it = u'_';
  if (kLeadingDotHides && name.front() == u'.') name.front() = u'_';
  // With the "_" in front, the stem of "CON.mp3" becomes "_CON", which is no longer a device.
  if (kDeviceNamesReserved && IsReservedDeviceName(name)) name.insert(name.begin(), u'_');
  return name;
}

std::u16string MakeNameAcceptable(std::u16string name, std::u16string_view fallback) {
  // Units are fixed first so that FinishName judges the final characters; a name made only of
  // control units becomes underscores rather than the fallback.
  ReplaceUnnameableUnits(name);
  return FinishName(std::move(name), fallback);
}

}  // namespace kestrune::platform

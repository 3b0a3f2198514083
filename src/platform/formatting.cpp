#include "platform/formatting.h"

#include <cmath>
#include <iterator>

#include "base/text.h"

namespace kestrune::platform {

namespace {

constexpr std::uint64_t kKilo = 1024;
constexpr std::uint64_t kMega = kKilo * kKilo;
constexpr std::uint64_t kGiga = kMega * kKilo;
constexpr std::uint64_t kTera = kGiga * kKilo;
constexpr std::uint64_t kPeta = kTera * kKilo;

// Below `limit` the count is shown as floor(bytes / divisor) / normaliser with `decimals`
// places; from a terabyte on the count is first scaled down to megabytes, as the shell does to
// stay within a double's precision, so those divisors are smaller.
struct ByteClass {
  std::uint64_t limit;
  double divisor;
  int decimals;
  char16_t prefix;
};
constexpr ByteClass kByteClasses[] = {
    {10 * kKilo, 10.24, 2, u'K'},          {100 * kKilo, 102.4, 1, u'K'},
    {1000 * kKilo, 1024.0, 0, u'K'},       {10 * kMega, 10485.76, 2, u'M'},
    {100 * kMega, 104857.6, 1, u'M'},      {1000 * kMega, 1048576.0, 0, u'M'},
    {10 * kGiga, 10737418.24, 2, u'G'},    {100 * kGiga, 107374182.4, 1, u'G'},
    {1000 * kGiga, 1073741824.0, 0, u'G'}, {10 * kTera, 10485.76, 2, u'T'},
    {100 * kTera, 104857.6, 1, u'T'},      {1000 * kTera, 1048576.0, 0, u'T'},
    {10 * kPeta, 10737418.24, 2, u'P'},    {100 * kPeta, 107374182.4, 1, u'P'},
    {1000 * kPeta, 1073741824.0, 0, u'P'}, {0, 10995116277.76, 2, u'E'},
};
constexpr std::size_t kFirstScaledClass = 9;

// `scaled` is the shown number times 10^decimals.
std::u16string FixedPoint(std::uint64_t scaled, int decimals) {
  if (decimals == 0) return base::FormatDecimal(scaled);
  const std::uint64_t unit = decimals == 2 ? 100 : 10;
  std::u16string fraction = base::FormatDecimal(scaled % unit);
  while (fraction.size() < static_cast<std::size_t>(decimals)) fraction.insert(0, 1, u'0');
  return base::FormatDecimal(scaled / unit) + u"." + fraction;
}

// Each class writes its number cut to the digits that are still significant: the first
// digits stay, the rest become zeros. Answers how many significant digits remain.
int AppendTimeClass(std::u16string& out, std::uint64_t value, std::u16string_view unit,
                    int digits) {
  std::u16string number = base::FormatDecimal(value);
  for (std::size_t i = 0; i < number.size(); ++i) {
    if (--digits == 0) {
      for (std::size_t j = i + 1; j < number.size(); ++j) number[j] = u'0';
      break;
    }
  }
  out += u' ';
  out += number;
  out += unit;
  return digits;
}

}  // namespace

std::u16string OwnByteSizeText(std::uint64_t bytes) {
  if (bytes < kKilo) return base::FormatDecimal(bytes) + u" bytes";
  std::size_t i = 0;
  while (i + 1 < std::size(kByteClasses) && bytes >= kByteClasses[i].limit) ++i;
  const ByteClass& shown = kByteClasses[i];
  // The small additions keep a count that lies exactly on a boundary from falling below it.
  const double value = i >= kFirstScaledClass ? static_cast<double>(bytes >> 20) + 0.001
                                              : static_cast<double>(bytes) + 0.00001;
  const auto scaled = static_cast<std::uint64_t>(std::floor(value / shown.divisor));
  std::u16string text = FixedPoint(scaled, shown.decimals);
  text += u' ';
  text += shown.prefix;
  text += u'B';
  return text;
}

std::u16string OwnTimeIntervalText(std::uint64_t milliseconds) {
  int digits = 3;
  std::uint64_t seconds = milliseconds / 1000 + (milliseconds % 1000 >= 500 ? 1 : 0);
  const std::uint64_t hours = seconds / 3600;
  seconds -= hours * 3600;
  const std::uint64_t minutes = seconds / 60;
  seconds -= minutes * 60;
  std::u16string text;
  if (hours != 0) digits = AppendTimeClass(text, hours, u" hr", digits);
  if (minutes != 0 && digits != 0) digits = AppendTimeClass(text, minutes, u" min", digits);
  // Seconds are written whenever a significant digit is left, zero seconds included.
  if (digits != 0) AppendTimeClass(text, seconds, u" sec", digits);
  return text;
}

}  // namespace kestrune::platform

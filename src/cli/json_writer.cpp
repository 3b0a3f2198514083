#include "cli/json_writer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrune::cli {
namespace {

// The most bytes one unit becomes: a \uXXXX escape.
constexpr std::size_t kMostBytesPerUnit = 6;

char* WriteEscape(char* to, char16_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[6] = {
      '\\', 'u', kHex[unit >> 12], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15], kHex[unit & 15]};
  std::memcpy(to, escape, sizeof escape);
  return to + sizeof escape;
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The escape of a unit below 0x80, or none when it stands for itself.
const char* AsciiEscape(char16_t unit) {
  switch (unit) {
    case u'"':
      return "\\\"";
    case u'\\':
      return "\\\\";
    case u'\n':
      return "\\n";
    case u'\r':
      return "\\r";
    case u'\t':
      return "\\t";
    default:
      return nullptr;
  }
}

#if defined(__SSE2__)
// Writes the leading units that stand for themselves in JSON (printable ASCII other than '"' and
// '\'), eight at a time; answers how many. Text on a device is mostly such units.
std::size_t WritePlainAscii(const char16_t* from, std::size_t count, char* to) {
  const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i space = _mm_set1_epi16(0x20);
  const __m128i quote = _mm_set1_epi16(0x22);
  const __m128i backslash = _mm_set1_epi16(0x5C);
  const __m128i zero = _mm_setzero_si128();
  std::size_t done = 0;
  for (; done + 8 <= count; done += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done));
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, highBits), zero);
    // Lanes beyond ASCII are refused by `ascii` already, so a signed comparison does here.
    const __m128i special = _mm_or_si128(
        _mm_cmplt_epi16(units, space),
        _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash)));
    if (_mm_movemask_epi8(_mm_andnot_si128(special, ascii)) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + done), _mm_packus_epi16(units, zero));
  }
  return done;
}
#else
std::size_t WritePlainAscii(const char16_t*, std::size_t, char*) { return 0; }
#endif

// Writes the units' JSON form (without quotes) at `to`, which has room for kMostBytesPerUnit
// bytes a unit; answers the end. A high surrogate last in `text` is taken as unpaired.
char* WriteUnits(std::u16string_view text, char* to) {
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    if (const std::size_t plain = WritePlainAscii(text.data() + i, size - i, to); plain != 0) {
      to += plain;
      i += plain;
      if (i == size) break;
    }
    const char16_t unit = text[i];
    if (unit < 0x80) {
      if (const char* escape = AsciiEscape(unit)) {
        *to++ = escape[0];
        *to++ = escape[1];
      } else if (unit < 0x20) {
        to = WriteEscape(to, unit);
      } else {
        *to++ = static_cast<char>(unit);
      }
    } else if (unit < 0x800) {
      *to++ = static_cast<char>(0xC0 | (unit >> 6));
      *to++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else if (IsHigh(unit) && i + 1 < size && IsLow(text[i + 1])) {
      const char32_t point = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      *to++ = static_cast<char>(0xF0 | (point >> 18));
      *to++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      *to++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      *to++ = static_cast<char>(0x80 | (point & 0x3F));
      ++i;
    } else if (IsHigh(unit) || IsLow(unit)) {
      to = WriteEscape(to, unit);
    } else {
      *to++ = static_cast<char>(0xE0 | (unit >> 12));
      *to++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      *to++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return to;
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text) {
  const std::size_t start = out.size();
  out.resize(start + text.size() * kMostBytesPerUnit + 2);
  char* to = out.data() + start;
  *to++ = '"';
  to = WriteUnits(text, to);
  *to++ = '"';
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string JsonString(std::u16string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

JsonOutput::JsonOutput(std::ostream& out)
    : out_(out), buffer_(std::make_unique_for_overwrite<char[]>(kSize)) {}

char* JsonOutput::Room(std::size_t bytes) {
  if (kSize - used_ < bytes) Flush();
  return buffer_.get() + used_;
}

void JsonOutput::Flush() {
  if (used_ != 0) out_.write(buffer_.get(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

void JsonOutput::Raw(std::string_view text) {
  while (!text.empty()) {
    const std::size_t take = std::min(text.size(), kSize);
    std::memcpy(Room(take), text.data(), take);
    used_ += take;
    text.remove_prefix(take);
  }
}

void JsonOutput::String(std::u16string_view text) {
  // A text too long for the buffer goes in pieces, never between the two halves of a pair.
  constexpr std::size_t kPiece = (kSize - 2) / kMostBytesPerUnit;
  *Room(1) = '"';
  ++used_;
  do {
    std::size_t take = std::min(text.size(), kPiece);
    if (take < text.size() && IsHigh(text[take - 1])) --take;
    char* start = Room(take * kMostBytesPerUnit);
    used_ += static_cast<std::size_t>(WriteUnits(text.substr(0, take), start) - start);
    text.remove_prefix(take);
  } while (!text.empty());
  *Room(1) = '"';
  ++used_;
}

void JsonOutput::Number(std::uint64_t value) {
  char digits[20];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char* to = Room(count);
  for (std::size_t i = 0; i < count; ++i) to[i] = digits[count - 1 - i];
  used_ += count;
}

}  // namespace kestrune::cli

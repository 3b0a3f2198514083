#include "base/utf.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrune::base {
namespace {

// Widens the ASCII bytes at the start of `from` (at most `count`) into `to`; answers how many.
std::size_t WidenAscii(const char* from, std::size_t count, char16_t* to) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; k + 16 <= count; k += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
    if (_mm_movemask_epi8(chunk) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_unpacklo_epi8(chunk, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + 8), _mm_unpackhi_epi8(chunk, zero));
  }
#endif
  for (; k < count && static_cast<unsigned char>(from[k]) < 0x80; ++k)
    to[k] = static_cast<unsigned char>(from[k]);
  return k;
}

// Narrows the ASCII units at the start of `from` (at most `count`) into `to`; answers how many.
std::size_t NarrowAscii(const char16_t* from, std::size_t count, char* to) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; k + 8 <= count; k += 8) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
    // Every unit below 0x80 has no bit of 0xFF80.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(chunk, high), zero)) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + k), _mm_packus_epi16(chunk, chunk));
  }
#endif
  for (; k < count && from[k] < 0x80; ++k) to[k] = static_cast<char>(from[k]);
  return k;
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t codePoint) {
  auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
  if (codePoint < 0x80) {
    byte(codePoint);
  } else if (codePoint < 0x800) {
    byte(0xC0 | (codePoint >> 6));
    byte(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    byte(0xE0 | (codePoint >> 12));
    byte(0x80 | ((codePoint >> 6) & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  } else {
    byte(0xF0 | (codePoint >> 18));
    byte(0x80 | ((codePoint >> 12) & 0x3F));
    byte(0x80 | ((codePoint >> 6) & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace

void AppendUtf16(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
  } else {
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  }
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit < 0x80) {
      // A run of ASCII, the bulk of any page, narrowed a block at a time.
      char narrow[256];
      for (;;) {
        const std::size_t narrowed =
            NarrowAscii(text.data() + i, std::min(text.size() - i, std::size(narrow)), narrow);
        out.append(narrow, narrowed);
        i += narrowed;
        if (narrowed < std::size(narrow)) break;  // at a unit beyond ASCII, or at the end
      }
      --i;  // the loop steps past the run's end
      continue;
    }
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      char32_t low = text[++i];
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

namespace {

// What a decoder does with a byte that begins no valid sequence.
enum class Malformed { kReplace, kEscape };

// Replaces `out` with the decoded text, reusing its memory.
void Decode(std::string_view bytes, Malformed malformed, std::u16string& out) {
  out.clear();
  out.reserve(bytes.size());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      // A run of ASCII, the bulk of any page, widened a block at a time through a small buffer
      // that stays in the cache.
      char16_t wide[256];
      for (;;) {
        const std::size_t widened =
            WidenAscii(bytes.data() + i, std::min(size - i, std::size(wide)), wide);
        out.append(wide, widened);
        i += widened;
        if (widened < std::size(wide)) break;  // at a byte beyond ASCII, or at the end
      }
      continue;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, value = lead & 0x07, minimum = 0x10000;
    }
    bool valid = length != 0 && i + length <= size;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
      } else {
        value = (value << 6) | (next & 0x3F);
      }
    }
    // Escaped bytes must come back as themselves: a surrogate's three-byte form is then no
    // character, or its bytes and the escapes of the same bytes would read alike.
    if (valid && malformed == Malformed::kEscape && value >= 0xD800 && value <= 0xDFFF)
      valid = false;
    if (!valid || value < minimum || value > 0x10FFFF) {
      out.push_back(malformed == Malformed::kEscape ? static_cast<char16_t>(0xDC00 + lead)
                                                    : u'\uFFFD');
      ++i;
      continue;
    }
    AppendUtf16(out, value);
    i += length;
  }
}

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  Decode(bytes, Malformed::kReplace, out);
  return out;
}

void DecodeUtf8Into(std::string_view bytes, std::u16string& out) {
  Decode(bytes, Malformed::kReplace, out);
}

std::u16string DecodeFileNameBytes(std::string_view bytes) {
  std::u16string out;
  Decode(bytes, Malformed::kEscape, out);
  return out;
}

std::string EncodeFileNameBytes(std::u16string_view text) {
  std::string out;
  // Most names are ASCII, a byte for each unit: an export makes several for every file.
  if (std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; })) {
    out.resize(text.size());
    std::transform(text.begin(), text.end(), out.begin(),
                   [](char16_t unit) { return static_cast<char>(unit); });
    return out;
  }
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const char32_t low = text[++i];
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
      out.push_back(static_cast<char>(unit - 0xDC00));  // an escaped byte
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::u16string DecodeUtf16Le(const unsigned char* bytes, std::size_t byteCount) {
  std::u16string out;
  DecodeUtf16LeInto(bytes, byteCount, out);
  return out;
}

void DecodeUtf16LeInto(const unsigned char* bytes, std::size_t byteCount, std::u16string& out) {
  out.resize(byteCount / 2);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out.data(), bytes, out.size() * 2);
  } else {
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
  }
}

}  // namespace kestrune::base

#include "cli/json_writer.h"

namespace kestrune::cli {
namespace {

void AppendEscape(std::string& out, char16_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[6] = {
      '\\', 'u', kHex[unit >> 12], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15], kHex[unit & 15]};
  out.append(escape, sizeof escape);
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

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      if (const char* escape = AsciiEscape(unit)) {
        out += escape;
      } else if (unit < 0x20) {
        AppendEscape(out, unit);
      } else {
        out += static_cast<char>(unit);
      }
    } else if (unit < 0x800) {
      const char bytes[2] = {static_cast<char>(0xC0 | (unit >> 6)),
                             static_cast<char>(0x80 | (unit & 0x3F))};
      out.append(bytes, 2);
    } else if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) {
      const char32_t point = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      const char bytes[4] = {static_cast<char>(0xF0 | (point >> 18)),
                             static_cast<char>(0x80 | ((point >> 12) & 0x3F)),
                             static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
                             static_cast<char>(0x80 | (point & 0x3F))};
      out.append(bytes, 4);
      ++i;
    } else if (IsHigh(unit) || IsLow(unit)) {
      AppendEscape(out, unit);
    } else {
      const char bytes[3] = {static_cast<char>(0xE0 | (unit >> 12)),
                             static_cast<char>(0x80 | ((unit >> 6) & 0x3F)),
                             static_cast<char>(0x80 | (unit & 0x3F))};
      out.append(bytes, 3);
    }
  }
  out += '"';
}

std::string JsonString(std::u16string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

}  // namespace kestrune::cli

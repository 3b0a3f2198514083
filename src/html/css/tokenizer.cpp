/*
 * Splits UTF-16 CSS text into Tokens in one forward pass. Run calls Next until the input is used
 * up. Next picks a reader from the current character (string, number, name, URL or single
 * character), and each reader advances pos_ past what it consumes. At returns 0 past the end, so
 * lookahead needs no bounds checks, and 0 matches no character the readers test. Comments produce
 * no token.
 */
#include "html/css/tokenizer.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "html/parse/entities.h"

namespace kestrune::html::css {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsNameStart(char16_t c) {
  // Any code unit from 0x80 up, including surrogate halves, counts as a name start, so non-ASCII
  // names pass through whole.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}
bool IsNameChar(char16_t c) { return IsNameStart(c) || IsDigit(c) || c == u'-'; }
int HexValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Bound applied to every numeric token in ReadNumeric.
constexpr double kNumberLimit = 1e7;

class Tokenizer {
 public:
  explicit Tokenizer(std::u16string_view text) : in_(text) {}

  std::vector<Token> Run() {
    std::vector<Token> out;
    while (pos_ < in_.size()) {
      Token token;
      if (Next(token)) out.push_back(std::move(token));
    }
    return out;
  }

 private:
  char16_t At(std::size_t offset) const {
    return pos_ + offset < in_.size() ? in_[pos_ + offset] : 0;
  }

  bool StartsName(std::size_t offset) const {
    const char16_t c = At(offset);
    // A backslash starts an escape unless a newline follows it. A `-` starts a name before a name
    // start, another `-` or a backslash, so `-moz` and `--x` are names. Next tests for numbers
    // first, so `-5` is a number.
    if (IsNameStart(c) || (c == u'\\' && At(offset + 1) != u'\n')) return true;
    return c == u'-' &&
           (IsNameStart(At(offset + 1)) || At(offset + 1) == u'-' || At(offset + 1) == u'\\');
  }

  // Accepts `5`, `.5`, `-3` and `+.5`, but not `.` or `-x`.
  bool StartsNumber() const {
    const char16_t c = At(0);
    if (IsDigit(c)) return true;
    if (c == u'.') return IsDigit(At(1));
    if (c == u'+' || c == u'-') return IsDigit(At(1)) || (At(1) == u'.' && IsDigit(At(2)));
    return false;
  }

  // Up to six hex digits give one code point, and one following space is consumed, so `\41 b`
  // yields `Ab`. Any other character is taken literally, so `\.` yields `.`. A backslash at the
  // end of the input appends nothing.
  void ReadEscape(std::u16string& out) {
    ++pos_;  // the backslash
    if (pos_ >= in_.size()) return;
    if (HexValue(in_[pos_]) >= 0) {
      char32_t code = 0;
      for (int i = 0; i < 6 && pos_ < in_.size() && HexValue(in_[pos_]) >= 0; ++i) {
        code = code * 16 + static_cast<char32_t>(HexValue(in_[pos_++]));
      }
      if (pos_ < in_.size() && base::IsAsciiSpace(in_[pos_])) ++pos_;
      parse::AppendCodePoint(code, out);
      return;
    }
    out.push_back(in_[pos_++]);
  }

  std::u16string ReadName() {
    std::u16string name;
    while (pos_ < in_.size()) {
      if (in_[pos_] == u'\\' && At(1) != u'\n') {
        ReadEscape(name);
      } else if (IsNameChar(in_[pos_])) {
        name.push_back(in_[pos_++]);
      } else {
        break;
      }
    }
    return name;
  }

  // Digits are added up as a positive value, and the sign from `in_[start]` is applied at the end.
  double ReadNumber() {
    const std::size_t start = pos_;
    if (At(0) == u'+' || At(0) == u'-') ++pos_;
    double value = 0;
    while (pos_ < in_.size() && IsDigit(in_[pos_])) value = value * 10 + (in_[pos_++] - u'0');
    if (At(0) == u'.' && IsDigit(At(1))) {
      ++pos_;
      double scale = 0.1;
      while (pos_ < in_.size() && IsDigit(in_[pos_])) {
        value += (in_[pos_++] - u'0') * scale;
        scale /= 10;
      }
    }
    // An exponent needs a digit, or a sign and then a digit, after the `e`. So `1em` reads as 1
    // followed by the unit `em`, not as an exponent.
    if ((At(0) == u'e' || At(0) == u'E') &&
        (IsDigit(At(1)) || ((At(1) == u'+' || At(1) == u'-') && IsDigit(At(2))))) {
      ++pos_;
      const bool negative = At(0) == u'-';
      if (At(0) == u'+' || At(0) == u'-') ++pos_;
      int exponent = 0;
      while (pos_ < in_.size() && IsDigit(in_[pos_]))
        exponent = std::min(exponent * 10 + (in_[pos_++] - u'0'), 400);
      value *= std::pow(10.0, negative ? -exponent : exponent);
    }
    if (in_[start] == u'-') value = -value;
    if (!std::isfinite(value)) value = 0;
    return value;
  }

  // Called at the opening quote. The same quote closes the string, so `"it's"` keeps its
  // apostrophe.
  void ReadString(Token& token) {
    const char16_t quote = in_[pos_++];
    token.type = Token::Type::kString;
    while (pos_ < in_.size() && in_[pos_] != quote) {
      // The newline is not consumed, so it becomes the next whitespace token.
      if (in_[pos_] == u'\n') break;  // an unclosed string ends at the line
      if (in_[pos_] == u'\\') {
        // A backslash before a newline is a line continuation, and both characters are dropped.
        if (At(1) == u'\n') {
          pos_ += 2;
          continue;
        }
        ReadEscape(token.text);
        continue;
      }
      token.text.push_back(in_[pos_++]);
    }
    if (pos_ < in_.size() && in_[pos_] == quote) ++pos_;
  }

  // Called after `url(` has been consumed. With a quoted argument, the string's content is kept
  // and anything between it and `)` is dropped. Unquoted text is taken raw up to `)`, with no
  // escape handling. `url( a.png )` yields `a.png`.
  void ReadUrl(Token& token) {
    token.type = Token::Type::kUrl;
    token.text.clear();
    while (pos_ < in_.size() && base::IsAsciiSpace(in_[pos_])) ++pos_;
    if (pos_ < in_.size() && (in_[pos_] == u'"' || in_[pos_] == u'\'')) {
      Token quoted;
      ReadString(quoted);
      token.text = std::move(quoted.text);
      while (pos_ < in_.size() && base::IsAsciiSpace(in_[pos_])) ++pos_;
      while (pos_ < in_.size() && in_[pos_] != u')') ++pos_;
    } else {
      while (pos_ < in_.size() && in_[pos_] != u')') token.text.push_back(in_[pos_++]);
      while (!token.text.empty() && base::IsAsciiSpace(token.text.back())) token.text.pop_back();
    }
    // The closing paren is consumed when one exists.
    if (pos_ < in_.size()) ++pos_;
  }

  void ReadNumeric(Token& token) {
    const std::size_t start = pos_;
    // No length or count of a page needs more; the bound keeps every later conversion defined.
    token.number = std::clamp(ReadNumber(), -kNumberLimit, kNumberLimit);
    // A name right after the digits makes a dimension (`12px`), `%` a percentage and `*` a flex
    // share (`2*`).
    if (StartsName(0)) {
      token.type = Token::Type::kDimension;
      token.text = ReadName();
    } else if (At(0) == u'%') {
      ++pos_;
      token.type = Token::Type::kPercentage;
    } else if (At(0) == u'*') {
      ++pos_;
      token.type = Token::Type::kFlex;
    } else {
      token.type = Token::Type::kNumber;
      // The raw text keeps forms the value loses, such as `007` or `1.50`.
      token.text =
          std::u16string(in_.substr(start, pos_ - start));  // as written, for attribute values
    }
  }

  bool Next(Token& token) {
    const char16_t c = in_[pos_];
    // An unclosed comment runs to the end of the input. This is the only case where Next yields no
    // token.
    if (c == u'/' && At(1) == u'*') {
      const std::size_t end = in_.find(u"*/", pos_ + 2);
      pos_ = end == std::u16string_view::npos ? in_.size() : end + 2;
      return false;
    }
    if (base::IsAsciiSpace(c)) {
      while (pos_ < in_.size() && base::IsAsciiSpace(in_[pos_])) ++pos_;
      token.type = Token::Type::kWhitespace;
      return true;
    }
    if (c == u'"' || c == u'\'') {
      ReadString(token);
      return true;
    }
    // Numbers are tested before names, so `-5` becomes a number and `-x` an identifier.
    if (StartsNumber()) {
      ReadNumeric(token);
      return true;
    }
    if (StartsName(0)) {
      token.text = ReadName();
      if (At(0) == u'(') {
        ++pos_;
        // The `| 0x20` comparison matches `url` in any ASCII case, so `URL(` also takes the
        // unquoted-URL path. Any other name directly followed by `(` becomes a function token.
        if (token.text.size() == 3 && (token.text[0] | 0x20) == u'u' &&
            (token.text[1] | 0x20) == u'r' && (token.text[2] | 0x20) == u'l') {
          ReadUrl(token);
        } else {
          token.type = Token::Type::kFunction;
        }
      } else {
        token.type = Token::Type::kIdent;
      }
      return true;
    }
    // Single characters are consumed before the switch, so the readers for `#` and `@` start at
    // the name.
    ++pos_;
    switch (c) {
      case u'#':
        // Digits are name characters here, so `#1a2` becomes a hash token. A `#` followed by a
        // non-name character falls through to a delimiter.
        if (pos_ < in_.size() && (IsNameChar(in_[pos_]) || in_[pos_] == u'\\')) {
          token.type = Token::Type::kHash;
          token.text = ReadName();
          return true;
        }
        break;
      case u'@':
        if (StartsName(0)) {
          token.type = Token::Type::kAtKeyword;
          token.text = ReadName();
          return true;
        }
        break;
      case u':':
        token.type = Token::Type::kColon;
        return true;
      case u';':
        token.type = Token::Type::kSemicolon;
        return true;
      case u',':
        token.type = Token::Type::kComma;
        return true;
      case u'[':
        token.type = Token::Type::kLeftBracket;
        return true;
      case u']':
        token.type = Token::Type::kRightBracket;
        return true;
      case u'(':
        token.type = Token::Type::kLeftParen;
        return true;
      case u')':
        token.type = Token::Type::kRightParen;
        return true;
      case u'{':
        token.type = Token::Type::kLeftBrace;
        return true;
      case u'}':
        token.type = Token::Type::kRightBrace;
        return true;
      default:
        break;
    }
    // This covers every other character, plus a `#` or `@` that no name follows.
    token.type = Token::Type::kDelim;
    token.delim = c;
    return true;
  }

  std::u16string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<Token> Tokenize(std::u16string_view text) { return Tokenizer(text).Run(); }

}  // namespace kestrune::html::css

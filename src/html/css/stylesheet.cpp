/*
 * Turns CSS text into a StyleSheet, or into a bare list of declarations, by tokenizing it and
 * walking the tokens once with the cursor pos_. RuleList skips stray tokens, sends at-keywords to
 * AtRule and everything else to QualifiedRule. QualifiedRule splits a rule into its prelude, which
 * goes to ParseSelectorList, and its block, which DeclarationList cuts at semicolons and passes
 * piece by piece to OneDeclaration. SkipBlock finds where a bracketed run ends, so that a `;` or
 * `{` nested inside a function, paren or bracket does not end a prelude or a declaration early.
 * Each branch moves pos_ forward, so malformed input cannot stall the loops.
 */
#include "html/css/stylesheet.h"

#include "base/text.h"

namespace kestrune::html::css {
namespace {

using Type = Token::Type;

class SheetParser {
 public:
  explicit SheetParser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  StyleSheet Sheet() {
    StyleSheet sheet;
    RuleList(sheet, t_.size());
    return sheet;
  }

  std::vector<Declaration> Declarations() {
    std::vector<Declaration> out;
    DeclarationList(t_.size(), out);
    return out;
  }

 private:
  bool Is(std::size_t i, Type type) const { return i < t_.size() && t_[i].Is(type); }

  // Index just past the block or function that opens at `open` (or the end).
  std::size_t SkipBlock(std::size_t open, std::size_t end) const {
    // Any opener raises the depth and any closer lowers it, without pairing kinds. For `{ a ( b )
    // }` starting at `{`, the depth goes 1, 2, 1, 0, and the result is the index just past `}`.
    int depth = 0;
    for (std::size_t i = open; i < end; ++i) {
      const Type type = t_[i].type;
      if (type == Type::kLeftBrace || type == Type::kLeftBracket || type == Type::kLeftParen ||
          type == Type::kFunction)
        ++depth;
      if (type == Type::kRightBrace || type == Type::kRightBracket || type == Type::kRightParen) {
        if (--depth <= 0) return i + 1;
      }
    }
    return end;
  }

  void RuleList(StyleSheet& sheet, std::size_t end) {
    while (pos_ < end) {
      const Token& token = t_[pos_];
      // A `}` at this level is skipped, so an unbalanced closer does not end the sheet or an
      // enclosing media block.
      if (token.Is(Type::kWhitespace) || token.IsDelim(u'<') || token.IsDelim(u'-') ||
          token.IsDelim(u'!') || token.Is(Type::kSemicolon) || token.Is(Type::kRightBrace)) {
        ++pos_;  // whitespace, stray "<!--" "-->" pieces, stray semicolons and braces
        continue;
      }
      if (token.Is(Type::kAtKeyword)) {
        AtRule(sheet, end);
        continue;
      }
      QualifiedRule(sheet, end);
    }
  }

  void AtRule(StyleSheet& sheet, std::size_t end) {
    const std::u16string name = t_[pos_].text;
    ++pos_;
    std::size_t i = pos_;
    // The prelude runs to the first `;` or `{` that is not nested inside a function, paren or
    // bracket.
    while (i < end && !t_[i].Is(Type::kSemicolon) && !t_[i].Is(Type::kLeftBrace)) {
      i = (t_[i].Is(Type::kFunction) || t_[i].Is(Type::kLeftParen) || t_[i].Is(Type::kLeftBracket))
              ? SkipBlock(i, end)
              : i + 1;
    }
    // Only the first URL or string token of an @import prelude is kept, and the rule adds nothing
    // to `rules`.
    if (base::EqualsIgnoringAsciiCase(name, u"import")) {
      for (std::size_t k = pos_; k < i; ++k) {
        if (t_[k].Is(Type::kUrl) || t_[k].Is(Type::kString)) {
          sheet.imports.push_back(t_[k].text);
          break;
        }
      }
    }
    // A statement at-rule consumes its `;`. When the input ran out instead, pos_ lands one past
    // `end`, which still stops the enclosing loop.
    if (i >= end || t_[i].Is(Type::kSemicolon)) {
      pos_ = i + 1;
      return;
    }
    const std::size_t blockEnd = SkipBlock(i, end);
    // Every other block at-rule is skipped whole, and so is a media block nested deeper than
    // kMaxMediaDepth, which bounds the recursion.
    if (base::EqualsIgnoringAsciiCase(name, u"media") && mediaDepth_ < kMaxMediaDepth) {
      // The engine draws on a screen: the rules of any media block apply.
      ++mediaDepth_;
      pos_ = i + 1;
      // The inner list stops before the closing brace, so that brace is not read as a stray token
      // inside the media block.
      RuleList(sheet,
               blockEnd > 0 && Is(blockEnd - 1, Type::kRightBrace) ? blockEnd - 1 : blockEnd);
      --mediaDepth_;
    }
    pos_ = blockEnd;
  }

  void QualifiedRule(StyleSheet& sheet, std::size_t end) {
    std::size_t i = pos_;
    while (i < end && !t_[i].Is(Type::kLeftBrace)) {
      i = (t_[i].Is(Type::kFunction) || t_[i].Is(Type::kLeftParen) || t_[i].Is(Type::kLeftBracket))
              ? SkipBlock(i, end)
              : i + 1;
    }
    // With no block after the prelude, the rest of the input is dropped.
    if (i >= end) {
      pos_ = end;
      return;
    }
    std::size_t preludeEnd = i;
    while (preludeEnd > pos_ && t_[preludeEnd - 1].Is(Type::kWhitespace)) --preludeEnd;
    auto selectors = ParseSelectorList(t_, pos_, preludeEnd);
    const std::size_t blockEnd = SkipBlock(i, end);
    // When the selector list does not parse, the whole block is skipped. A rule with no usable
    // declarations is not kept.
    if (selectors) {
      Rule rule;
      rule.selectors = std::move(*selectors);
      pos_ = i + 1;
      DeclarationList(Is(blockEnd - 1, Type::kRightBrace) ? blockEnd - 1 : blockEnd,
                      rule.declarations);
      if (!rule.declarations.empty()) sheet.rules.push_back(std::move(rule));
    }
    pos_ = blockEnd;
  }

  void DeclarationList(std::size_t end, std::vector<Declaration>& out) {
    while (pos_ < end) {
      if (t_[pos_].Is(Type::kWhitespace) || t_[pos_].Is(Type::kSemicolon)) {
        ++pos_;
        continue;
      }
      std::size_t stop = pos_;
      // Braces count as nesting here too, so a `;` inside a nested block does not split the
      // declaration.
      while (stop < end && !t_[stop].Is(Type::kSemicolon)) {
        const Type type = t_[stop].type;
        stop = (type == Type::kFunction || type == Type::kLeftParen || type == Type::kLeftBracket ||
                type == Type::kLeftBrace)
                   ? SkipBlock(stop, end)
                   : stop + 1;
      }
      OneDeclaration(pos_, stop, out);
      pos_ = stop;
    }
  }

  void OneDeclaration(std::size_t begin, std::size_t end, std::vector<Declaration>& out) {
    // A declaration must be an identifier, optional whitespace, then a colon, or it is dropped.
    // For `color : red ! important` the name is color, the value is [red] and important is true.
    if (!Is(begin, Type::kIdent)) return;
    const std::u16string& name = t_[begin].text;
    std::size_t i = begin + 1;
    while (i < end && t_[i].Is(Type::kWhitespace)) ++i;
    if (i >= end || !t_[i].Is(Type::kColon)) return;
    ++i;
    while (i < end && t_[i].Is(Type::kWhitespace)) ++i;
    std::size_t last = end;
    while (last > i && t_[last - 1].Is(Type::kWhitespace)) --last;
    bool important = false;
    if (last > i && t_[last - 1].Is(Type::kIdent) &&
        base::EqualsIgnoringAsciiCase(t_[last - 1].text, u"important")) {
      std::size_t bang = last - 1;
      while (bang > i && t_[bang - 1].Is(Type::kWhitespace)) --bang;
      // Whitespace may sit between `!` and `important`. Without the `!`, `important` stays part of
      // the value.
      if (bang > i && t_[bang - 1].IsDelim(u'!')) {
        important = true;
        last = bang - 1;
        while (last > i && t_[last - 1].Is(Type::kWhitespace)) --last;
      }
    }
    ExpandDeclaration(name,
                      std::vector<Token>(t_.begin() + static_cast<std::ptrdiff_t>(i),
                                         t_.begin() + static_cast<std::ptrdiff_t>(last)),
                      important, out);
  }

  // The deepest nesting of media blocks whose rules are read.
  static constexpr int kMaxMediaDepth = 4;
  std::vector<Token> t_;
  std::size_t pos_ = 0;
  int mediaDepth_ = 0;
};

}  // namespace

// Parses a whole sheet with rules and at-rules.
StyleSheet ParseStyleSheet(std::u16string_view text) { return SheetParser(Tokenize(text)).Sheet(); }

// Parses a bare list of declarations, with no selectors or braces around it.
std::vector<Declaration> ParseDeclarationBlock(std::u16string_view text) {
  return SheetParser(Tokenize(text)).Declarations();
}

}  // namespace kestrune::html::css

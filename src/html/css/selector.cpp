/*
 * Parses CSS selector lists from tokens into ComplexSelector values and matches them against DOM
 * elements. SelectorParser walks a token range with a single cursor: List splits the range on
 * commas, Complex joins compounds with combinators and sums their specificity, and
 * CompoundSelector reads the type, id, class, attribute and pseudo parts. A :not argument is
 * handled by a fresh parser over the parenthesised range. Matching runs right to left from the
 * subject compound, backtracking through ancestors or earlier siblings. CollectFeatures records
 * which attributes, state bits and structural tests a selector reads, and separately which of them
 * are read outside the subject compound.
 */
#include "html/css/selector.h"

#include <algorithm>

#include "base/text.h"
#include "html/dom/states.h"

namespace kestrune::html::css {
namespace {

using Type = Token::Type;

// Hostile selectors stay cheap to match: a bounded chain and bounded :not() nesting.
constexpr std::size_t kMaxCompounds = 16;
// The top-level parser starts at depth 0 and each nested parser adds one, so a :not is refused
// once the parser's depth reaches 4, which allows at most four nested levels.
constexpr int kMaxNotDepth = 4;

struct StateName {
  const char16_t* name;
  std::uint32_t bits;
};

// Pseudo-class names that test element state bits. Pseudo checks this table before the structural
// names, and a match here sets only the bits to require.
constexpr StateName kStates[] = {
    {u"link", dom::kStateLink},
    {u"hover", dom::kStateHover},
    {u"active", dom::kStateActive},
    {u"focus", dom::kStateFocus},
    {u"visited", dom::kStateVisited},
    {u"current", dom::kStateCurrent},
    {u"checked", dom::kStateChecked},
    {u"disabled", dom::kStateDisabled},
    {u"read-only", dom::kStateReadOnly},
    {u"expanded", dom::kStateExpanded},
    {u"collapsed", dom::kStateCollapsed},
    {u"incomplete", dom::kStateIncomplete},
    {u"animating", dom::kStateAnimating},
    {u"focusable", dom::kStateFocusable},
    {u"anchor", dom::kStateAnchor},
    {u"synthetic", dom::kStateSynthetic},
    {u"owns-popup", dom::kStateOwnsPopup},
    {u"tab-focus", dom::kStateTabFocus},
    {u"busy", dom::kStateBusy},
    {u"drag-over", dom::kStateDragOver},
    {u"drop-target", dom::kStateDropTarget},
    {u"moving", dom::kStateMoving},
    {u"copying", dom::kStateCopying},
    {u"drag-source", dom::kStateDragSource},
    {u"drop-marker", dom::kStateDropMarker},
    {u"pressed", dom::kStatePressed},
    {u"popup", dom::kStatePopup},
    {u"ltr", dom::kStateIsLtr},
    {u"rtl", dom::kStateIsRtl},
};

// Reads selectors from the range [begin, end) of a shared token vector using one forward cursor,
// pos_. Each method starts at pos_ and leaves it just after what it consumed. On failure, where
// the cursor stops no longer matters, because the whole list is rejected.
class SelectorParser {
 public:
  SelectorParser(const std::vector<Token>& tokens, std::size_t begin, std::size_t end, int notDepth)
      : t_(tokens), pos_(begin), end_(end), notDepth_(notDepth) {}

  // One invalid selector voids the whole list. A trailing comma, as in "a,", fails because the
  // selector after it has no parts, and an empty range fails the same way.
  std::optional<std::vector<ComplexSelector>> List() {
    std::vector<ComplexSelector> list;
    for (;;) {
      SkipSpace();
      auto selector = Complex();
      if (!selector) return std::nullopt;
      list.push_back(std::move(*selector));
      SkipSpace();
      if (pos_ >= end_) return list;
      if (!t_[pos_].Is(Type::kComma)) return std::nullopt;
      ++pos_;
    }
  }

 private:
  bool AtEnd() const { return pos_ >= end_; }
  const Token& Peek() const { return t_[pos_]; }
  void SkipSpace() {
    while (!AtEnd() && Peek().Is(Type::kWhitespace)) ++pos_;
  }

  std::optional<ComplexSelector> Complex() {
    ComplexSelector selector;
    for (;;) {
      auto compound = CompoundSelector();
      // The cap is checked after parsing, so a selector with a seventeenth compound fails instead
      // of being cut short.
      if (!compound || selector.compounds.size() >= kMaxCompounds) return std::nullopt;
      selector.compounds.push_back(std::move(*compound));
      // Whitespace is recorded before it is skipped. After "a b" the next token is not a
      // combinator, and only the skipped space makes it a descendant combinator; "a]" has no space
      // and is rejected.
      const bool hadSpace = !AtEnd() && Peek().Is(Type::kWhitespace);
      SkipSpace();
      // A comma ends this selector and is left for List to consume; inside :not, the range ends at
      // the closing parenthesis.
      if (AtEnd() || Peek().Is(Type::kComma)) break;
      Combinator combinator = Combinator::kDescendant;
      if (Peek().IsDelim(u'>')) {
        combinator = Combinator::kChild;
      } else if (Peek().IsDelim(u'+')) {
        combinator = Combinator::kNextSibling;
      } else if (Peek().IsDelim(u'~')) {
        combinator = Combinator::kLaterSibling;
      } else if (!hadSpace) {
        return std::nullopt;
      }
      // The descendant combinator has no token of its own, since its space was already skipped;
      // the other combinators consume their delimiter and any space after it.
      if (combinator != Combinator::kDescendant) {
        ++pos_;
        SkipSpace();
      }
      selector.combinators.push_back(combinator);
    }
    // Specificity is summed only once the chain of compounds is complete.
    for (const Compound& compound : selector.compounds)
      selector.specificity += Specificity(compound);
    return selector;
  }

  // Packs ids into bits 16 and up, classes, attributes and pseudo-classes into bits 8 and up, and
  // a type selector into the low byte, so a single integer compare orders selectors like the usual
  // triple. For div.a:hover this gives 256 + 256 + 1 = 513, and #x alone gives 65536. A :not adds
  // the largest specificity among its arguments instead of counting as one pseudo-class, so
  // :not(.a, #b) adds 65536.
  static std::uint32_t Specificity(const Compound& compound) {
    std::uint32_t value = static_cast<std::uint32_t>(compound.ids.size()) << 16;
    value += static_cast<std::uint32_t>(compound.classes.size() + compound.attributes.size()) << 8;
    for (const PseudoTest& pseudo : compound.pseudos) {
      if (pseudo.kind != PseudoTest::Kind::kNot) {
        value += 1 << 8;
        continue;
      }
      std::uint32_t most = 0;
      for (const ComplexSelector& inner : pseudo.negated) most = std::max(most, inner.specificity);
      value += most;
    }
    if (compound.tag != dom::kAtomNone) value += 1;
    return value;
  }

  // A compound needs at least one part. any stays false when the first token starts no part, and
  // that is how an empty selector is refused.
  std::optional<Compound> CompoundSelector() {
    Compound compound;
    bool any = false;
    if (!AtEnd() && Peek().Is(Type::kIdent)) {
      compound.tag = dom::InternName(Peek().text);
      ++pos_;
      any = true;
    } else if (!AtEnd() && Peek().IsDelim(u'*')) {
      ++pos_;
      any = true;
    }
    for (;;) {
      if (AtEnd()) break;
      const Token& token = Peek();
      if (token.Is(Type::kHash)) {
        compound.ids.push_back(token.text);
        ++pos_;
      } else if (token.IsDelim(u'.')) {
        ++pos_;
        // The class name must follow the dot directly, with no space in between.
        if (AtEnd() || !Peek().Is(Type::kIdent)) return std::nullopt;
        compound.classes.push_back(Peek().text);
        ++pos_;
      } else if (token.Is(Type::kLeftBracket)) {
        ++pos_;
        auto test = Attribute();
        if (!test) return std::nullopt;
        compound.attributes.push_back(std::move(*test));
      } else if (token.Is(Type::kColon)) {
        ++pos_;
        auto pseudo = Pseudo();
        if (!pseudo) return std::nullopt;
        compound.pseudos.push_back(std::move(*pseudo));
      } else {
        break;
      }
      any = true;
    }
    if (!any) return std::nullopt;
    return compound;
  }

  // Called after the opening bracket has been consumed. Spaces are allowed around the name, the
  // operator and the value, and on success the closing bracket is consumed as well.
  std::optional<AttributeTest> Attribute() {
    AttributeTest test;
    SkipSpace();
    if (AtEnd() || !Peek().Is(Type::kIdent)) return std::nullopt;
    test.name = dom::InternName(Peek().text);
    ++pos_;
    SkipSpace();
    if (AtEnd()) return std::nullopt;
    if (Peek().Is(Type::kRightBracket)) {
      ++pos_;
      // A bare name: the test is returned with its op left as constructed.
      return test;
    }
    if (!Peek().Is(Type::kDelim)) return std::nullopt;
    const char16_t first = Peek().delim;
    ++pos_;
    // A single '=' becomes the ASCII-case-insensitive equality and '==' the exact one; every other
    // operator is one of ^ $ * ~ | followed by '='.
    if (first == u'=') {
      test.op = AttributeTest::Op::kEquals;
      if (!AtEnd() && Peek().IsDelim(u'=')) {
        test.op = AttributeTest::Op::kEqualsExact;
        ++pos_;
      }
    } else {
      if (AtEnd() || !Peek().IsDelim(u'=')) return std::nullopt;
      ++pos_;
      switch (first) {
        case u'^':
          test.op = AttributeTest::Op::kPrefix;
          break;
        case u'$':
          test.op = AttributeTest::Op::kSuffix;
          break;
        case u'*':
          test.op = AttributeTest::Op::kContains;
          break;
        case u'~':
          test.op = AttributeTest::Op::kWord;
          break;
        case u'|':
          test.op = AttributeTest::Op::kDash;
          break;
        default:
          return std::nullopt;
      }
    }
    SkipSpace();
    if (AtEnd()) return std::nullopt;
    // The value may be a quoted string, a bare identifier or a number. In each case the token's
    // text is kept, so [size=3] compares against the text of the number token.
    if (Peek().Is(Type::kString) || Peek().Is(Type::kIdent)) {
      test.value = Peek().text;
    } else if (Peek().Is(Type::kNumber)) {
      test.value = Peek().text;
    } else {
      return std::nullopt;
    }
    ++pos_;
    SkipSpace();
    if (AtEnd() || !Peek().Is(Type::kRightBracket)) return std::nullopt;
    ++pos_;
    return test;
  }

  std::optional<PseudoTest> Pseudo() {
    if (AtEnd()) return std::nullopt;
    const Token& token = Peek();
    PseudoTest pseudo;
    if (token.Is(Type::kIdent)) {
      ++pos_;
      // Names are compared after ASCII lower-casing, so :HOVER and :hover are the same.
      const std::u16string name = Lower(token.text);
      for (const StateName& state : kStates) {
        if (name == state.name) {
          pseudo.state = state.bits;
          return pseudo;
        }
      }
      using Kind = PseudoTest::Kind;
      if (name == u"enabled")
        pseudo.kind = Kind::kEnabled;
      else if (name == u"first-child")
        pseudo.kind = Kind::kFirstChild;
      else if (name == u"last-child")
        pseudo.kind = Kind::kLastChild;
      else if (name == u"only-child")
        pseudo.kind = Kind::kOnlyChild;
      else if (name == u"root")
        pseudo.kind = Kind::kRoot;
      else if (name == u"empty")
        pseudo.kind = Kind::kEmpty;
      else
        return std::nullopt;
      return pseudo;
    }
    // Past this point, only the functions not(), nth-child() and nth-last-child() are accepted,
    // and their names are lower-cased too.
    if (!token.Is(Type::kFunction)) return std::nullopt;
    const std::u16string name = Lower(token.text);
    ++pos_;
    // The closing parenthesis is found before the argument is parsed; with unbalanced input, close
    // stays at end_ and the pseudo is rejected.
    const std::size_t close = MatchingParen();
    if (close >= end_) return std::nullopt;
    const std::size_t argsBegin = pos_;
    // The cursor jumps past the ')' up front, because the argument is read either by a separate
    // parser over [argsBegin, close) or by ParseNth, and neither of them moves pos_.
    pos_ = close + 1;
    if (name == u"not") {
      if (notDepth_ >= kMaxNotDepth) return std::nullopt;
      // The nested parser shares the tokens but stops at close, so the inner list cannot read past
      // the parenthesis.
      auto inner = SelectorParser(t_, argsBegin, close, notDepth_ + 1).List();
      if (!inner) return std::nullopt;
      pseudo.kind = PseudoTest::Kind::kNot;
      pseudo.negated = std::move(*inner);
      return pseudo;
    }
    if (name == u"nth-child" || name == u"nth-last-child") {
      pseudo.kind =
          name == u"nth-child" ? PseudoTest::Kind::kNthChild : PseudoTest::Kind::kNthLastChild;
      if (!ParseNth(argsBegin, close, pseudo.a, pseudo.b)) return std::nullopt;
      return pseudo;
    }
    return std::nullopt;
  }

  // Depth starts at 1 for the function token that has already been consumed, and nested function
  // tokens and plain '(' each open one more level. Returns end_ when no matching ')' exists.
  std::size_t MatchingParen() const {
    int depth = 1;
    for (std::size_t i = pos_; i < end_; ++i) {
      if (t_[i].Is(Type::kFunction) || t_[i].Is(Type::kLeftParen)) ++depth;
      if (t_[i].Is(Type::kRightParen) && --depth == 0) return i;
    }
    return end_;
  }

  static std::u16string Lower(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = base::AsciiLower(c);
    return out;
  }

  // an+b as the tokenizer splits it: "odd", "3", "2n", "2n+1" (dimension, number), "2n-1"
  // (dimension with unit "n-1"), "-n+3" (ident, number), "+ n" ...
  bool ParseNth(std::size_t begin, std::size_t end, int& a, int& b) const {
    // Rebuilds the argument as one lower-case string, with whitespace dropped, and then splits it
    // at 'n'.
    std::u16string text;
    for (std::size_t i = begin; i < end; ++i) {
      const Token& token = t_[i];
      switch (token.type) {
        case Type::kWhitespace:
          break;
        case Type::kIdent:
          text += Lower(token.text);
          break;
        case Type::kDelim:
          text.push_back(token.delim);
          break;
        case Type::kNumber:
        case Type::kDimension: {
          const double number = token.number;
          // Fractional numbers and magnitudes over a million are refused. The bound is checked
          // first, so the int cast below stays in range.
          if (number > 1e6 || number < -1e6 || number != static_cast<int>(number)) return false;
          // Inserts an explicit '+' between a preceding part and a non-negative number: the ident
          // -n followed by the number 3 becomes -n+3. A negative number brings its own '-' from
          // FormatDecimal.
          if (number >= 0 && !text.empty() && text.back() != u'+' && text.back() != u'-')
            text.push_back(u'+');
          text += base::FormatDecimal(static_cast<std::int64_t>(number));
          if (token.type == Type::kDimension) text += Lower(token.text);
          break;
        }
        default:
          return false;
      }
    }
    // odd and even are rewritten to their an+b forms before the split.
    if (text == u"odd") text = u"2n+1";
    if (text == u"even") text = u"2n";
    const std::size_t n = text.find(u'n');
    // A missing coefficient takes the fallback, so n means 1n and -n means -1n, while a missing
    // offset falls back to 0. Values beyond a million in either direction are refused.
    auto parseInt = [](std::u16string_view part, int fallback) -> std::optional<int> {
      if (part.empty()) return fallback;
      if (part == u"+") return fallback;
      if (part == u"-") return -fallback;
      if (part[0] == u'+') part.remove_prefix(1);
      auto value = base::ParseDecimal(part);
      if (!value || *value > 1000000 || *value < -1000000) return std::nullopt;
      return static_cast<int>(*value);
    };
    if (n == std::u16string::npos) {
      auto value = parseInt(text, 0);
      // An empty argument would parse as 0 through the fallback, so it is rejected explicitly.
      if (!value || text.empty()) return false;
      a = 0;
      b = *value;
      return true;
    }
    // Trace for -n+3: the 'n' is at index 1, the part before it is "-", giving -1, and the part
    // after is "+3", giving 3, so a = -1 and b = 3. For odd, the string "2n+1" gives a = 2 and b =
    // 1.
    auto first = parseInt(std::u16string_view(text).substr(0, n), 1);
    auto second = parseInt(std::u16string_view(text).substr(n + 1), 0);
    if (!first || !second) return false;
    a = *first;
    b = *second;
    return true;
  }

  const std::vector<Token>& t_;
  std::size_t pos_;
  std::size_t end_;
  int notDepth_;
};

// An empty word never matches; how the list is split into words is left to base::AnyWord.
bool HasWord(std::u16string_view list, std::u16string_view word) {
  return !word.empty() && base::AnyWord(list, [&](std::u16string_view w) { return w == word; });
}

bool AttributeMatches(const AttributeTest& test, const dom::Element& element) {
  const std::u16string* value = element.Attr(test.name);
  // A missing attribute fails every operator, including the bare existence test.
  if (value == nullptr) return false;
  const std::u16string_view v(*value);
  const std::u16string_view want(test.value);
  using Op = AttributeTest::Op;
  switch (test.op) {
    case Op::kExists:
      return true;
    case Op::kEquals:
      return base::EqualsIgnoringAsciiCase(v, want);
    case Op::kEqualsExact:
      return v == want;
    case Op::kPrefix:
      // ^=, $= and *= with an empty value never match.
      return !want.empty() && v.substr(0, want.size()) == want;
    case Op::kSuffix:
      return !want.empty() && v.size() >= want.size() && v.substr(v.size() - want.size()) == want;
    case Op::kContains:
      return !want.empty() && v.find(want) != std::u16string_view::npos;
    case Op::kWord:
      return HasWord(v, want);
    case Op::kDash:
      // |= matches the value itself or the value followed by '-': [lang|=en] matches en and en-GB
      // but not english.
      return v == want ||
             (v.size() > want.size() && v.substr(0, want.size()) == want && v[want.size()] == u'-');
  }
  return false;
}

// True when indexFromOne equals a*k + b for some k >= 0. For a = 2, b = 1, position 5 gives diff
// 4, and 4 % 2 == 0 with 4 / 2 == 2, so it matches; position 2 gives diff 1 and fails. With a =
// -1, b = 3, positions 1 to 3 match, while at 4 the diff 1 divides to -1 and fails. With a = 0,
// only position b matches.
bool NthMatches(int a, int b, std::size_t indexFromOne) {
  const long long position = static_cast<long long>(indexFromOne);
  if (a == 0) return position == b;
  const long long diff = position - b;
  return diff % a == 0 && diff / a >= 0;
}

bool PseudoMatches(const PseudoTest& pseudo, const dom::Element& element) {
  using Kind = PseudoTest::Kind;
  const dom::Element* parent = element.parent();
  switch (pseudo.kind) {
    case Kind::kState:
      // Every bit the pseudo requires must be set on the element.
      return (element.state() & pseudo.state) == pseudo.state;
    case Kind::kEnabled:
      // :enabled means the disabled bit is absent.
      return (element.state() & dom::kStateDisabled) == 0;
    case Kind::kFirstChild:
      // The child-position pseudos need a parent, so an element without one matches none of them.
      return parent && element.elementIndex() == 0;
    case Kind::kLastChild:
      return parent && element.elementIndex() + 1 == parent->elementCount();
    case Kind::kOnlyChild:
      return parent && parent->elementCount() == 1;
    case Kind::kNthChild:
      return parent && NthMatches(pseudo.a, pseudo.b, element.elementIndex() + 1);
    case Kind::kNthLastChild:
      // Position from the end, counted from one: the last of five children has index 4, which
      // gives 5 - 4 = 1.
      return parent &&
             NthMatches(pseudo.a, pseudo.b, parent->elementCount() - element.elementIndex());
    case Kind::kRoot:
      // The root is an element that has no parent and belongs to a document, so a detached element
      // without a parent does not match.
      return !parent && element.document() != nullptr;
    case Kind::kEmpty:
      return element.nodes().empty();
    case Kind::kNot:
      return !MatchesAny(pseudo.negated, element);
  }
  return false;
}

// Checks the parts in this order, tag, ids, classes, attributes, then pseudo-classes, and returns
// at the first failure.
bool CompoundMatches(const Compound& compound, const dom::Element& element) {
  if (compound.tag != dom::kAtomNone && compound.tag != element.tag()) return false;
  if (!compound.ids.empty()) {
    const std::u16string* id = element.Attr(dom::kAtomId);
    for (const auto& want : compound.ids) {
      // Several ids in one compound must all equal the single id attribute, so #a#b can never
      // match.
      if (id == nullptr || *id != want) return false;
    }
  }
  if (!compound.classes.empty()) {
    const std::u16string* classes = element.Attr(dom::kAtomClass);
    for (const auto& want : compound.classes) {
      // Each class must appear as a word of the class attribute.
      if (classes == nullptr || !HasWord(*classes, want)) return false;
    }
  }
  for (const AttributeTest& test : compound.attributes) {
    if (!AttributeMatches(test, element)) return false;
  }
  for (const PseudoTest& pseudo : compound.pseudos) {
    if (!PseudoMatches(pseudo, element)) return false;
  }
  return true;
}

const dom::Element* PreviousSibling(const dom::Element& element) {
  const dom::Element* parent = element.parent();
  if (!parent || element.elementIndex() == 0) return nullptr;
  return parent->ElementAt(element.elementIndex() - 1);
}

// Matches compounds [0, index] with compounds[index] on `element`, right to left.
bool MatchFrom(const ComplexSelector& selector, std::size_t index, const dom::Element& element) {
  // Matching starts at the subject and recurses leftward. The descendant and later-sibling cases
  // backtrack by trying each candidate until one matches the rest of the chain, so the work grows
  // with tree depth and sibling count for each compound.
  if (!CompoundMatches(selector.compounds[index], element)) return false;
  if (index == 0) return true;
  switch (selector.combinators[index - 1]) {
    case Combinator::kChild:
      return element.parent() && MatchFrom(selector, index - 1, *element.parent());
    case Combinator::kDescendant:
      // Each ancestor is tried in turn, nearest first, because a closer ancestor that matches this
      // compound may fail further left while a farther one succeeds.
      for (const dom::Element* up = element.parent(); up; up = up->parent()) {
        if (MatchFrom(selector, index - 1, *up)) return true;
      }
      return false;
    case Combinator::kNextSibling: {
      const dom::Element* previous = PreviousSibling(element);
      return previous && MatchFrom(selector, index - 1, *previous);
    }
    case Combinator::kLaterSibling:
      // Walks back over the earlier element siblings, one index at a time.
      for (const dom::Element* previous = PreviousSibling(element); previous;
           previous = PreviousSibling(*previous)) {
        if (MatchFrom(selector, index - 1, *previous)) return true;
      }
      return false;
  }
  return false;
}

// A linear search keeps each atom at most once in the feature lists.
void AddAtom(std::vector<dom::Atom>& atoms, dom::Atom atom) {
  if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) atoms.push_back(atom);
}

// Records what a compound reads: attribute names, with ids and classes counted as the id and class
// attributes, and state bits. Each is also added to the outside-subject set when the compound is
// not the subject, and the other pseudo-classes mark the selector as structural.
void CollectCompound(const Compound& compound, bool subject, dom::StyleFeatures& features) {
  auto addAttribute = [&](dom::Atom atom) {
    AddAtom(features.attributes, atom);
    if (!subject) AddAtom(features.attributesOutsideSubject, atom);
  };
  if (!compound.ids.empty()) addAttribute(dom::kAtomId);
  if (!compound.classes.empty()) addAttribute(dom::kAtomClass);
  for (const AttributeTest& test : compound.attributes) addAttribute(test.name);
  for (const PseudoTest& pseudo : compound.pseudos) {
    using Kind = PseudoTest::Kind;
    switch (pseudo.kind) {
      case Kind::kState:
      case Kind::kEnabled: {
        // :enabled reads the disabled bit, so that bit is what gets recorded for it.
        const std::uint32_t bits = pseudo.kind == Kind::kState ? pseudo.state : dom::kStateDisabled;
        features.states |= bits;
        if (!subject) features.statesOutsideSubject |= bits;
        break;
      }
      case Kind::kNot:
        for (const ComplexSelector& inner : pseudo.negated) {
          for (std::size_t i = 0; i < inner.compounds.size(); ++i) {
            // Inside :not, only the negated selector's last compound counts as the subject, and
            // only when the :not itself sits on the subject.
            CollectCompound(inner.compounds[i], subject && i + 1 == inner.compounds.size(),
                            features);
          }
          if (!inner.combinators.empty()) {
            for (Combinator c : inner.combinators) {
              if (c == Combinator::kNextSibling || c == Combinator::kLaterSibling)
                features.siblingCombinators = true;
            }
          }
        }
        break;
      // :root adds no flag.
      case Kind::kRoot:
        break;
      // The child-position pseudos and :empty fall here and mark the selector as structural.
      default:
        features.structural = true;
        break;
    }
  }
}

}  // namespace

std::optional<std::vector<ComplexSelector>> ParseSelectorList(const std::vector<Token>& tokens,
                                                              std::size_t begin, std::size_t end) {
  // The end is clamped to the token count so that a too-large end cannot index past the vector;
  // the top-level parser starts at :not depth 0.
  return SelectorParser(tokens, begin, std::min(end, tokens.size()), 0).List();
}

std::optional<std::vector<ComplexSelector>> ParseSelectorList(std::u16string_view text) {
  const std::vector<Token> tokens = Tokenize(text);
  return ParseSelectorList(tokens, 0, tokens.size());
}

bool MatchesPseudo(const PseudoTest& pseudo, const dom::Element& element) {
  return PseudoMatches(pseudo, element);
}

bool Matches(const ComplexSelector& selector, const dom::Element& element) {
  // A selector with no compounds never matches. Matching begins at the last compound, the one the
  // element itself must satisfy.
  return !selector.compounds.empty() && MatchFrom(selector, selector.compounds.size() - 1, element);
}

bool MatchesAny(const std::vector<ComplexSelector>& selectors, const dom::Element& element) {
  return std::any_of(selectors.begin(), selectors.end(),
                     [&](const ComplexSelector& selector) { return Matches(selector, element); });
}

// The last compound is the subject. Any + or ~ combinator, whether here or inside a :not, sets
// siblingCombinators.
void CollectFeatures(const ComplexSelector& selector, dom::StyleFeatures& features) {
  for (std::size_t i = 0; i < selector.compounds.size(); ++i) {
    CollectCompound(selector.compounds[i], i + 1 == selector.compounds.size(), features);
  }
  for (Combinator combinator : selector.combinators) {
    if (combinator == Combinator::kNextSibling || combinator == Combinator::kLaterSibling) {
      features.siblingCombinators = true;
    }
  }
}

}  // namespace kestrune::html::css

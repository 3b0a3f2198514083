/*
 * Computes each element's ComputedStyle by cascading the shared master sheet, the page sheets, the
 * style attribute and styles the program set at run time. Reindex files every selector under one
 * key of its subject, recollects the document's invalidation features and marks the root dirty; it
 * runs whenever the sheet list changes. Update walks the tree through Visit, which uses the dirty
 * bits to choose what to recompute. Visit calls Compute, which hands one style object to elements
 * whose parent style and matched rules, or signature chain, agree. Those sharing caches are
 * emptied at the end of every Update.
 */
#include "html/css/style_engine.h"

#include <algorithm>

#include "base/text.h"

namespace kestrune::html::css {
namespace {

struct ParsedInlineStyle : dom::Extension {
  std::vector<Declaration> declarations;
};

// Parsed once, on first use, and shared by every engine.
std::shared_ptr<const StyleSheet> MasterSheet() {
  static const std::shared_ptr<const StyleSheet> sheet =
      std::make_shared<const StyleSheet>(ParseStyleSheet(MasterStyleSheetText()));
  return sheet;
}

// The style attribute is parsed on first request and kept in the element's rare data; later calls
// return the kept declarations. Without the attribute a static empty list is returned, so the
// caller can hold the reference either way.
const std::vector<Declaration>& InlineDeclarations(dom::Element& element) {
  static const std::vector<Declaration> kNone;
  const std::u16string* text = element.Attr(dom::kAtomStyle);
  if (text == nullptr) return kNone;
  dom::RareData& rare = element.rare();
  if (!rare.parsedInlineStyle) {
    auto parsed = std::make_unique<ParsedInlineStyle>();
    parsed->declarations = ParseDeclarationBlock(*text);
    rare.parsedInlineStyle = std::move(parsed);
  }
  return static_cast<const ParsedInlineStyle&>(*rare.parsedInlineStyle).declarations;
}

// Each name and value pair the program set is tokenized, stripped of all trailing whitespace
// tokens and of one leading one, then expanded as not important. A pair that fails to expand adds
// nothing.
std::vector<Declaration> RuntimeDeclarations(const dom::RareData& rare) {
  std::vector<Declaration> out;
  for (const auto& [name, value] : rare.runtimeStyle) {
    std::vector<Token> tokens = Tokenize(value);
    while (!tokens.empty() && tokens.back().Is(Token::Type::kWhitespace)) tokens.pop_back();
    if (!tokens.empty() && tokens.front().Is(Token::Type::kWhitespace))
      tokens.erase(tokens.begin());
    ExpandDeclaration(name, tokens, false, out);
  }
  return out;
}

}  // namespace

bool IsShown(const ComputedStyle& style) {
  return style.display != Display::kNone && style.visibility == Visibility::kVisible;
}

// Folds each word of the key in by xor and multiply, then xors the high 32 bits into the low ones
// before narrowing to size_t.
std::size_t StyleEngine::KeyHash::operator()(const std::vector<std::uintptr_t>& key) const {
  std::uint64_t hash = 1469598103934665603ull;
  for (std::uintptr_t part : key) hash = (hash ^ part) * 1099511628211ull;
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

StyleEngine::StyleEngine(dom::Document& document) : document_(document), master_(MasterSheet()) {
  Reindex();
}

void StyleEngine::ClearPageSheets() {
  pageSheets_.clear();
  Reindex();
}

// Every change to the sheet list rebuilds all indexes and features from scratch, the master sheet
// included.
void StyleEngine::AddPageSheet(StyleSheet sheet) {
  pageSheets_.push_back(std::move(sheet));
  Reindex();
}

// Gathers the distinct pseudo-classes, told apart by kind, a and b, that ChainOf records as one
// bit each; a :not contributes the tests inside it. State, enabled and root tests are left out;
// states reach the signature through the state mask instead.
void StyleEngine::CollectStructural(const std::vector<ComplexSelector>& selectors) {
  for (const ComplexSelector& selector : selectors) {
    for (const Compound& compound : selector.compounds) {
      for (const PseudoTest& pseudo : compound.pseudos) {
        using Kind = PseudoTest::Kind;
        if (pseudo.kind == Kind::kNot) {
          CollectStructural(pseudo.negated);
          continue;
        }
        if (pseudo.kind == Kind::kState || pseudo.kind == Kind::kEnabled ||
            pseudo.kind == Kind::kRoot)
          continue;
        const bool known =
            std::any_of(structural_.begin(), structural_.end(), [&](const StructuralTest& t) {
              return t.pseudo.kind == pseudo.kind && t.pseudo.a == pseudo.a &&
                     t.pseudo.b == pseudo.b;
            });
        if (!known) structural_.push_back({pseudo});
      }
    }
  }
}

// Files each selector once: under the first id of its subject, else its first class, else its tag,
// else in the universal list. CollectMatches checks the rest with Matches. IndexedRule keeps
// pointers into sheet.rules, and each change to pageSheets_ is followed by Reindex. nextOrder_
// runs across all sheets, so a later rule sorts after an earlier one of equal origin and
// specificity.
void StyleEngine::IndexSheet(const StyleSheet& sheet, std::uint8_t origin) {
  for (const Rule& rule : sheet.rules) {
    CollectStructural(rule.selectors);
    for (const ComplexSelector& selector : rule.selectors) {
      CollectFeatures(selector, document_.features());
      const Compound& subject = selector.compounds.back();
      const IndexedRule indexed{&selector, &rule, nextOrder_++, origin};
      if (!subject.ids.empty())
        byId_[subject.ids.front()].push_back(indexed);
      else if (!subject.classes.empty())
        byClass_[subject.classes.front()].push_back(indexed);
      else if (subject.tag != dom::kAtomNone)
        byTag_[subject.tag].push_back(indexed);
      else
        universal_.push_back(indexed);
    }
  }
}

void StyleEngine::Reindex() {
  byId_.clear();
  byClass_.clear();
  byTag_.clear();
  universal_.clear();
  nextOrder_ = 0;
  structural_.clear();
  document_.features() = dom::StyleFeatures{};
  IndexSheet(*master_, 0);
  for (const StyleSheet& sheet : pageSheets_) IndexSheet(sheet, 1);
  // Sorted so that each tested attribute keeps a fixed slot in the signature.
  std::sort(document_.features().attributes.begin(), document_.features().attributes.end());
  // A signature holds nothing about siblings, and the structural results must fit one 64-bit word.
  // Otherwise chains stay off, and Compute falls back to keys made of matched rules.
  signatures_ = !document_.features().siblingCombinators && structural_.size() <= 64;
  if (document_.root()) document_.root()->MarkStyleDirty(true);
}

// Candidates come from the buckets chosen by the element's id, each class word and its tag, plus
// the universal list, and each candidate is confirmed with Matches. Sorting by origin, then
// specificity, then order follows the cascade, so applying matched_ front to back lets later rules
// win.
void StyleEngine::CollectMatches(const dom::Element& element) {
  matched_.clear();
  auto consider = [&](const std::vector<IndexedRule>& rules) {
    for (const IndexedRule& rule : rules) {
      if (Matches(*rule.selector, element)) matched_.push_back(&rule);
    }
  };
  if (!byId_.empty()) {
    if (const std::u16string* id = element.Attr(dom::kAtomId)) {
      auto found = byId_.find(*id);
      if (found != byId_.end()) consider(found->second);
    }
  }
  if (!byClass_.empty()) {
    if (const std::u16string* classes = element.Attr(dom::kAtomClass)) {
      base::AnyWord(*classes, [&](std::u16string_view word) {
        auto found = byClass_.find(std::u16string(word));
        if (found != byClass_.end()) consider(found->second);
        return false;
      });
    }
  }
  auto byTag = byTag_.find(element.tag());
  if (byTag != byTag_.end()) consider(byTag->second);
  consider(universal_);
  // Two entries for one rule share every key, and order differs between distinct entries, so
  // duplicates end up adjacent, as std::unique needs.
  std::sort(matched_.begin(), matched_.end(), [](const IndexedRule* a, const IndexedRule* b) {
    if (a->origin != b->origin) return a->origin < b->origin;
    if (a->selector->specificity != b->selector->specificity)
      return a->selector->specificity < b->selector->specificity;
    return a->order < b->order;
  });
  // A rule can be reached twice (two classes of one element naming the same rule).
  matched_.erase(std::unique(matched_.begin(), matched_.end()), matched_.end());
}

// A signature starts with the parent's chain, the tag, the tested states and the structural
// results; the values of the tested attributes follow.
constexpr std::size_t kSignatureHead = 4;

// The signature holds the parent's chain id, the tag, the states masked to those selectors test,
// one bit per structural test, then one id per tested attribute, with 0 for an absent one. chains_
// gives equal signatures the same id, so elements sharing a chain match the same rules. With three
// tested attributes a signature is seven words, the width Update passed to Reset.
std::uint32_t StyleEngine::ChainOf(const dom::Element& element, std::uint32_t parentChain) {
  const dom::StyleFeatures& features = document_.features();
  signature_.clear();
  signature_.push_back(parentChain);
  signature_.push_back(element.tag());
  signature_.push_back(element.state() & features.states);
  std::uint64_t bits = 0;
  // The root gets no structural bits.
  if (element.parent()) {
    for (std::size_t i = 0; i < structural_.size(); ++i) {
      if (MatchesPseudo(structural_[i].pseudo, element)) bits |= std::uint64_t{1} << i;
    }
  }
  signature_.push_back(bits);
  lastValues_.resize(features.attributes.size());
  for (std::size_t i = 0; i < features.attributes.size(); ++i) {
    const std::u16string* value =
        element.attributes().empty() ? nullptr : element.Attr(features.attributes[i]);
    if (value == nullptr) {
      signature_.push_back(0);
      continue;
    }
    // lastValues_ remembers, for each slot, the previous value and its id, so a run of elements
    // with the same value skips the hash lookup. An id of 0 marks a slot not yet filled, since
    // interned ids start at 1.
    auto& [lastValue, lastId] = lastValues_[i];
    if (lastId == 0 || lastValue != *value) {
      lastValue = *value;
      // An existing value keeps its id; a new one gets the count of values plus one.
      lastId =
          values_.try_emplace(*value, static_cast<std::uint32_t>(values_.size() + 1)).first->second;
    }
    signature_.push_back(lastId);
  }
  return chains_.IdOf(signature_.data());
}

// Elements with a style attribute or runtime style are personal: they never use or fill a cache.
// Others are looked up by chain when it is nonzero: first in byChain_ if the stored parent style
// is theirs, then in byChainElsewhere_ keyed by parent pointer and chain. With chain 0 the key is
// the parent pointer followed by the matched rule pointers. lastShared_ counts every hit.
std::shared_ptr<const ComputedStyle> StyleEngine::Compute(
    dom::Element& element, const std::shared_ptr<const ComputedStyle>& parent,
    std::uint32_t chain) {
  const dom::RareData* rare = element.rareIfAny();
  const bool personal = element.HasAttr(dom::kAtomStyle) || (rare && !rare->runtimeStyle.empty());
  const std::pair<std::uintptr_t, std::uint32_t> chainKey{
      reinterpret_cast<std::uintptr_t>(parent.get()), chain};
  if (!personal && chain != 0) {
    if (chain < byChain_.size() && byChain_[chain].style &&
        byChain_[chain].parent == parent.get()) {
      ++lastShared_;
      return byChain_[chain].style;
    }
    auto found = byChainElsewhere_.find(chainKey);
    if (found != byChainElsewhere_.end()) {
      ++lastShared_;
      return found->second;
    }
  }
  CollectMatches(element);
  if (!personal && chain == 0) {
    key_.assign(1, reinterpret_cast<std::uintptr_t>(parent.get()));
    for (const IndexedRule* rule : matched_) key_.push_back(reinterpret_cast<std::uintptr_t>(rule));
    auto found = shared_.find(key_);
    if (found != shared_.end()) {
      ++lastShared_;
      return found->second;
    }
  }

  // Cascade order: normal declarations by origin, specificity and order; then the inline style;
  // then important ones the same way; then what the program set.
  std::vector<const Declaration*> ordered;
  const std::vector<Declaration>& inlineStyle = InlineDeclarations(element);
  // Normal declarations of the matched rules, then the normal inline ones, come before the
  // important ones. So inline style beats normal rules but loses to important rules. Runtime
  // declarations are added after all of them and override everything.
  for (int important = 0; important < 2; ++important) {
    for (const IndexedRule* rule : matched_) {
      for (const Declaration& declaration : rule->rule->declarations) {
        if (declaration.important == (important == 1)) ordered.push_back(&declaration);
      }
    }
    for (const Declaration& declaration : inlineStyle) {
      if (declaration.important == (important == 1)) ordered.push_back(&declaration);
    }
  }
  // Held in a local so the pointers stored in ordered stay valid while the declarations are
  // applied.
  const std::vector<Declaration> runtime =
      rare ? RuntimeDeclarations(*rare) : std::vector<Declaration>{};
  for (const Declaration& declaration : runtime) ordered.push_back(&declaration);

  auto style = std::make_shared<ComputedStyle>(ComputedStyle::InheritFrom(*parent));
  // The font size first: em lengths of every other property depend on it.
  for (const Declaration* declaration : ordered) {
    if (declaration->id == PropertyId::kFontSize) ApplyDeclaration(*declaration, *style, *parent);
  }
  for (const Declaration* declaration : ordered) {
    if (declaration->id != PropertyId::kFontSize) ApplyDeclaration(*declaration, *style, *parent);
  }
  // Borders asking for currentcolor take the colour only after all declarations are applied. So
  // "border: 1px solid" with a later "color: red" gives red borders.
  for (Border& border : style->border) {
    if (border.currentColor) border.color = style->color;
  }
  std::shared_ptr<const ComputedStyle> result = std::move(style);
  if (!personal && chain != 0) {
    // Grows to at least double its size, so a rising run of chain ids does not resize on each new
    // id.
    if (chain >= byChain_.size())
      byChain_.resize(std::max<std::size_t>(chain + 1, byChain_.size() * 2));
    // The first parent style met for a chain owns the direct slot; any later parent goes to the
    // map.
    if (!byChain_[chain].style) {
      byChain_[chain] = {parent.get(), result};
    } else {
      byChainElsewhere_.emplace(chainKey, result);
    }
  } else if (!personal) {
    shared_.emplace(key_, result);
  }
  return result;
}

// reported travels down the walk: once an element is reported as shown or hidden, none of its
// descendants is reported again.
void StyleEngine::Visit(dom::Element& element, const std::shared_ptr<const ComputedStyle>& parent,
                        std::uint32_t parentChain, bool force, bool forceSubtree,
                        StyleChanges* changes, bool reported) {
  const std::uint16_t dirty = element.dirty();
  // What selectors match may have changed for the whole subtree; otherwise a child is computed
  // again only when what it inherits changed, so that a change that stops at an element (an
  // element giving its own colour) does not walk the rows below it.
  const bool subtree = forceSubtree || (dirty & dom::kSubtreeStyleDirty);
  bool forceChildren = subtree;
  const bool recompute = force || subtree || (dirty & dom::kStyleDirty);
  const bool descend = recompute || (dirty & dom::kChildStyleDirty);
  const std::uint32_t chain =
      signatures_ && (recompute || descend) ? ChainOf(element, parentChain) : 0;
  if (recompute) {
    std::shared_ptr<const ComputedStyle> old = element.style();
    std::shared_ptr<const ComputedStyle> fresh = Compute(element, parent, chain);
    ++lastComputed_;
    // Equal pointers mean a cache returned the element's current style object, so nothing is
    // marked or reported.
    if (old != fresh) {
      if (!old || !(*old == *fresh)) {
        // A change that leaves the boxes as they are (colours, states' backgrounds) only repaints.
        if (!old || !old->LayoutEqual(*fresh)) element.MarkLayoutDirty();
        element.MarkPaintDirty();
      }
      // A change in inherited values forces every child to be recomputed, even without dirty bits
      // of its own.
      if (!old || !old->InheritedEqual(*fresh)) forceChildren = true;
      if (changes &&
          (old ? BehaviorNames(*old) != BehaviorNames(*fresh) : !BehaviorNames(*fresh).empty())) {
        changes->behaviors.emplace_back(&element);
      }
      if (changes && old && !reported && IsShown(*old) != IsShown(*fresh)) {
        (IsShown(*fresh) ? changes->shown : changes->hidden).emplace_back(&element);
        reported = true;
      }
      element.SetStyle(std::move(fresh));
    }
  }
  // Text nodes are not looked at: a cell that holds only text has no children to visit.
  if ((forceChildren || (dirty & dom::kChildStyleDirty)) && element.elementCount() > 0) {
    for (dom::Node* node : element.nodes()) {
      if (node->IsElement())
        Visit(*static_cast<dom::Element*>(node), element.style(), chain, forceChildren, subtree,
              changes, reported);
    }
  }
  element.ClearDirty(dom::kStyleDirty | dom::kSubtreeStyleDirty | dom::kChildStyleDirty);
}

// The counters are reset even when nothing is dirty, so they always describe the latest call.
void StyleEngine::Update(StyleChanges* changes) {
  lastComputed_ = 0;
  lastShared_ = 0;
  dom::Element* root = document_.root();
  if (!root ||
      !(root->dirty() & (dom::kStyleDirty | dom::kSubtreeStyleDirty | dom::kChildStyleDirty)))
    return;
  // The root inherits from a default ComputedStyle made once and kept for every call.
  static const std::shared_ptr<const ComputedStyle> kInitial =
      std::make_shared<const ComputedStyle>();
  // Each signature is the fixed head plus one word per tested attribute.
  chains_.Reset(kSignatureHead + document_.features().attributes.size());
  Visit(*root, kInitial, 0, false, false, changes, false);
  // The caches are keyed by raw ComputedStyle addresses. Clearing them after every walk keeps an
  // address reused by a new style from hitting a stale entry in a later Update.
  shared_.clear();
  byChain_.clear();
  byChainElsewhere_.clear();
  values_.clear();
  lastValues_.clear();
}

}  // namespace kestrune::html::css

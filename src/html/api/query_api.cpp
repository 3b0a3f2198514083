/*
 * Answers element queries over a subtree: visiting elements filtered by tag and attribute,
 * selecting elements with a CSS selector list, and climbing ancestors to the first one a selector
 * matches. Selector text is parsed once and kept in a process-wide cache that the two selector
 * functions share. The downward queries walk in document order with NextElementInOrder bounded by
 * the starting element, and a callback returning true stops the walk.
 */
#include <memory>
#include <string>
#include <unordered_map>

#include "base/utf.h"
#include "base/view_hash.h"
#include "html/api/registry.h"
#include "html/css/selector.h"

namespace kestrune::html {
namespace {

using Selectors = std::vector<css::ComplexSelector>;

// Behaviors select with the same few selectors over and over: keep them parsed.
constexpr std::size_t kSelectorCacheSize = 512;

// Returns null when the text does not parse; failures are not cached, so the same bad string is
// parsed again on each call. Callers get a shared pointer, so a list stays alive for the length of
// their loop even if the cache is cleared meanwhile.
std::shared_ptr<const Selectors> ParsedSelectors(std::string_view text) {
  // ViewHash with std::equal_to<> lets find take the string_view directly, with no std::string
  // built on a hit.
  static std::unordered_map<std::string, std::shared_ptr<const Selectors>, base::ViewHash<char>,
                            std::equal_to<>>
      cache;
  auto found = cache.find(text);
  if (found != cache.end()) return found->second;
  auto parsed = css::ParseSelectorList(base::DecodeUtf8(text));
  if (!parsed) return nullptr;
  // The whole cache is dropped when full: with 512 entries, a 513th distinct string empties it and
  // leaves just itself.
  if (cache.size() >= kSelectorCacheSize) cache.clear();
  auto selectors = std::make_shared<const Selectors>(std::move(*parsed));
  cache.emplace(std::string(text), selectors);
  return selectors;
}

// A null, empty or "*" tag name matches every element; otherwise the tag must equal the interned
// name, so "div" matches only div elements.
bool TagMatches(const dom::Element& element, const char* tagName) {
  if (tagName == nullptr || tagName[0] == '\0' || (tagName[0] == '*' && tagName[1] == '\0'))
    return true;
  return element.tag() == dom::InternName(std::string_view(tagName));
}

}  // namespace

// Depth 0 means no limit. A null value only requires the attribute to be present; otherwise its
// text must match exactly.
DomResult HTMLayoutVisitElements(HELEMENT he, const char* tagName, const char* attributeName,
                                 const char16_t* value, ElementCallback callback, void* param,
                                 unsigned depth) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (callback == nullptr) return DomResult::kInvalidParameter;
  const dom::Atom attribute =
      attributeName ? dom::FindName(base::DecodeUtf8(attributeName)) : dom::kAtomNone;
  if (attributeName && attribute == dom::kAtomNone) return DomResult::kOk;  // no element has it
  for (dom::Element* e = dom::NextElementInOrder(he, he); e; e = dom::NextElementInOrder(e, he)) {
    if (depth > 0) {
      unsigned level = 0;
      // Counts steps from e up to he: a child is level 1 and a grandchild level 2, so with depth 1
      // grandchildren are skipped, though the walk still passes through them.
      for (const dom::Element* up = e; up != he; up = up->parent()) ++level;
      if (level > depth) continue;
    }
    if (!TagMatches(*e, tagName)) continue;
    if (attributeName) {
      const std::u16string* own = e->Attr(attribute);
      if (own == nullptr || (value && *own != value)) continue;
    }
    if (callback(e, param)) break;
  }
  return DomResult::kOk;
}

DomResult HTMLayoutSelectElements(HELEMENT he, const char* selectors, ElementCallback callback,
                                  void* param) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (selectors == nullptr || callback == nullptr) return DomResult::kInvalidParameter;
  const auto parsed = ParsedSelectors(selectors);
  if (!parsed) return DomResult::kInvalidParameter;
  for (dom::Element* e = dom::NextElementInOrder(he, he); e; e = dom::NextElementInOrder(e, he)) {
    if (css::MatchesAny(*parsed, *e) && callback(e, param)) break;
  }
  return DomResult::kOk;
}

// Tests he itself first, then its ancestors. A non-zero depth caps how many elements are tested:
// depth 2 tests he and its parent. No match still gives kOk, with *parent left null.
DomResult HTMLayoutSelectParent(HELEMENT he, const char* selectors, unsigned depth,
                                HELEMENT* parent) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (selectors == nullptr || parent == nullptr) return DomResult::kInvalidParameter;
  const auto parsed = ParsedSelectors(selectors);
  if (!parsed) return DomResult::kInvalidParameter;
  *parent = nullptr;
  unsigned level = 0;
  for (dom::Element* e = he; e && (depth == 0 || level < depth); e = e->parent(), ++level) {
    if (css::MatchesAny(*parsed, *e)) {
      *parent = e;
      break;
    }
  }
  return DomResult::kOk;
}

}  // namespace kestrune::html

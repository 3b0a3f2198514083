/*
 * Interns tag and attribute names as small integers in one process-wide table, built on first use.
 * The table starts with the known names in enum order, so each known name's atom equals its index;
 * other names are appended after folding to ASCII lower case. InternName and FindName look up the
 * name as given when it has no ASCII capital, else a folded copy; only InternName adds a missing
 * name. NameOf maps an atom back to its text by index.
 */
#include "html/dom/atoms.h"

#include <unordered_map>
#include <vector>

#include "base/text.h"
#include "base/view_hash.h"

namespace kestrune::html::dom {
namespace {

// The order must match KnownAtom. The empty string at index 0 gives kAtomNone an empty name. The
// static_assert below checks only the count, not the order.
constexpr const char* kKnownNames[] = {
    "",         "html",       "head",     "body",     "title",    "meta",    "link",     "style",
    "script",   "div",        "span",     "p",        "a",        "img",     "br",       "hr",
    "input",    "button",     "textarea", "select",   "option",   "options", "optgroup", "table",
    "thead",    "tbody",      "tfoot",    "tr",       "td",       "th",      "col",      "colgroup",
    "caption",  "ul",         "ol",       "li",       "dl",       "dt",      "dd",       "menu",
    "popup",    "widget",     "text",     "pre",      "form",     "frame",   "iframe",   "h1",
    "h2",       "h3",         "h4",       "h5",       "h6",       "base",    "area",     "embed",
    "param",    "source",     "track",    "wbr",      "label",    "section", "header",   "footer",
    "nav",      "blockquote", "address",  "fieldset", "center",   "id",      "class",    "type",
    "name",     "value",      "href",     "src",      "rel",      "target",  "checked",  "disabled",
    "selected", "multiple",   "readonly", "size",     "maxlength"};
static_assert(sizeof(kKnownNames) / sizeof(kKnownNames[0]) == kAtomKnownCount);

struct AtomTable {
  // Transparent lookups: the parser asks with views into its input and allocates nothing.
  std::unordered_map<std::u16string, Atom, base::ViewHash<char16_t>, std::equal_to<>> byName;
  // names[atom] is the text of an atom. byName holds the same strings as keys, and both grow
  // together, so every atom it returns is a valid index here.
  std::vector<std::u16string> names;

  AtomTable() {
    for (const char* name : kKnownNames) {
      std::u16string text = base::AsciiToUtf16(name);
      byName.emplace(text, static_cast<Atom>(names.size()));
      names.push_back(std::move(text));
    }
  }
};

// A function-local static, built on the first call, so the known atoms exist before any name is
// interned.
AtomTable& Table() {
  static AtomTable table;
  return table;
}

// Only ASCII capitals count; other units are left alone, as in Folded, which lowers with
// AsciiLower.
bool HasUpper(std::u16string_view name) {
  for (char16_t unit : name) {
    if (unit >= u'A' && unit <= u'Z') return true;
  }
  return false;
}

std::u16string Folded(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = base::AsciiLower(unit);
  return folded;
}

}  // namespace

Atom InternName(std::u16string_view name) {
  AtomTable& table = Table();
  // A name without capitals is already folded, so it is looked up as a view without building a
  // string: "div" finds kAtomDiv with no allocation, while "DIV" falls through and is folded to
  // "div" first.
  if (!HasUpper(name)) {
    auto found = table.byName.find(name);
    if (found != table.byName.end()) return found->second;
  }
  std::u16string folded = Folded(name);
  auto found = table.byName.find(folded);
  if (found != table.byName.end()) return found->second;
  // A new atom is the next index: with only the known names present, the first new name gets
  // kAtomKnownCount.
  const Atom atom = static_cast<Atom>(table.names.size());
  table.names.push_back(folded);
  table.byName.emplace(std::move(folded), atom);
  return atom;
}

Atom InternName(std::string_view asciiName) { return InternName(base::AsciiToUtf16(asciiName)); }

Atom FindName(std::u16string_view name) {
  AtomTable& table = Table();
  auto found = HasUpper(name) ? table.byName.find(Folded(name)) : table.byName.find(name);
  return found == table.byName.end() ? kAtomNone : found->second;
}

const std::u16string& NameOf(Atom atom) {
  AtomTable& table = Table();
  // An out-of-range atom maps to the empty name of kAtomNone instead of reading past the vector.
  return atom < table.names.size() ? table.names[atom] : table.names[kAtomNone];
}

}  // namespace kestrune::html::dom

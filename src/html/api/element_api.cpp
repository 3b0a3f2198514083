/*
 * Implements the interface's element calls: navigation, attributes, runtime styles, states, text
 * and HTML content, and creating, moving, sorting and swapping elements. Handles are raw element
 * pointers whose lifetime is counted with AddRef and Release. Calls that take an element out of
 * its parent hold a dom::Ref across the removal, so the element stays alive while it is out of the
 * tree. Calls that need the window's input, layout or behaviors find it with WindowOf; some refuse
 * with kPassiveHandle when there is none, and others then work on the bare tree.
 */
#include <algorithm>

#include "base/text.h"
#include "base/utf.h"
#include "html/api/registry.h"
#include "html/css/style_engine.h"
#include "html/dom/states.h"
#include "html/parse/serializer.h"

namespace kestrune::html {

using api_internal::Settle;
using api_internal::WindowOf;

namespace {

// Used for setting and creating, where the name is interned; reading goes through FindName
// instead, whose kAtomNone answer means no element can carry that name.
dom::Atom NameAtom(const char* name) { return dom::InternName(std::string_view(name)); }

}  // namespace

DomResult HTMLayout_UseElement(HELEMENT he) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  he->AddRef();
  return DomResult::kOk;
}

DomResult HTMLayout_UnuseElement(HELEMENT he) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  he->Release();
  return DomResult::kOk;
}

DomResult HTMLayoutGetChildrenCount(HELEMENT he, unsigned* count) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (count == nullptr) return DomResult::kInvalidParameter;
  *count = static_cast<unsigned>(he->elementCount());
  return DomResult::kOk;
}

DomResult HTMLayoutGetNthChild(HELEMENT he, unsigned n, HELEMENT* child) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (child == nullptr) return DomResult::kInvalidParameter;
  *child = he->ElementAt(n);
  // When ElementAt gives no element, *child is left null and the call answers kInvalidParameter.
  return *child ? DomResult::kOk : DomResult::kInvalidParameter;
}

DomResult HTMLayoutGetParentElement(HELEMENT he, HELEMENT* parent) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (parent == nullptr) return DomResult::kInvalidParameter;
  *parent = he->parent();
  return DomResult::kOk;
}

DomResult HTMLayoutGetElementIndex(HELEMENT he, unsigned* index) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (index == nullptr) return DomResult::kInvalidParameter;
  *index = static_cast<unsigned>(he->elementIndex());
  return DomResult::kOk;
}

DomResult HTMLayoutGetElementType(HELEMENT he, std::string* tag) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (tag == nullptr) return DomResult::kInvalidParameter;
  *tag = base::EncodeUtf8(dom::NameOf(he->tag()));
  return DomResult::kOk;
}

DomResult HTMLayoutGetElementHwnd(HELEMENT he, HLWINDOW* window) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (window == nullptr) return DomResult::kInvalidParameter;
  *window = WindowOf(he);
  // *window is written even when null, so the caller sees null together with kPassiveHandle.
  return *window ? DomResult::kOk : DomResult::kPassiveHandle;
}

DomResult HTMLayoutGetAttributeByName(HELEMENT he, const char* name,
                                      std::optional<std::u16string>* value) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (name == nullptr || value == nullptr) return DomResult::kInvalidParameter;
  const dom::Atom atom = dom::FindName(base::AsciiToUtf16(name));
  // An atom that was never interned cannot be on any element, so the lookup is skipped. The result
  // is nullopt for a missing attribute and a copy of the text otherwise.
  const std::u16string* found = atom == dom::kAtomNone ? nullptr : he->Attr(atom);
  *value = found ? std::optional<std::u16string>(*found) : std::nullopt;
  return DomResult::kOk;
}

DomResult HTMLayoutSetAttributeByName(HELEMENT he, const char* name, const char16_t* value) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  // An empty name is refused when setting, though reading accepts it.
  if (name == nullptr || *name == '\0') return DomResult::kInvalidParameter;
  if (value)
    he->SetAttr(NameAtom(name), value);
  else
    he->RemoveAttr(NameAtom(name));
  Settle(he);
  return DomResult::kOk;
}

DomResult HTMLayoutGetAttributeCount(HELEMENT he, unsigned* count) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (count == nullptr) return DomResult::kInvalidParameter;
  *count = static_cast<unsigned>(he->attributes().size());
  return DomResult::kOk;
}

DomResult HTMLayoutGetNthAttribute(HELEMENT he, unsigned n, std::string* name,
                                   std::u16string* value) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  // n equal to the attribute count is out of range, and so is any larger n.
  if (n >= he->attributes().size() || name == nullptr || value == nullptr)
    return DomResult::kInvalidParameter;
  *name = base::EncodeUtf8(dom::NameOf(he->attributes()[n].name));
  *value = he->attributes()[n].value;
  return DomResult::kOk;
}

DomResult HTMLayoutGetStyleAttribute(HELEMENT he, const char* name,
                                     std::optional<std::u16string>* value) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (name == nullptr || value == nullptr) return DomResult::kInvalidParameter;
  *value = std::nullopt;
  const std::u16string property = base::AsciiToUtf16(name);
  if (const dom::RareData* rare = he->rareIfAny()) {
    // Names are matched without regard to ASCII case; setting keeps at most one entry per
    // property, so at most one entry matches.
    for (const auto& [own, text] : rare->runtimeStyle) {
      if (base::EqualsIgnoringAsciiCase(own, property)) *value = text;
    }
  }
  // Without a value of the program's own, the computed one (the splitter reads `flow` and sizes).
  if (!*value && he->style()) *value = css::ComputedValueText(*he->style(), property);
  return DomResult::kOk;
}

DomResult HTMLayoutSetStyleAttribute(HELEMENT he, const char* name, const char16_t* value) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (name == nullptr || *name == '\0') return DomResult::kInvalidParameter;
  auto& style = he->rare().runtimeStyle;
  const std::u16string property = base::AsciiToUtf16(name);
  // Every earlier entry for the property, in any ASCII case, is removed before the new one is
  // appended. A null value therefore only removes the setting.
  std::erase_if(style, [&](const auto& entry) {
    return base::EqualsIgnoringAsciiCase(entry.first, property);
  });
  if (value) style.emplace_back(property, value);
  he->MarkStyleDirty(false);
  Settle(he);
  return DomResult::kOk;
}

DomResult HTMLayoutGetElementState(HELEMENT he, unsigned* state) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (state == nullptr) return DomResult::kInvalidParameter;
  *state = he->state();
  return DomResult::kOk;
}

DomResult HTMLayoutSetElementState(HELEMENT he, unsigned bitsToSet, unsigned bitsToClear,
                                   bool update) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(he);
  // Focus is the window's: moving the bit moves the focus.
  if (window && (bitsToSet & dom::kStateFocus)) window->input().SetFocus(he, false);
  // Clearing the bit drops the window's focus only when this element holds it; clearing it on
  // another element leaves the focus where it is.
  if (window && (bitsToClear & dom::kStateFocus) && window->input().focus() == he)
    window->input().SetFocus(nullptr, false);
  // The element has the focus, but shows it only with its window.
  if (window && !window->input().windowFocused()) bitsToSet &= ~unsigned{dom::kStateFocus};
  // Clearing is applied before setting, so a bit in both masks ends up set. With state 0b0110,
  // clear 0b0011 and set 0b0001, the result is 0b0100 | 0b0001 = 0b0101.
  he->SetState((he->state() & ~bitsToClear) | bitsToSet);
  // Without a window only the bits change; nothing is redrawn or settled.
  if (window) {
    // "Update" means the view shows the change before the call returns.
    if (update)
      window->Redraw(he, true);
    else
      Settle(he);
  }
  return DomResult::kOk;
}

DomResult HTMLayoutUpdateElement(HELEMENT he, bool renderNow) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  window->Redraw(he, renderNow);
  return DomResult::kOk;
}

DomResult HTMLayoutGetElementInnerText16(HELEMENT he, std::u16string* text) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (text == nullptr) return DomResult::kInvalidParameter;
  *text = dom::InnerText(*he);
  return DomResult::kOk;
}

DomResult HTMLayoutSetElementInnerText16(HELEMENT he, const char16_t* text, std::size_t length) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  // A null text counts as empty text, whatever length says.
  const std::u16string_view value =
      text ? std::u16string_view(text, length) : std::u16string_view();
  if (host::Window* window = WindowOf(he)) {
    window->SetInnerText(*he, value);
  } else {
    // Outside a window, empty text leaves the element with no children at all, not with an empty
    // text node.
    he->RemoveAllChildren();
    if (!value.empty()) he->AppendChild(dom::Text::Create(std::u16string(value)));
  }
  return DomResult::kOk;
}

DomResult HTMLayoutGetElementHtml(HELEMENT he, std::string* utf8, bool outer) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (utf8 == nullptr) return DomResult::kInvalidParameter;
  *utf8 = base::EncodeUtf8(outer ? parse::OuterHtml(*he) : parse::InnerHtml(*he));
  return DomResult::kOk;
}

DomResult HTMLayoutSetElementHtml(HELEMENT he, const unsigned char* utf8, std::size_t length,
                                  unsigned where) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  // A null pointer is accepted only with length 0, and then decodes as empty HTML.
  if (utf8 == nullptr && length > 0) return DomResult::kInvalidParameter;
  const std::u16string html =
      base::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(utf8), utf8 ? length : 0));
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  // A false answer from the window's SetElementHtml becomes kInvalidParameter.
  return window->SetElementHtml(*he, html, where) ? DomResult::kOk : DomResult::kInvalidParameter;
}

DomResult HTMLayoutIsElementVisible(HELEMENT he, bool* visible) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (visible == nullptr) return DomResult::kInvalidParameter;
  *visible = WindowOf(he) != nullptr;
  // Visibility starts as "in a window" and stays true only while every element from he up to the
  // root has a style that IsShown accepts. An element with no computed style counts as hidden, and
  // the walk stops at the first hidden element.
  for (const dom::Element* e = he; e && *visible; e = e->parent()) {
    *visible = e->style() && css::IsShown(*e->style());
  }
  return DomResult::kOk;
}

DomResult HTMLayoutIsElementEnabled(HELEMENT he, bool* enabled) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (enabled == nullptr) return DomResult::kInvalidParameter;
  *enabled = !events::InputRouter::IsDisabled(*he);
  return DomResult::kOk;
}

DomResult HTMLayoutCreateElement(const char* tagName, const char16_t* text, HELEMENT* element) {
  if (tagName == nullptr || *tagName == '\0' || element == nullptr)
    return DomResult::kInvalidParameter;
  // The new element belongs to no document. Leak hands its one reference to the caller, who gives
  // it back with HTMLayout_UnuseElement.
  dom::Ref<dom::Element> created = dom::Element::Create(NameAtom(tagName));
  if (text && *text) created->AppendChild(dom::Text::Create(text));
  *element = created.Leak();
  return DomResult::kOk;
}

DomResult HTMLayoutInsertElement(HELEMENT he, HELEMENT parent, unsigned index) {
  if (he == nullptr || parent == nullptr) return DomResult::kInvalidHandle;
  // Putting an element into itself or into its own subtree would make a cycle, so both are
  // refused.
  if (he == parent || he->IsAncestorOf(parent)) return DomResult::kInvalidParameter;
  host::Window* from = WindowOf(he);
  host::Window* to = WindowOf(parent);
  // Keeps he alive while detaching from the old window takes it out of the tree, until
  // InsertElementAt takes it.
  dom::Ref<dom::Element> hold(he);
  // Leaving one window's document for another (or for none) detaches its behaviors.
  if (from && from != to) from->Detach(*he);
  parent->InsertElementAt(index, hold);
  Settle(parent);
  return DomResult::kOk;
}

DomResult HTMLayoutDetachElement(HELEMENT he) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  // In a window, the window's Detach does the work; outside one, the element is only removed from
  // its parent. A parentless element outside a window is left as it is, and the call still answers
  // kOk.
  if (host::Window* window = WindowOf(he))
    window->Detach(*he);
  else if (he->parent())
    he->parent()->RemoveChild(he);
  return DomResult::kOk;
}

// Deleting is the same as detaching: the element stays valid as long as the program holds a
// reference to it.
DomResult HTMLayoutDeleteElement(HELEMENT he) { return HTMLayoutDetachElement(he); }

DomResult HTMLayoutSortElements(HELEMENT he, unsigned firstIndex, unsigned lastIndex,
                                ElementComparator comparator, void* param) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  const std::size_t count = he->elementCount();
  // The range is half-open, so lastIndex may equal the child count, and firstIndex == lastIndex
  // sorts nothing.
  if (comparator == nullptr || firstIndex > lastIndex || lastIndex > count)
    return DomResult::kInvalidParameter;
  std::vector<dom::Element*> order;
  for (std::size_t i = firstIndex; i < lastIndex; ++i) order.push_back(he->ElementAt(i));
  // With "comparator < 0" as less, stable_sort keeps children the comparator calls equal in their
  // old order. For example, keys 3, 1, 3', 2 sort to 1, 2, 3, 3'.
  std::stable_sort(order.begin(), order.end(),
                   [&](dom::Element* a, dom::Element* b) { return comparator(a, b, param) < 0; });
  // The sorted pointers go back starting at firstIndex; children outside the range keep their
  // places.
  he->ReorderElements(firstIndex, order);
  Settle(he);
  return DomResult::kOk;
}

DomResult HTMLayoutSwapElements(HELEMENT a, HELEMENT b) {
  if (a == nullptr || b == nullptr) return DomResult::kInvalidHandle;
  dom::Element* parentA = a->parent();
  dom::Element* parentB = b->parent();
  if (parentA == nullptr || parentB == nullptr || a->IsAncestorOf(b) || b->IsAncestorOf(a))
    return DomResult::kInvalidParameter;
  dom::Ref<dom::Element> holdA(a), holdB(b);
  // These are node indexes, which count text nodes too, because the elements are put back with
  // InsertNodeAt.
  const std::size_t indexA = a->nodeIndex(), indexB = b->nodeIndex();
  if (parentA == parentB) {
    // The later element is removed first, so the earlier index stays valid. Putting the later one
    // at low and the earlier one at high then lands each at the other's old place. For example,
    // with a at 2 and b at 5: remove b, remove a, insert b at 2, insert a at 5.
    const std::size_t low = std::min(indexA, indexB), high = std::max(indexA, indexB);
    dom::Element* first = indexA < indexB ? a : b;
    dom::Element* second = indexA < indexB ? b : a;
    dom::Ref<dom::Node> takenSecond = parentA->RemoveChild(second);
    dom::Ref<dom::Node> takenFirst = parentA->RemoveChild(first);
    parentA->InsertNodeAt(low, takenSecond);
    parentA->InsertNodeAt(high, takenFirst);
  } else {
    // With different parents, each index is unaffected by the other removal, so each element takes
    // the other's old index directly.
    dom::Ref<dom::Node> takenA = parentA->RemoveChild(a);
    dom::Ref<dom::Node> takenB = parentB->RemoveChild(b);
    parentA->InsertNodeAt(indexA, takenB);
    parentB->InsertNodeAt(indexB, takenA);
  }
  // Both parents are settled; with a single shared parent, it is settled twice.
  Settle(parentA);
  Settle(parentB);
  return DomResult::kOk;
}

}  // namespace kestrune::html

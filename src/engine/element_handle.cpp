/*
 * Wraps the engine's element calls in a reference-counted handle and sends every DOM call's result
 * through Checked, which records failures in the innermost FailureWatch of the calling thread. A
 * handle built from a raw element takes its own engine reference, while Adopt takes over one
 * already counted. Copies add a reference, moves transfer it and Reset drops it. Every operation
 * first tests for an empty handle and then calls the engine, so reads fall back to their
 * initialized defaults when the handle is empty or the call fails. Watches form a per-thread stack
 * through outer_, so they must end in the reverse order they began, as scoped objects do.
 */
#include "engine/element_handle.h"

#include <utility>

#include "base/utf.h"

namespace kestrune::engine {

using namespace html;

namespace {
// Top of this thread's stack of watches; null when none is alive, and then failures go unrecorded.
thread_local FailureWatch* watch = nullptr;
}  // namespace

// Pushes this watch: the one it hides is kept in outer_ and restored on destruction.
FailureWatch::FailureWatch() : outer_(watch) { watch = this; }
FailureWatch::~FailureWatch() { watch = outer_; }

// Both kOk and kOkNotHandled count as success; any other result is written as the operation name
// and the result's integer value, e.g. "SetState: 2". The result is returned unchanged so callers
// can use it inline.
DomResult Checked(const char* operation, DomResult result) {
  if (result != DomResult::kOk && result != DomResult::kOkNotHandled && watch != nullptr)
    watch->failures_.push_back(std::string(operation) + ": " +
                               std::to_string(static_cast<int>(result)));
  return result;
}

// Takes a new engine reference, balanced by HTMLayout_UnuseElement in Reset; a null element gives
// an empty handle.
ElementHandle::ElementHandle(HELEMENT element) : element_(element) {
  if (element_) HTMLayout_UseElement(element_);
}

// Stores the element without HTMLayout_UseElement, so the handle's later release balances the
// reference the caller already held.
ElementHandle ElementHandle::Adopt(HELEMENT element) {
  ElementHandle handle;
  handle.element_ = element;
  return handle;
}

// Delegates to the counting constructor, so each copy holds its own reference.
ElementHandle::ElementHandle(const ElementHandle& other) : ElementHandle(other.element_) {}

// Leaves the source empty so that only one handle releases the reference.
ElementHandle::ElementHandle(ElementHandle&& other) noexcept
    : element_(std::exchange(other.element_, nullptr)) {}

// Copy-and-swap: `other` is already a copy or a moved value, and the old element leaves with it
// when it is destroyed at the end of this call, which also makes self-assignment harmless.
ElementHandle& ElementHandle::operator=(ElementHandle other) noexcept {
  std::swap(element_, other.element_);
  return *this;
}

ElementHandle::~ElementHandle() { Reset(); }

void ElementHandle::Reset() {
  // The member is cleared before the release, so a second Reset or the destructor does nothing.
  if (element_) HTMLayout_UnuseElement(std::exchange(element_, nullptr));
}

ElementHandle ElementHandle::Parent() const {
  HELEMENT parent = nullptr;
  // A failed call leaves parent null, which gives an empty handle.
  if (element_) Checked("Parent", HTMLayoutGetParentElement(element_, &parent));
  return ElementHandle(parent);
}

unsigned ElementHandle::ChildCount() const {
  unsigned count = 0;
  // Zero both for a childless element and for a failed call; only a FailureWatch tells them apart.
  if (element_) Checked("ChildCount", HTMLayoutGetChildrenCount(element_, &count));
  return count;
}

ElementHandle ElementHandle::Child(unsigned index) const {
  HELEMENT child = nullptr;
  if (element_) Checked("Child", HTMLayoutGetNthChild(element_, index, &child));
  return ElementHandle(child);
}

unsigned ElementHandle::Index() const {
  unsigned index = 0;
  // 0 is also the first position, so an empty handle or a failed call reads as index 0.
  if (element_) Checked("Index", HTMLayoutGetElementIndex(element_, &index));
  return index;
}

std::string ElementHandle::Type() const {
  std::string tag;
  if (element_) Checked("Type", HTMLayoutGetElementType(element_, &tag));
  return tag;
}

HLWINDOW ElementHandle::Window() const {
  HLWINDOW window = nullptr;
  if (element_) Checked("Window", HTMLayoutGetElementHwnd(element_, &window));
  return window;
}

namespace {

// Assigns a counted handle into the caller's result, so the element stays referenced after the
// visit. Answering true here and false in KeepAll is what lets the callers keep one match or every
// match.
bool KeepFirst(HELEMENT element, void* param) {
  *static_cast<ElementHandle*>(param) = ElementHandle(element);
  return true;
}

bool KeepAll(HELEMENT element, void* param) {
  // Builds each handle in place through the explicit counting constructor, in the order the engine
  // visits.
  static_cast<std::vector<ElementHandle>*>(param)->emplace_back(element);
  return false;
}

}  // namespace

ElementHandle ElementHandle::FindById(std::u16string_view id) const {
  ElementHandle found;
  // The view need not end in a null character, so it is copied into a string whose c_str the
  // engine can read to its end.
  const std::u16string value(id);
  if (element_) {
    Checked("FindById",
            HTMLayoutVisitElements(element_, nullptr, "id", value.c_str(), &KeepFirst, &found, 0));
  }
  return found;
}

ElementHandle ElementHandle::SelectFirst(const std::string& selector) const {
  ElementHandle found;
  if (element_)
    Checked("Select", HTMLayoutSelectElements(element_, selector.c_str(), &KeepFirst, &found));
  return found;
}

std::vector<ElementHandle> ElementHandle::SelectAll(const std::string& selector) const {
  // An empty handle or a failed select answers an empty vector.
  std::vector<ElementHandle> found;
  if (element_)
    Checked("Select", HTMLayoutSelectElements(element_, selector.c_str(), &KeepAll, &found));
  return found;
}

ElementHandle ElementHandle::SelectParent(const std::string& selector) const {
  HELEMENT parent = nullptr;
  if (element_)
    Checked("SelectParent", HTMLayoutSelectParent(element_, selector.c_str(), 0, &parent));
  return ElementHandle(parent);
}

std::optional<std::u16string> ElementHandle::Attribute(const char* name) const {
  // Stays empty unless the engine fills it, e.g. for an empty handle.
  std::optional<std::u16string> value;
  if (element_) Checked("Attribute", HTMLayoutGetAttributeByName(element_, name, &value));
  return value;
}

DomResult ElementHandle::SetAttribute(const char* name, const std::u16string& value) const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("SetAttribute", HTMLayoutSetAttributeByName(element_, name, value.c_str()));
}

DomResult ElementHandle::RemoveAttribute(const char* name) const {
  if (!element_) return DomResult::kInvalidHandle;
  // Passes a null value instead of a string; SetAttribute with an empty string passes a non-null
  // pointer instead.
  return Checked("RemoveAttribute", HTMLayoutSetAttributeByName(element_, name, nullptr));
}

std::optional<std::u16string> ElementHandle::StyleAttribute(const char* name) const {
  std::optional<std::u16string> value;
  if (element_) Checked("StyleAttribute", HTMLayoutGetStyleAttribute(element_, name, &value));
  return value;
}

DomResult ElementHandle::SetStyleAttribute(const char* name, const std::u16string& value) const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("SetStyleAttribute", HTMLayoutSetStyleAttribute(element_, name, value.c_str()));
}

unsigned ElementHandle::State() const {
  unsigned state = 0;
  if (element_) Checked("State", HTMLayoutGetElementState(element_, &state));
  return state;
}

DomResult ElementHandle::SetState(unsigned bitsToSet, unsigned bitsToClear, bool update) const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("SetState", HTMLayoutSetElementState(element_, bitsToSet, bitsToClear, update));
}

DomResult ElementHandle::Update(bool renderNow) const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("Update", HTMLayoutUpdateElement(element_, renderNow));
}

std::u16string ElementHandle::Text() const {
  std::u16string text;
  if (element_) Checked("Text", HTMLayoutGetElementInnerText16(element_, &text));
  return text;
}

DomResult ElementHandle::SetText(std::u16string_view text) const {
  if (!element_) return DomResult::kInvalidHandle;
  // Data and length go together, so the view needs no terminating character.
  return Checked("SetText", HTMLayoutSetElementInnerText16(element_, text.data(), text.size()));
}

std::string ElementHandle::Html(bool outer) const {
  std::string html;
  if (element_) Checked("Html", HTMLayoutGetElementHtml(element_, &html, outer));
  return html;
}

DomResult ElementHandle::SetHtml(std::string_view utf8, unsigned where) const {
  if (!element_) return DomResult::kInvalidHandle;
  // The engine takes the bytes as unsigned char; `where` picks where the HTML goes, e.g.
  // kReplaceContent from SetElementHtmlText.
  return Checked("SetHtml", HTMLayoutSetElementHtml(
                                element_, reinterpret_cast<const unsigned char*>(utf8.data()),
                                utf8.size(), where));
}

bool ElementHandle::IsVisible() const {
  bool visible = false;
  if (element_) Checked("IsVisible", HTMLayoutIsElementVisible(element_, &visible));
  return visible;
}

bool ElementHandle::IsEnabled() const {
  bool enabled = false;
  if (element_) Checked("IsEnabled", HTMLayoutIsElementEnabled(element_, &enabled));
  return enabled;
}

DomResult ElementHandle::Insert(const ElementHandle& child, unsigned index) const {
  // Both handles must hold elements; the child is inserted under this element at `index`.
  if (!element_ || !child.element_) return DomResult::kInvalidHandle;
  return Checked("Insert", HTMLayoutInsertElement(child.element_, element_, index));
}

DomResult ElementHandle::Delete() const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("Delete", HTMLayoutDeleteElement(element_));
}

DomResult ElementHandle::SortChildren(unsigned first, unsigned last, ElementComparator compare,
                                      void* param) const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("SortChildren", HTMLayoutSortElements(element_, first, last, compare, param));
}

DomResult ElementHandle::SortChildren(
    unsigned first, unsigned last,
    const std::function<int(const ElementHandle&, const ElementHandle&)>& compare) const {
  if (!element_) return DomResult::kInvalidHandle;
  // Captures nothing, so it converts to the engine's plain comparator pointer, and the
  // std::function travels through param. Each comparison wraps both elements in new counted
  // handles, the cost the other overload avoids.
  auto trampoline = [](HELEMENT a, HELEMENT b, void* param) {
    const auto& order =
        *static_cast<const std::function<int(const ElementHandle&, const ElementHandle&)>*>(param);
    return order(ElementHandle(a), ElementHandle(b));
  };
  // The const_cast only fits the void* parameter; the trampoline reads the function through a
  // const reference.
  return Checked(
      "SortChildren",
      HTMLayoutSortElements(
          element_, first, last, trampoline,
          const_cast<std::function<int(const ElementHandle&, const ElementHandle&)>*>(&compare)));
}

// Answers whether a handler took the event; an empty handle or a failed call answers false. An
// empty source passes a null element.
bool ElementHandle::Send(unsigned code, const ElementHandle& source, std::uintptr_t reason) const {
  bool handled = false;
  if (element_)
    Checked("Send", HTMLayoutSendEvent(element_, code, source.element_, reason, &handled));
  return handled;
}

DomResult ElementHandle::Post(unsigned code, const ElementHandle& source,
                              std::uintptr_t reason) const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("Post", HTMLayoutPostEvent(element_, code, source.element_, reason));
}

bool ElementHandle::CallMethod(events::MethodParams& params) const {
  // Only kOk counts as true: kOkNotHandled is not recorded as a failure but still answers false.
  return element_ &&
         Checked("CallMethod", HTMLayoutCallBehaviorMethod(element_, &params)) == DomResult::kOk;
}

DomResult ElementHandle::SetTimer(unsigned milliseconds) const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("SetTimer", HTMLayoutSetTimer(element_, milliseconds));
}

DomResult ElementHandle::Capture() const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("Capture", HTMLayoutSetCapture(element_));
}

DomResult ElementHandle::ReleaseCapture() const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("ReleaseCapture", HTMLayoutReleaseCapture(element_));
}

std::optional<Rect> ElementHandle::Location(unsigned areas) const {
  Rect location;
  // Not passed through Checked, so missing geometry is never recorded; any result other than kOk
  // gives nullopt.
  if (element_ && HTMLayoutGetElementLocation(element_, &location, areas) == DomResult::kOk)
    return location;
  return std::nullopt;
}

DomResult ElementHandle::ScrollToView(bool toTop, bool smooth) const {
  if (!element_) return DomResult::kInvalidHandle;
  // Both flags false pass 0; toTop and smooth together pass kScrollToTop | kScrollSmooth.
  return Checked(
      "ScrollToView",
      HTMLayoutScrollToView(element_, (toTop ? kScrollToTop : 0u) | (smooth ? kScrollSmooth : 0u)));
}

DomResult ElementHandle::SetScrollPos(Point position, bool smooth) const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("SetScrollPos", HTMLayoutSetScrollPos(element_, position, smooth));
}

DomResult ElementHandle::ShowPopup(const ElementHandle& anchor, unsigned placement) const {
  if (!element_) return DomResult::kInvalidHandle;
  // An empty anchor passes a null element to the engine.
  return Checked("ShowPopup", HTMLayoutShowPopup(element_, anchor.element_, placement));
}

DomResult ElementHandle::HidePopup() const {
  if (!element_) return DomResult::kInvalidHandle;
  return Checked("HidePopup", HTMLayoutHidePopup(element_));
}

ElementHandle CreateElement(const char* tag, std::u16string_view text) {
  HELEMENT created = nullptr;
  const std::u16string value(text);
  // The result is not passed through Checked; created starts null, so an engine that writes
  // nothing yields an empty handle.
  HTMLayoutCreateElement(tag, value.c_str(), &created);
  // Adopt, not the counting constructor: the created element's reference already belongs to the
  // caller.
  return ElementHandle::Adopt(created);
}

}  // namespace kestrune::engine

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/api/htmlayout.h"

namespace kestrune::engine {

// The program's handle to an element of the engine's document. Each handle holds one engine
// reference, released when it is replaced or destroyed; an empty handle makes every operation
// do nothing (reads answer empty values). Operations that change something answer the engine's
// result (an empty handle: kInvalidHandle); a FailureWatch sees every failure of a handle that
// holds an element, so tests catch the mistakes callers do not check for.
class ElementHandle {
 public:
  ElementHandle() = default;
  explicit ElementHandle(html::HELEMENT element);
  // Takes over a reference the engine already counted for the caller (a created element).
  static ElementHandle Adopt(html::HELEMENT element);
  ElementHandle(const ElementHandle& other);
  ElementHandle(ElementHandle&& other) noexcept;
  ElementHandle& operator=(ElementHandle other) noexcept;
  ~ElementHandle();

  html::HELEMENT get() const { return element_; }
  explicit operator bool() const { return element_ != nullptr; }
  bool operator==(const ElementHandle& other) const { return element_ == other.element_; }
  bool Is(html::HELEMENT element) const { return element_ != nullptr && element_ == element; }
  void Reset();

  // Navigation.
  ElementHandle Parent() const;
  unsigned ChildCount() const;
  ElementHandle Child(unsigned index) const;
  unsigned Index() const;
  std::string Type() const;
  html::HLWINDOW Window() const;
  // The first element below this one whose "id" is `id` (any depth).
  ElementHandle FindById(std::u16string_view id) const;
  ElementHandle SelectFirst(const std::string& selector) const;
  std::vector<ElementHandle> SelectAll(const std::string& selector) const;
  ElementHandle SelectParent(const std::string& selector) const;

  // Attributes, styles, states, content.
  std::optional<std::u16string> Attribute(const char* name) const;
  html::DomResult SetAttribute(const char* name, const std::u16string& value) const;
  html::DomResult RemoveAttribute(const char* name) const;
  std::optional<std::u16string> StyleAttribute(const char* name) const;
  html::DomResult SetStyleAttribute(const char* name, const std::u16string& value) const;
  unsigned State() const;
  bool HasState(unsigned bits) const { return (State() & bits) == bits && bits != 0; }
  html::DomResult SetState(unsigned bitsToSet, unsigned bitsToClear, bool update) const;
  html::DomResult Update(bool renderNow) const;
  std::u16string Text() const;
  html::DomResult SetText(std::u16string_view text) const;
  std::string Html(bool outer) const;
  html::DomResult SetHtml(std::string_view utf8, unsigned where) const;
  bool IsVisible() const;
  bool IsEnabled() const;

  // Structure.
  html::DomResult Insert(const ElementHandle& child, unsigned index) const;
  html::DomResult Delete() const;
  // Sorts the children in [first, last) with the engine's comparator: for sorts of many rows,
  // where a handle made per comparison would cost more than the comparison.
  html::DomResult SortChildren(unsigned first, unsigned last, html::ElementComparator compare,
                               void* param) const;
  // Sorts the children in [first, last) by `compare` (negative, zero, positive).
  html::DomResult SortChildren(
      unsigned first, unsigned last,
      const std::function<int(const ElementHandle&, const ElementHandle&)>& compare) const;

  // Events.
  bool Send(unsigned code, const ElementHandle& source, std::uintptr_t reason) const;
  html::DomResult Post(unsigned code, const ElementHandle& source, std::uintptr_t reason) const;
  bool CallMethod(html::events::MethodParams& params) const;
  html::DomResult SetTimer(unsigned milliseconds) const;
  html::DomResult Capture() const;
  html::DomResult ReleaseCapture() const;

  // Geometry (none until the layout engine supplies it).
  std::optional<html::Rect> Location(unsigned areas) const;
  html::DomResult ScrollToView(bool toTop, bool smooth) const;
  html::DomResult SetScrollPos(html::Point position, bool smooth) const;
  html::DomResult ShowPopup(const ElementHandle& anchor, unsigned placement) const;
  html::DomResult HidePopup() const;

 private:
  html::HELEMENT element_ = nullptr;
};

// While one lives, it writes down every failed engine call made through a handle that holds an
// element ("SetState: 2"), on this thread. Geometry reads are not counted: an element that is
// not shown has none, which callers expect. Watches nest; the innermost one writes.
class FailureWatch {
 public:
  FailureWatch();
  ~FailureWatch();
  FailureWatch(const FailureWatch&) = delete;
  FailureWatch& operator=(const FailureWatch&) = delete;
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  friend html::DomResult Checked(const char* operation, html::DomResult result);
  FailureWatch* outer_;
  std::vector<std::string> failures_;
};

// A created element (`tag` with optional text), not yet in any document.
ElementHandle CreateElement(const char* tag, std::u16string_view text = {});

}  // namespace kestrune::engine

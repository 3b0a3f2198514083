#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/element_handle.h"

namespace kestrune::engine {

// Panels are shown and hidden through the style attribute "visibility"; redrawn at once.
void ShowElement(const ElementHandle& element, bool visible);
// Clears (enabled) or sets (disabled) the disabled state, with redraw.
void EnableElement(const ElementHandle& element, bool enabled);
// Sets or clears the checked state, with redraw.
void SetElementChecked(const ElementHandle& element, bool checked);
// Replaces the element's text; redrawn at once.
void SetElementText(const ElementHandle& element, std::u16string_view text);
// Replaces the element's content with generated HTML (empty HTML clears it), scrolls the
// element to its origin and updates it.
void SetElementHtmlText(const ElementHandle& element, std::u16string_view html);

// While one lives, what handles change in the window reaches its styles and view once, when it
// goes (see HTMLayoutBeginBatch): for changes to thousands of elements at a time.
class ChangeBatch {
 public:
  explicit ChangeBatch(html::HLWINDOW window);
  ~ChangeBatch();
  ChangeBatch(const ChangeBatch&) = delete;
  ChangeBatch& operator=(const ChangeBatch&) = delete;

 private:
  html::HLWINDOW window_;
};

// A selector written printf-style: %s takes UTF-8 text, %S UTF-16 text, %d a number, %% a
// percent sign. The result is cut at 2047 bytes, as the selectors of the behaviors always were.
using SelectorArgument = std::variant<int, std::string_view, std::u16string_view>;
std::string FormatSelector(std::string_view format,
                           std::initializer_list<SelectorArgument> arguments);

// The first element below `under` that matches the selector written printf-style, and all of
// them in document order.
ElementHandle SelectFirst(const ElementHandle& under, std::string_view format,
                          std::initializer_list<SelectorArgument> arguments = {});
std::vector<ElementHandle> SelectAll(const ElementHandle& under, std::string_view format,
                                     std::initializer_list<SelectorArgument> arguments = {});

}  // namespace kestrune::engine

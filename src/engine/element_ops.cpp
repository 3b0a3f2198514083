/*
 * Builds small UI operations on ElementHandle: showing, enabling, checking and filling elements,
 * each followed by a redraw. ChangeBatch groups many changes into one window update, and
 * printf-style selector formatting feeds the handle's selection calls. The helpers rely on a
 * handle doing nothing when it is empty, and such calls return before Checked, so no FailureWatch
 * records them.
 */
#include "engine/element_ops.h"

#include "base/text.h"
#include "base/utf.h"

namespace kestrune::engine {

namespace {
// Length in bytes at which FormatSelector cuts its result.
constexpr std::size_t kSelectorLimit = 2047;
}  // namespace

// Begin and end are paired by this object's lifetime; a null window skips both.
ChangeBatch::ChangeBatch(html::HLWINDOW window) : window_(window) {
  if (window_) html::HTMLayoutBeginBatch(window_);
}

ChangeBatch::~ChangeBatch() {
  if (window_) html::HTMLayoutEndBatch(window_);
}

void ShowElement(const ElementHandle& element, bool visible) {
  if (!element) return;
  element.SetStyleAttribute("visibility", visible ? u"visible" : u"hidden");
  element.Update(true);
}

void EnableElement(const ElementHandle& element, bool enabled) {
  const unsigned disabled = html::dom::kStateDisabled;
  // Enabling clears the disabled bit and disabling sets it; no empty check is needed, since
  // SetState on an empty handle only answers kInvalidHandle.
  element.SetState(enabled ? 0u : disabled, enabled ? disabled : 0u, true);
}

void SetElementChecked(const ElementHandle& element, bool checked) {
  const unsigned bit = html::dom::kStateChecked;
  element.SetState(checked ? bit : 0u, checked ? 0u : bit, true);
}

void SetElementText(const ElementHandle& element, std::u16string_view text) {
  if (!element) return;
  element.SetText(text);
  element.Update(true);
}

void SetElementHtmlText(const ElementHandle& element, std::u16string_view html) {
  if (!element) return;
  const std::string utf8 = base::EncodeUtf8(html);
  // Empty HTML clears through SetText instead of SetHtml.
  if (utf8.empty())
    element.SetText(u"");
  else
    element.SetHtml(utf8, html::kReplaceContent);
  // Resets the scroll so the new content starts at its origin.
  element.SetScrollPos({0, 0}, true);
  element.Update(true);
}

std::string FormatSelector(std::string_view format,
                           std::initializer_list<SelectorArgument> arguments) {
  std::string out;
  auto next = arguments.begin();
  // Example: "#r%d .%s" with {3, "x"} gives "#r3 .x". A '%' as the last character is copied as is.
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out.push_back(c);
      continue;
    }
    const char kind = format[++i];
    if (kind == '%') {
      out.push_back('%');
      continue;
    }
    // Specifiers beyond the arguments write nothing.
    if (next == arguments.end()) continue;
    // An argument is used up even when its type does not match the letter, or the letter is
    // unknown; then nothing is written for it.
    const SelectorArgument& argument = *next++;
    if (kind == 'd' && std::holds_alternative<int>(argument))
      out += base::EncodeUtf8(base::FormatDecimal(std::get<int>(argument)));
    else if (kind == 's' && std::holds_alternative<std::string_view>(argument))
      out += std::get<std::string_view>(argument);
    else if (kind == 'S' && std::holds_alternative<std::u16string_view>(argument))
      out += base::EncodeUtf8(std::get<std::u16string_view>(argument));
  }
  if (out.size() > kSelectorLimit) out.resize(kSelectorLimit);
  return out;
}

ElementHandle SelectFirst(const ElementHandle& under, std::string_view format,
                          std::initializer_list<SelectorArgument> arguments) {
  return under.SelectFirst(FormatSelector(format, arguments));
}

std::vector<ElementHandle> SelectAll(const ElementHandle& under, std::string_view format,
                                     std::initializer_list<SelectorArgument> arguments) {
  return under.SelectAll(FormatSelector(format, arguments));
}

}  // namespace kestrune::engine

/*
 * Implements the interface's URL, HTTP and control calls. Each checks the handle first
 * (kInvalidHandle), then its pointer arguments (kInvalidParameter). Calls that need a window find
 * it through WindowOf and answer kPassiveHandle for an element outside any window's document.
 * Relative URLs are made absolute against the element's document URL, or against empty text when
 * it has no document; control calls go to the control found for the element.
 */
#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/paths.h"
#include "base/utf.h"
#include "html/api/registry.h"
#include "html/controls/control.h"
#include "html/host/url.h"

namespace kestrune::html {

using api_internal::WindowOf;

DomResult HTMLayoutCombineURL(HELEMENT he, char16_t* buffer, unsigned bufferSize) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (buffer == nullptr || bufferSize == 0) return DomResult::kInvalidParameter;
  const dom::Document* document = he->document();
  // The input URL is read from the same buffer, so it is combined into a separate string before
  // any unit of the buffer is overwritten.
  const std::u16string combined =
      host::CombineUrl(document ? document->url() : std::u16string(), buffer);
  // Keeps one unit for the terminator: with bufferSize 8 and a 12-unit result, 7 units are copied
  // and buffer[7] is zero. bufferSize 0 was refused above, so bufferSize - 1 never wraps.
  const std::size_t kept = std::min<std::size_t>(combined.size(), bufferSize - 1);
  std::copy_n(combined.begin(), kept, buffer);
  buffer[kept] = u'\0';
  return DomResult::kOk;
}

DomResult HTMLayoutHttpRequest(HELEMENT he, const char16_t* url, unsigned dataType,
                               unsigned requestType, const RequestParam* params,
                               unsigned paramCount) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  // A null params is accepted only with a count of zero; a requestType above kPostAsync is neither
  // GET nor POST.
  if (url == nullptr || (params == nullptr && paramCount > 0) || requestType > kPostAsync)
    return DomResult::kInvalidParameter;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  std::vector<std::pair<std::u16string, std::u16string>> parameters;
  for (unsigned i = 0; i < paramCount; ++i) {
    // A null name or value is passed on as empty text rather than refused.
    parameters.emplace_back(params[i].name ? params[i].name : u"",
                            params[i].value ? params[i].value : u"");
  }
  window->HttpRequest(*he, url, dataType, requestType == kPostAsync, std::move(parameters));
  return DomResult::kOk;
}

DomResult HTMLayoutRequestElementData(HELEMENT he, const char16_t* url, unsigned dataType,
                                      HELEMENT initiator) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (url == nullptr) return DomResult::kInvalidParameter;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  const dom::Document* document = he->document();
  const std::u16string absolute =
      host::CombineUrl(document ? document->url() : std::u16string(), url);
  // The initiator, or else he, receives the data-arrived event, and he is passed last as the
  // element the data is for. The request is always a GET with no parameters.
  window->HttpRequest(initiator ? *initiator : *he, absolute, dataType, false, {}, he);
  return DomResult::kOk;
}

DomResult HTMLayoutControlGetType(HELEMENT he, unsigned* type) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (type == nullptr) return DomResult::kInvalidParameter;
  const controls::Control* control = controls::ControlOf(*he);
  const dom::RareData* rare = he->rareIfAny();
  // An element with no control but with attached handlers reports kCtlUnknown; one with neither
  // reports kCtlNo.
  if (control)
    *type = control->Type(*he);
  else
    *type = rare && !rare->handlers.empty() ? controls::kCtlUnknown : controls::kCtlNo;
  return DomResult::kOk;
}

DomResult HTMLayoutControlGetValue(HELEMENT he, ControlValue* value) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (value == nullptr) return DomResult::kInvalidParameter;
  const controls::Control* control = controls::ControlOf(*he);
  if (control == nullptr) return DomResult::kOperationFailed;
  *value = control->GetValue(*he);
  return DomResult::kOk;
}

DomResult HTMLayoutControlSetValue(HELEMENT he, const ControlValue& value) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  controls::Control* control = controls::ControlOf(*he);
  if (control == nullptr) return DomResult::kOperationFailed;
  // Settle runs only after the control accepts the value; a refused value answers
  // kInvalidParameter.
  if (!control->SetValue(*he, value)) return DomResult::kInvalidParameter;
  api_internal::Settle(he);
  return DomResult::kOk;
}

}  // namespace kestrune::html

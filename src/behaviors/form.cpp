#include "behaviors/form.h"

#include <algorithm>
#include <vector>

#include "engine/element_ops.h"

namespace kestrune::behaviors {

namespace ev = html::events;
using engine::ElementHandle;

namespace {

constexpr std::size_t kUrlUnits = 2048;
constexpr unsigned kReadInitialValues = ev::kFirstApplicationEventCode + 0x64;

bool SameLetters(const std::u16string& text, std::u16string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

Form::Form() : NamedBehavior(ev::kHandleBehaviorEvent, "form") {}

ElementEventSink* Form::InstanceFor(HELEMENT) {
  return AdoptedByElement(std::make_unique<FormInstance>());
}

FormInstance::FormInstance()
    : ElementEventSink(ev::kHandleBehaviorEvent | ev::kHandleDataArrived) {}

// The engine attaches behaviors in document order, so the controls inside the form get theirs
// after it: their values are read once the attaching is done, before any input is taken.
void FormInstance::Attached(HELEMENT he) {
  const ElementHandle form(he);
  form.Post(kReadInitialValues, form, 0);
}

bool FormInstance::OnEvent(HELEMENT he, HELEMENT target, unsigned code, std::uintptr_t) {
  if (code == kReadInitialValues && target == he) {
    if (!initialValuesRead_) CollectFormValues(ElementHandle(he), initialValues_);
    initialValuesRead_ = true;
    return true;
  }
  if (code != ev::kButtonClick) return false;
  const ElementHandle button(target);
  const std::u16string type = button.Attribute("type").value_or(u"");
  if (SameLetters(type, u"reset")) {
    Reset(ElementHandle(he));
    return true;
  }
  if (SameLetters(type, u"submit") && button.Attribute("action")) {
    Submit(ElementHandle(he), button);
    return true;
  }
  return false;
}

void FormInstance::Reset(const ElementHandle& form) const {
  for (const auto& [name, value] : initialValues_) {
    const ElementHandle control = engine::SelectFirst(form, "[name='%S']", {name});
    if (!control || !control.StyleAttribute("behavior")) continue;
    WriteControlValue(form, control, value);
  }
}

void FormInstance::Submit(const ElementHandle& form, const ElementHandle& button) {
  const std::u16string action = button.Attribute("action").value_or(u"");
  std::vector<char16_t> buffer(kUrlUnits + 1, u'\0');
  std::copy_n(action.begin(), std::min(action.size(), kUrlUnits), buffer.begin());
  html::HTMLayoutCombineURL(form.get(), buffer.data(), static_cast<unsigned>(kUrlUnits - 1));
  buffer[kUrlUnits] = u'\0';
  url_ = buffer.data();
  const bool post = SameLetters(button.Attribute("method").value_or(u""), u"post");

  FormValues values;
  if (!CollectFormValues(form, values)) return;
  std::vector<std::u16string> texts;
  texts.reserve(values.size());
  for (const auto& entry : values) texts.push_back(FormValueText(entry.second));
  std::vector<html::RequestParam> parameters;
  std::size_t i = 0;
  for (const auto& entry : values) parameters.push_back({entry.first.c_str(), texts[i++].c_str()});
  html::HTMLayoutHttpRequest(form.get(), url_.c_str(), ev::kDataHtml,
                             post ? html::kPostAsync : html::kGetAsync, parameters.data(),
                             static_cast<unsigned>(parameters.size()));
}

bool FormInstance::HandleDataArrived(HELEMENT he, ev::DataArrivedParams& params) {
  // An error answer, or none, leaves the page as it was: loading it would replace the form the
  // user filled in with nothing, or with the server's error text.
  if (params.dataType != ev::kDataHtml || params.status != 0 || params.data == nullptr) return true;
  const html::HLWINDOW window = ElementHandle(he).Window();
  // Loading replaces the document, and this instance goes with its form: nothing of it is
  // touched after the load.
  const std::u16string base = url_;
  html::HTMLayoutLoadHtmlEx(window, params.data, params.dataSize, base.c_str());
  html::HELEMENT root = nullptr;
  if (html::HTMLayoutGetRootElement(window, &root) == html::DomResult::kOk && root) {
    ElementHandle(root).SetState(html::dom::kStateFocus, 0, true);
  }
  return true;
}

}  // namespace kestrune::behaviors

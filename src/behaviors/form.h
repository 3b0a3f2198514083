#pragma once

#include <string>

#include "behaviors/form_values.h"
#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "form": makes an element an HTML form. Each form element gets its own instance, which keeps
// the values its named controls had when it was attached (for a reset button) and the URL of
// its last submit (the base of the answer it loads into the window).
class Form : public NamedBehavior {
 public:
  Form();
  ElementEventSink* InstanceFor(HELEMENT element) override;
};

class FormInstance : public ElementEventSink {
 public:
  FormInstance();
  void Attached(HELEMENT element) override;
  bool OnEvent(HELEMENT element, HELEMENT target, unsigned code, std::uintptr_t reason) override;
  bool HandleDataArrived(HELEMENT element, html::events::DataArrivedParams& params) override;

  const FormValues& initialValues() const { return initialValues_; }
  const std::u16string& url() const { return url_; }

 private:
  void Reset(const engine::ElementHandle& form) const;
  void Submit(const engine::ElementHandle& form, const engine::ElementHandle& button);

  FormValues initialValues_;
  bool initialValuesRead_ = false;
  std::u16string url_;
};

}  // namespace kestrune::behaviors

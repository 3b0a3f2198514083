#pragma once

#include "app/headless/recording_services.h"
#include "html/host/headless_host.h"
#include "platform/desktop.h"

namespace kestrune::app::headless {

// What the pages' behaviors ask of the desktop, without one: their message boxes and beeps are
// recorded with the window's calls ({"call": "message", "title": "alert!", ...}, {"call":
// "beep", "type": 48}), the clock reads the local time, and no file type has an icon.
class RecordingDesktop final : public platform::Desktop {
 public:
  explicit RecordingDesktop(RecordingServices& services) : services_(services) {}

  void ShowAlert(const std::u16string& text, const std::u16string& caption) override {
    services_.ShowMessage(text, caption);
  }
  void Beep(unsigned type) override;
  platform::LocalTime Now() const override;
  std::optional<platform::IconImage> SmallFileIcon(const std::u16string&) override {
    return std::nullopt;
  }

 private:
  RecordingServices& services_;
};

// The call a command's or a link's message to the window is recorded as: {"call": "command",
// "id": ...} or {"call": "link", "reason": 1 entered | 2 left | 3 activated, "href": ...,
// "target": ...}; empty for any other message.
std::string HostMessageCall(const html::host::HeadlessHost::HostMessage& message);

}  // namespace kestrune::app::headless

#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/desktop.h"

namespace kestrune::platform {

// A desktop that records every alert and beep, tells the time it is given, and has an icon for
// the file types it is given.
class FakeDesktop : public Desktop {
 public:
  void ShowAlert(const std::u16string& text, const std::u16string& caption) override {
    alerts.emplace_back(text, caption);
  }
  void Beep(unsigned type) override { beeps.push_back(type); }
  LocalTime Now() const override { return time; }
  std::optional<IconImage> SmallFileIcon(const std::u16string& fileName) override {
    iconRequests.push_back(fileName);
    const auto dot = fileName.rfind(u'.');
    const std::u16string type = dot == std::u16string::npos ? u"" : fileName.substr(dot);
    for (const auto& [known, icon] : icons) {
      if (known == type) return icon;
    }
    return std::nullopt;
  }

  std::vector<std::pair<std::u16string, std::u16string>> alerts;  // (text, caption)
  std::vector<unsigned> beeps;
  LocalTime time;
  std::vector<std::pair<std::u16string, IconImage>> icons;  // by extension with its dot
  std::vector<std::u16string> iconRequests;
};

}  // namespace kestrune::platform

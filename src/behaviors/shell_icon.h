#pragma once

#include <map>
#include <memory>
#include <string>

#include "behaviors/named_behavior.h"
#include "html/layout/image.h"
#include "platform/desktop.h"

namespace kestrune::behaviors {

// "shell-icon": the system's small icon for the type of the file named by `filename`, drawn
// centred in the element.
class ShellIcon : public NamedBehavior {
 public:
  ShellIcon();
  bool OnDraw(HELEMENT element, unsigned layer, void* canvas, const html::Rect& area) override;

 private:
  const html::layout::Image* IconFor(const std::u16string& fileName);

  // Canvases keep their decoded form of an image by its address, so each icon is made once and
  // kept, by file type (the name's ending), for the desktop that gave it.
  unsigned iconsFrom_ = 0;  // the desktop's generation
  std::map<std::u16string, std::unique_ptr<const html::layout::Image>> icons_;
};

}  // namespace kestrune::behaviors

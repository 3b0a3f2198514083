#include "behaviors/shell_icon.h"

#include "behaviors/behavior_desktop.h"
#include "engine/element_handle.h"
#include "html/paint/canvas.h"

namespace kestrune::behaviors {

namespace ev = html::events;

ShellIcon::ShellIcon() : NamedBehavior(ev::kHandleDraw, "shell-icon") {}

bool ShellIcon::OnDraw(HELEMENT he, unsigned layer, void* canvasPointer, const html::Rect& area) {
  if (layer != ev::kDrawContent || canvasPointer == nullptr) return false;
  const auto fileName = engine::ElementHandle(he).Attribute("filename");
  if (!fileName) return false;
  platform::Desktop* desktop = BehaviorDesktop();
  const auto icon = desktop ? desktop->SmallFileIcon(*fileName) : std::nullopt;
  if (icon && icon->width > 0 && icon->height > 0) {
    html::layout::Image image{icon->png, {icon->width, icon->height}};
    const int left = area.left + (area.width() - icon->width) / 2;
    const int top = area.top + (area.height() - icon->height) / 2;
    static_cast<html::paint::Canvas*>(canvasPointer)
        ->DrawImage(image, {left, top, left + icon->width, top + icon->height});
  }
  return true;
}

}  // namespace kestrune::behaviors

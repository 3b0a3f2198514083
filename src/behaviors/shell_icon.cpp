/*
 * Draws the desktop's small icon for the file named by the element's filename attribute, centred
 * in the content layer. IconFor caches one image per lower-cased extension, so each image keeps
 * its address. It empties the cache when the desktop's generation changes and stops adding types
 * after kMostIconTypes.
 */
#include "behaviors/shell_icon.h"

#include "behaviors/behavior_desktop.h"
#include "engine/element_handle.h"
#include "html/paint/canvas.h"

namespace kestrune::behaviors {

namespace ev = html::events;

ShellIcon::ShellIcon() : NamedBehavior(ev::kHandleDraw, "shell-icon") {}

namespace {

constexpr std::size_t kMostIconTypes = 256;

// The file's type as the icon depends on it: the name's ending from its last dot, in lower case.
std::u16string TypeOf(const std::u16string& fileName) {
  const auto dot = fileName.rfind(u'.');
  // A name with no dot gets the empty type, shared by all such names; "Notes.TXT" gives ".txt".
  std::u16string type = dot == std::u16string::npos ? std::u16string() : fileName.substr(dot);
  for (char16_t& c : type) {
    // Only ASCII capitals are lowered.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return type;
}

}  // namespace

const html::layout::Image* ShellIcon::IconFor(const std::u16string& fileName) {
  platform::Desktop* desktop = BehaviorDesktop();
  if (desktop == nullptr) return nullptr;
  // A new generation means the cached images came from another desktop, so the map is emptied and
  // tagged before any lookup.
  if (BehaviorDesktopGeneration() != iconsFrom_) {
    icons_.clear();
    iconsFrom_ = BehaviorDesktopGeneration();
  }
  const std::u16string type = TypeOf(fileName);
  // A found entry may hold null for a type with no usable icon; that null is returned without
  // asking the desktop again.
  if (const auto found = icons_.find(type); found != icons_.end()) return found->second.get();
  // A page naming endless types gets no more icons rather than endless memory.
  if (icons_.size() >= kMostIconTypes) return nullptr;
  // A missing icon, or one with zero width or height, is stored as null so the type is not asked
  // for again.
  std::unique_ptr<const html::layout::Image> image;
  if (const auto icon = desktop->SmallFileIcon(fileName);
      icon && icon->width > 0 && icon->height > 0) {
    image = std::make_unique<const html::layout::Image>(
        html::layout::Image{icon->png, {icon->width, icon->height}, nullptr});
  }
  return icons_.emplace(type, std::move(image)).first->second.get();
}

bool ShellIcon::OnDraw(HELEMENT he, unsigned layer, void* canvasPointer, const html::Rect& area) {
  if (layer != ev::kDrawContent || canvasPointer == nullptr) return false;
  const auto fileName = engine::ElementHandle(he).Attribute("filename");
  if (!fileName) return false;
  // With no icon nothing is drawn, but the content layer is still answered true. A 16-pixel icon
  // in a 24-pixel-wide area starts 4 pixels from the left.
  if (const html::layout::Image* icon = IconFor(*fileName)) {
    const int left = area.left + (area.width() - icon->size.width) / 2;
    const int top = area.top + (area.height() - icon->size.height) / 2;
    static_cast<html::paint::Canvas*>(canvasPointer)
        ->PaintImage(*icon, {left, top, left + icon->size.width, top + icon->size.height});
  }
  return true;
}

}  // namespace kestrune::behaviors

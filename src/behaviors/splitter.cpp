/*
 * Resizes the two siblings on either side of a splitter element as it is dragged with the main
 * button. A press records the coordinate and captures the mouse, each move adds the change to the
 * fixed pane's pixel size, and a release lets the capture go. The parent's flow attribute picks
 * horizontal or vertical sizing.
 */
#include "behaviors/splitter.h"

#include <string>

#include "engine/element_handle.h"

namespace kestrune::behaviors {

namespace ev = html::events;
using engine::ElementHandle;

namespace {

// 120 becomes u"120px".
std::u16string Pixels(int value) {
  const std::string text = std::to_string(value) + "px";
  return std::u16string(text.begin(), text.end());
}

int Extent(const ElementHandle& element, bool horizontal) {
  const auto box = element.Location(ev::kRootRelative | ev::kContentBox);
  // An element without a location measures 0.
  if (!box) return 0;
  return horizontal ? box->width() : box->height();
}

}  // namespace

Splitter::Splitter() : NamedBehavior(ev::kHandleMouse, "splitter") {}

bool Splitter::HandleMouse(HELEMENT he, ev::MouseParams& params) {
  if (params.cmd != ev::kMouseUp && params.cmd != ev::kMouseMove && params.cmd != ev::kMouseDown) {
    return false;
  }
  // Presses and moves without the main button are ignored, but a release is always taken.
  if (params.cmd != ev::kMouseUp && !(params.buttonState & ev::kMainMouseButton)) return false;
  const ElementHandle splitter(he);
  if (params.cmd == ev::kMouseUp) {
    splitter.ReleaseCapture();
    return true;
  }
  const ElementHandle parent = splitter.Parent();
  const unsigned index = splitter.Index();
  // A splitter needs a sibling on each side; as first or last child it does nothing.
  if (!parent || index == 0 || index + 1 >= parent.ChildCount()) return false;
  const ElementHandle before = parent.Child(index - 1);
  const ElementHandle after = parent.Child(index + 1);
  const bool horizontal = parent.StyleAttribute("flow").value_or(u"") == u"horizontal";
  const int coordinate = horizontal ? params.posDocument.x : params.posDocument.y;
  // The fixed pane is picked anew on each event: a before pane 150 wide in a 400-wide parent is
  // under 200, so it is the fixed one.
  const bool beforeFixed = Extent(before, horizontal) < Extent(parent, horizontal) / 2;
  const ElementHandle& fixed = beforeFixed ? before : after;
  const ElementHandle& other = beforeFixed ? after : before;
  if (params.cmd == ev::kMouseDown) {
    lastCoordinate_ = coordinate;
    splitter.Capture();
    return true;
  }
  // An event at the last coordinate changes nothing.
  if (coordinate == lastCoordinate_) return true;
  const int delta = coordinate - lastCoordinate_;
  // Dragging 10 right with the before pane fixed at 150 gives 160; with the after pane fixed, the
  // 10 is taken off it.
  const int size = Extent(fixed, horizontal) + (beforeFixed ? delta : -delta);
  lastCoordinate_ = coordinate;
  // A size below zero leaves the panes as they are, though lastCoordinate_ has already moved on.
  if (size >= 0) {
    const char* property = horizontal ? "width" : "height";
    fixed.SetStyleAttribute(property, Pixels(size));
    // The other pane takes what is left: a flexible length, as "100%" meant in flows where
    // percentages shared out the free space.
    other.SetStyleAttribute(property, u"1*");
    parent.Update(false);
  }
  return true;
}

}  // namespace kestrune::behaviors

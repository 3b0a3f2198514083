/*
 * Implements the interface's geometry and popup calls by asking the window's geometry, which the
 * layout engine fills, or the window's popup handling. Each call needs the element's window and
 * answers kPassiveHandle otherwise. A layout answer that is empty or false becomes
 * kOperationFailed, a refused popup becomes kInvalidParameter, and a false answer from HidePopup
 * becomes kOkNotHandled.
 */
#include "html/api/registry.h"

namespace kestrune::html {

using api_internal::WindowOf;

// Each of these asks the window's layout; an element that is not shown has no box to report,
// scroll or show: kOperationFailed.

DomResult HTMLayoutGetElementLocation(HELEMENT he, Rect* location, unsigned areas) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (location == nullptr) return DomResult::kInvalidParameter;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  const auto box = window->geometry().Location(*he, areas);
  // *location is left unchanged when the element has no box.
  if (!box) return DomResult::kOperationFailed;
  *location = *box;
  return DomResult::kOk;
}

DomResult HTMLayoutGetScrollInfo(HELEMENT he, Point* position, Rect* view, Size* content) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  const auto info = window->geometry().GetScrollInfo(*he);
  if (!info) return DomResult::kOperationFailed;
  // Each out-pointer may be null, so a caller can ask for just the content size.
  if (position) *position = info->position;
  if (view) *view = info->view;
  if (content) *content = info->content;
  return DomResult::kOk;
}

DomResult HTMLayoutSetScrollPos(HELEMENT he, Point position, bool smooth) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  return window->geometry().SetScrollPos(*he, position, smooth) ? DomResult::kOk
                                                                : DomResult::kOperationFailed;
}

DomResult HTMLayoutScrollToView(HELEMENT he, unsigned flags) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  // Only kScrollToTop and kScrollSmooth are read from flags; other bits are ignored. For example,
  // flags 0x11 scrolls smoothly and puts the element at the top.
  return window->geometry().ScrollToView(*he, (flags & kScrollToTop) != 0,
                                         (flags & kScrollSmooth) != 0)
             ? DomResult::kOk
             : DomResult::kOperationFailed;
}

// Showing a popup is the document's business (its states, the popup list, closing on a menu
// click); where it appears is the layout engine's.
DomResult HTMLayoutShowPopup(HELEMENT popup, HELEMENT anchor, unsigned placement) {
  if (popup == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(popup);
  if (window == nullptr) return DomResult::kPassiveHandle;
  // An empty point is passed, so the popup is placed against the anchor; a null anchor is passed
  // on unchanged.
  return window->ShowPopup(*popup, anchor, {}, placement) ? DomResult::kOk
                                                          : DomResult::kInvalidParameter;
}

DomResult HTMLayoutShowPopupAt(HELEMENT popup, Point at, unsigned mode) {
  if (popup == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(popup);
  if (window == nullptr) return DomResult::kPassiveHandle;
  // There is no anchor here: the popup is placed at the point, and mode takes the place of
  // placement.
  return window->ShowPopup(*popup, nullptr, at, mode) ? DomResult::kOk
                                                      : DomResult::kInvalidParameter;
}

DomResult HTMLayoutHidePopup(HELEMENT popup) {
  if (popup == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(popup);
  if (window == nullptr) return DomResult::kPassiveHandle;
  // A false answer is reported as not handled rather than as an error.
  return window->HidePopup(*popup) ? DomResult::kOk : DomResult::kOkNotHandled;
}

}  // namespace kestrune::html

/*
 * Implements the interface's event calls by handing each one to the dispatcher, input or capture
 * of the element's window; every call answers kPassiveHandle without a window. SendEvent and
 * CallBehaviorMethod deliver at once and then call the window's Update, while PostEvent only
 * queues the event and returns. A handler is named by its procedure and tag pair, which detaching
 * passes to the dispatcher.
 */
#include "html/api/registry.h"

namespace kestrune::html {

using api_internal::WindowOf;

DomResult HTMLayoutAttachEventHandlerEx(HELEMENT he, ElementEventProc proc, void* tag,
                                        unsigned subscription) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  // Only attaching refuses a null proc; detaching passes whatever it gets to the dispatcher.
  if (proc == nullptr) return DomResult::kInvalidParameter;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  window->dispatcher().AttachHandler(*he, {proc, tag, subscription, {}});
  return DomResult::kOk;
}

DomResult HTMLayoutDetachEventHandler(HELEMENT he, ElementEventProc proc, void* tag) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  // A false answer from the dispatcher becomes kInvalidParameter.
  return window->dispatcher().DetachHandler(*he, proc, tag) ? DomResult::kOk
                                                            : DomResult::kInvalidParameter;
}

DomResult HTMLayoutSendEvent(HELEMENT he, unsigned code, HELEMENT source, std::uintptr_t reason,
                             bool* handled) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  const bool taken = window->dispatcher().SendEvent(he, code, source, reason);
  // handled may be null when the caller does not need to know whether a handler took the event.
  if (handled) *handled = taken;
  // Update is called after every send, whether or not a handler took the event.
  window->Update();
  return DomResult::kOk;
}

DomResult HTMLayoutPostEvent(HELEMENT he, unsigned code, HELEMENT source, std::uintptr_t reason) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  window->dispatcher().PostEvent(he, code, source, reason);
  return DomResult::kOk;
}

DomResult HTMLayoutCallBehaviorMethod(HELEMENT he, events::MethodParams* params) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  if (params == nullptr) return DomResult::kInvalidParameter;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  const bool handled =
      window->dispatcher().DeliverToElement(*he, events::kHandleMethodCall, params);
  window->Update();
  // Not handled is a success code (-1), so callers compare with kOk rather than test for failure.
  return handled ? DomResult::kOk : DomResult::kOkNotHandled;
}

DomResult HTMLayoutSetTimer(HELEMENT he, unsigned milliseconds) {
  // The plain timer is the one with id 0.
  return HTMLayoutSetTimerEx(he, milliseconds, 0);
}

DomResult HTMLayoutSetTimerEx(HELEMENT he, unsigned milliseconds, std::uintptr_t timerId) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  // Setting 0 milliseconds is what stops the timer's events.
  window->dispatcher().SetTimer(*he, milliseconds, timerId);
  return DomResult::kOk;
}

DomResult HTMLayoutSetCapture(HELEMENT he) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  window->SetCapture(he);
  return DomResult::kOk;
}

DomResult HTMLayoutReleaseCapture(HELEMENT he) {
  if (he == nullptr) return DomResult::kInvalidHandle;
  host::Window* window = WindowOf(he);
  if (window == nullptr) return DomResult::kPassiveHandle;
  // The capture is cleared only when this element holds it; otherwise the call succeeds and
  // changes nothing.
  if (window->input().capture() == he) window->SetCapture(nullptr);
  return DomResult::kOk;
}

}  // namespace kestrune::html

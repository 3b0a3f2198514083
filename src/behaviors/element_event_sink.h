#pragma once

#include <cstdint>
#include <memory>

#include "html/api/htmlayout.h"

namespace kestrune::behaviors {

using html::HELEMENT;

// The program's element event handler base: the main window and every behavior derive from it.
// The engine calls ElementEventCallback with the handler as the tag; the "handle" operations
// unpack the group's parameter block and call the matching "on" operation, which derived
// classes override. Every "on" operation answers true when it consumed the event.
class ElementEventSink {
 public:
  explicit ElementEventSink(unsigned subscription) : subscription_(subscription) {}
  ElementEventSink(const ElementEventSink&) = delete;
  ElementEventSink& operator=(const ElementEventSink&) = delete;

  // The virtual operations, in the engine's slot order.
  virtual ~ElementEventSink() = default;
  virtual void Detached(HELEMENT element);
  virtual void Attached(HELEMENT element);
  // The handler to attach to `element`: this object, unless the behavior keeps one instance
  // per element (see AdoptedByElement).
  virtual ElementEventSink* InstanceFor(HELEMENT element);
  virtual bool HandleMouse(HELEMENT element, html::events::MouseParams& params);
  virtual bool HandleKey(HELEMENT element, html::events::KeyParams& params);
  virtual bool HandleFocus(HELEMENT element, html::events::FocusParams& params);
  virtual bool HandleTimer(HELEMENT element);
  virtual void HandleSize(HELEMENT element);
  virtual bool HandleScroll(HELEMENT element, html::events::ScrollParams& params);
  virtual bool HandleDraw(HELEMENT element, html::events::DrawParams& params);
  virtual bool HandleMethodCall(HELEMENT element, html::events::MethodParams& params);
  virtual bool HandleEvent(HELEMENT element, html::events::BehaviorEventParams& params);
  virtual bool HandleDataArrived(HELEMENT element, html::events::DataArrivedParams& params);
  virtual bool OnMouse(HELEMENT element, HELEMENT target, unsigned eventType, int x, int y,
                       unsigned buttons, unsigned keys);
  virtual bool OnKey(HELEMENT element, HELEMENT target, unsigned eventType, unsigned keyCode,
                     unsigned keys);
  virtual bool OnFocus(HELEMENT element, HELEMENT target, unsigned eventType);
  virtual bool OnTimer(HELEMENT element);
  virtual bool OnDraw(HELEMENT element, unsigned layer, void* canvas, const html::Rect& area);
  virtual void OnSize(HELEMENT element);
  virtual bool OnMethodCall(HELEMENT element, unsigned methodId,
                            html::events::MethodParams& params);
  virtual bool OnEvent(HELEMENT element, HELEMENT target, unsigned code, std::uintptr_t reason);
  virtual bool OnDataArrived(HELEMENT element, HELEMENT initiator, const unsigned char* data,
                             unsigned size, unsigned dataType);
  virtual bool OnScroll(HELEMENT element, HELEMENT target, unsigned command, int position,
                        bool vertical);

  // The event groups this handler wants (html::events::EventGroup bits); initialization
  // (attach and detach) reaches every handler.
  unsigned subscription() const { return subscription_; }

  // Hands a per-element instance to the element it is made for: the dispatch entry destroys it
  // after its Detached, when the element drops it.
  static ElementEventSink* AdoptedByElement(std::unique_ptr<ElementEventSink> instance);
  bool ownedByElement() const { return ownedByElement_; }

 private:
  unsigned subscription_;
  bool ownedByElement_ = false;
};

// The dispatch entry: the element procedure the engine calls with (tag = the handler, element,
// event group, the group's parameter block). Initialization is always handled, size never, and
// an event without a handler is not handled.
bool ElementEventCallback(void* tag, HELEMENT element, unsigned group, void* params);

}  // namespace kestrune::behaviors

/*
 * Bridges the engine's element procedure to the virtual operations of ElementEventSink.
 * ElementEventCallback takes the handler from the tag, checks the parameter block and switches on
 * the event group. Attach and detach go to Initialize; each other group goes to a "handle"
 * operation, which unpacks its block and calls the matching "on" operation. The default "on"
 * operations consume nothing, so a derived class answers only for the groups it overrides. A
 * per-element instance made by AdoptedByElement is deleted by Initialize right after its Detached.
 */
#include "behaviors/element_event_sink.h"

namespace kestrune::behaviors {

namespace ev = html::events;

void ElementEventSink::Detached(HELEMENT) {}
void ElementEventSink::Attached(HELEMENT) {}
// By default one object serves every element it is attached to.
ElementEventSink* ElementEventSink::InstanceFor(HELEMENT) { return this; }

// The block's modifier state reaches OnMouse as its `keys` argument.
bool ElementEventSink::HandleMouse(HELEMENT element, ev::MouseParams& params) {
  return OnMouse(element, params.target, params.cmd, params.pos.x, params.pos.y, params.buttonState,
                 params.altState);
}

bool ElementEventSink::HandleKey(HELEMENT element, ev::KeyParams& params) {
  return OnKey(element, params.target, params.cmd, params.keyCode, params.altState);
}

bool ElementEventSink::HandleFocus(HELEMENT element, ev::FocusParams& params) {
  return OnFocus(element, params.target, params.cmd);
}

bool ElementEventSink::HandleTimer(HELEMENT element) { return OnTimer(element); }

void ElementEventSink::HandleSize(HELEMENT element) { OnSize(element); }

bool ElementEventSink::HandleScroll(HELEMENT element, ev::ScrollParams& params) {
  return OnScroll(element, params.target, params.cmd, params.pos, params.vertical);
}

bool ElementEventSink::HandleDraw(HELEMENT element, ev::DrawParams& params) {
  return OnDraw(element, params.cmd, params.canvas, params.area);
}

bool ElementEventSink::HandleMethodCall(HELEMENT element, ev::MethodParams& params) {
  return OnMethodCall(element, params.methodId, params);
}

bool ElementEventSink::HandleEvent(HELEMENT element, ev::BehaviorEventParams& params) {
  return OnEvent(element, params.heTarget, params.cmd, params.reason);
}

bool ElementEventSink::HandleDataArrived(HELEMENT element, ev::DataArrivedParams& params) {
  return OnDataArrived(element, params.initiator, params.data, params.dataSize, params.dataType);
}

// Every default "on" operation answers false, which leaves the event to the engine; OnSize gives
// no answer.
bool ElementEventSink::OnMouse(HELEMENT, HELEMENT, unsigned, int, int, unsigned, unsigned) {
  return false;
}
bool ElementEventSink::OnKey(HELEMENT, HELEMENT, unsigned, unsigned, unsigned) { return false; }
bool ElementEventSink::OnFocus(HELEMENT, HELEMENT, unsigned) { return false; }
bool ElementEventSink::OnTimer(HELEMENT) { return false; }
bool ElementEventSink::OnDraw(HELEMENT, unsigned, void*, const html::Rect&) { return false; }
void ElementEventSink::OnSize(HELEMENT) {}
bool ElementEventSink::OnMethodCall(HELEMENT, unsigned, ev::MethodParams&) { return false; }
bool ElementEventSink::OnEvent(HELEMENT, HELEMENT, unsigned, std::uintptr_t) { return false; }
bool ElementEventSink::OnDataArrived(HELEMENT, HELEMENT, const unsigned char*, unsigned, unsigned) {
  return false;
}
bool ElementEventSink::OnScroll(HELEMENT, HELEMENT, unsigned, int, bool) { return false; }

// The flag is set before ownership is released, so the pointer the engine receives is already
// marked; after this, only the detach branch of Initialize frees it.
ElementEventSink* ElementEventSink::AdoptedByElement(std::unique_ptr<ElementEventSink> instance) {
  instance->ownedByElement_ = true;
  return instance.release();
}

namespace {

// Answers true for every initialization command; a command other than attach or detach is accepted
// and does nothing.
bool Initialize(ElementEventSink& sink, HELEMENT element, const ev::InitializationParams& init) {
  if (init.cmd == ev::kBehaviorAttach) {
    sink.Attached(element);
  } else if (init.cmd == ev::kBehaviorDetach) {
    // Detached runs first because the instance is destroyed right after it and must not be touched
    // again.
    sink.Detached(element);
    // The element held the only owner of a per-element instance.
    if (sink.ownedByElement()) std::unique_ptr<ElementEventSink> gone(&sink);
  }
  return true;
}

}  // namespace

bool ElementEventCallback(void* tag, HELEMENT element, unsigned group, void* params) {
  // With no handler there is nothing to call, so the event goes back unhandled.
  if (tag == nullptr) return false;
  auto& sink = *static_cast<ElementEventSink*>(tag);
  // Size and timer events carry nothing the sink reads; every other group needs its block.
  if (params == nullptr && group != ev::kHandleSize && group != ev::kHandleTimer) return false;
  switch (group) {
    case ev::kHandleInitialization:
      return Initialize(sink, element, *ev::ParamsOf<ev::kHandleInitialization>(params));
    case ev::kHandleMouse:
      return sink.HandleMouse(element, *ev::ParamsOf<ev::kHandleMouse>(params));
    case ev::kHandleKey:
      return sink.HandleKey(element, *ev::ParamsOf<ev::kHandleKey>(params));
    case ev::kHandleFocus:
      return sink.HandleFocus(element, *ev::ParamsOf<ev::kHandleFocus>(params));
    case ev::kHandleScroll:
      return sink.HandleScroll(element, *ev::ParamsOf<ev::kHandleScroll>(params));
    case ev::kHandleTimer:
      return sink.HandleTimer(element);
    // A size event is never reported as consumed, whatever OnSize does.
    case ev::kHandleSize:
      sink.HandleSize(element);
      return false;
    case ev::kHandleDraw:
      return sink.HandleDraw(element, *ev::ParamsOf<ev::kHandleDraw>(params));
    case ev::kHandleDataArrived:
      return sink.HandleDataArrived(element, *ev::ParamsOf<ev::kHandleDataArrived>(params));
    case ev::kHandleBehaviorEvent:
      return sink.HandleEvent(element, *ev::ParamsOf<ev::kHandleBehaviorEvent>(params));
    case ev::kHandleMethodCall:
      return sink.HandleMethodCall(element, *ev::ParamsOf<ev::kHandleMethodCall>(params));
    // Groups not listed here are left to the engine.
    default:
      return false;
  }
}

}  // namespace kestrune::behaviors

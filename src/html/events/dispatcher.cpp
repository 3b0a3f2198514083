/*
 * Delivers engine events to handlers attached to elements and to the window: Route carries an
 * event down from the window handlers through the root to its target, then back up, and stops at
 * the first handler that returns true. DeliverToElement and the attach and detach calls reach one
 * element only. Every delivery counts itself through Depth, and when the outermost one ends, the
 * tasks queued by PostTask and PostEvent run in order, unless a Hold or a running drain puts them
 * off. Timers are kept by element and id; the host asks NextTimer when to call RunDueTimers, and
 * wakeUp_ tells it that queued work or the timer list changed.
 */
#include "html/events/dispatcher.h"

#include <algorithm>

namespace kestrune::html::events {

// Counts nested deliveries; posted events run when the outermost one ends.
struct EventDispatcher::Depth {
  // Settle runs only when the count falls back to zero, so a task posted inside a handler never
  // runs in the middle of another delivery.
  explicit Depth(EventDispatcher& dispatcher) : d(dispatcher) { ++d.depth_; }
  ~Depth() {
    if (--d.depth_ == 0) d.Settle();
  }
  EventDispatcher& d;
};

EventDispatcher::EventDispatcher(dom::Document& document) : document_(document) {}

void EventDispatcher::AttachWindowHandler(dom::ElementEventProc proc, void* tag,
                                          unsigned subscription) {
  windowHandlers_.push_back({proc, tag, subscription});
}

bool EventDispatcher::DetachWindowHandler(dom::ElementEventProc proc, void* tag) {
  auto found = std::find_if(windowHandlers_.begin(), windowHandlers_.end(),
                            [&](const WindowHandler& h) { return h.proc == proc && h.tag == tag; });
  if (found == windowHandlers_.end()) return false;
  windowHandlers_.erase(found);
  return true;
}

void EventDispatcher::AttachHandler(Element& element, dom::AttachedHandler handler) {
  element.rare().handlers.push_back(std::move(handler));
  InitializationParams params{kBehaviorAttach};
  // The handler is copied by value, because it may attach more handlers during this call and
  // reallocate the vector that back() points into.
  const dom::AttachedHandler added = element.rare().handlers.back();
  dom::Ref<Element> hold(&element);
  Depth depth(*this);
  added.proc(added.tag, &element, kHandleInitialization, &params);
}

bool EventDispatcher::DetachHandler(Element& element, dom::ElementEventProc proc, void* tag) {
  dom::RareData* rare = element.rareIfAny();
  if (!rare) return false;
  auto found =
      std::find_if(rare->handlers.begin(), rare->handlers.end(),
                   [&](const dom::AttachedHandler& h) { return h.proc == proc && h.tag == tag; });
  if (found == rare->handlers.end()) return false;
  // The handler is copied and then erased before it is told of the detach, so events caused by its
  // own notification no longer reach it.
  const dom::AttachedHandler gone = *found;
  rare->handlers.erase(found);
  InitializationParams params{kBehaviorDetach};
  Depth depth(*this);
  gone.proc(gone.tag, &element, kHandleInitialization, &params);
  return true;
}

void EventDispatcher::DetachAll(Element& element, bool onlyBehaviors) {
  dom::RareData* rare = element.rareIfAny();
  if (!rare || rare->handlers.empty()) return;
  dom::NodeVector<dom::AttachedHandler> gone;
  // stable_partition moves the handlers that have a behavior to the back and keeps both halves in
  // order. Only that back half is detached; plain handlers stay.
  if (onlyBehaviors) {
    auto keep =
        std::stable_partition(rare->handlers.begin(), rare->handlers.end(),
                              [](const dom::AttachedHandler& h) { return h.behavior.empty(); });
    gone.assign(keep, rare->handlers.end());
    rare->handlers.erase(keep, rare->handlers.end());
  } else {
    // Swapping empties the element's list before any handler runs, so handlers attached during the
    // notifications stay attached.
    gone.swap(rare->handlers);
  }
  dom::Ref<Element> hold(&element);
  Depth depth(*this);
  for (const dom::AttachedHandler& handler : gone) {
    InitializationParams params{kBehaviorDetach};
    handler.proc(handler.tag, &element, kHandleInitialization, &params);
  }
}

bool EventDispatcher::CallHandlers(Element& element, unsigned group, void* params) {
  dom::RareData* rare = element.rareIfAny();
  if (!rare || rare->handlers.empty()) return false;
  // A handler may attach or detach others while it runs: walk a copy.
  const dom::NodeVector<dom::AttachedHandler> handlers = rare->handlers;
  for (const dom::AttachedHandler& handler : handlers) {
    // Subscription is a bit mask of groups. Group zero (kHandleInitialization) matches no handler
    // here, so initialization notices arrive only through the direct calls above.
    if ((handler.subscription & group) == 0) continue;
    if (handler.proc(handler.tag, &element, group, params)) return true;
  }
  return false;
}

bool EventDispatcher::CallWindowHandlers(unsigned group, void* params) {
  const std::vector<WindowHandler> handlers = windowHandlers_;
  dom::Element* root = document_.root();
  for (const WindowHandler& handler : handlers) {
    if ((handler.subscription & group) == 0) continue;
    if (handler.proc(handler.tag, root, group, params)) return true;
  }
  return false;
}

// Example: a button inside body, inside the document root. Sinking visits the window handlers,
// then root, body and button, with kSinking set. Bubbling visits button, body and root, then the
// window handlers. The window handlers therefore see the event twice, and a detached subtree gets
// none.
bool EventDispatcher::Route(Element* target, unsigned group, void* params, unsigned& cmd) {
  if (target == nullptr) return false;
  Depth depth(*this);
  std::vector<dom::Ref<Element>> path;  // target first, root last; held for the whole trip
  // The path is fixed before any handler runs, and each Ref keeps its element alive. A handler
  // that moves or removes an element does not change this trip.
  for (Element* e = target; e; e = e->parent()) path.emplace_back(e);
  const bool inDocument = path.back().get() == document_.root();
  const unsigned plain = cmd;

  // cmd refers into the caller's parameter block, so handlers see the flag there. Returning true
  // while sinking leaves kSinking set.
  cmd = plain | kSinking;
  if (inDocument && CallWindowHandlers(group, params)) return true;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (CallHandlers(**it, group, params)) return true;
  }
  cmd = plain;
  for (auto& element : path) {
    if (CallHandlers(*element, group, params)) return true;
  }
  return inDocument && CallWindowHandlers(group, params);
}

bool EventDispatcher::DeliverToElement(Element& element, unsigned group, void* params) {
  Depth depth(*this);
  dom::Ref<Element> hold(&element);
  return CallHandlers(element, group, params);
}

bool EventDispatcher::SendEvent(Element* target, unsigned code, Element* source,
                                std::uintptr_t reason) {
  BehaviorEventParams params{code, target, source, reason};
  // cmd starts as the event code, so handlers read the code and the kSinking bit from one field.
  return Route(target, kHandleBehaviorEvent, &params, params.cmd);
}

void EventDispatcher::PostEvent(Element* target, unsigned code, Element* source,
                                std::uintptr_t reason) {
  if (target == nullptr) return;
  // The lambda holds both target and source, so they stay alive until the task runs, even if they
  // leave the tree first.
  PostTask([this, held = dom::Ref<Element>(target), code, heldSource = dom::Ref<Element>(source),
            reason] { SendEvent(held.get(), code, heldSource.get(), reason); });
}

void EventDispatcher::PostTask(std::function<void()> task) {
  posted_.push_back(std::move(task));
  // The host is not woken during a delivery, a drain or a Hold, because the end of the outermost
  // delivery, the running loop or the Hold's end picks the task up.
  if (depth_ == 0 && !draining_ && wakeUp_) wakeUp_();
}

EventDispatcher::Hold::Hold(EventDispatcher& dispatcher)
    : dispatcher_(dispatcher), wasDraining_(dispatcher.draining_) {
  dispatcher_.draining_ = true;
}

EventDispatcher::Hold::~Hold() {
  dispatcher_.draining_ = wasDraining_;
  if (!wasDraining_ && !dispatcher_.posted_.empty() && dispatcher_.wakeUp_) dispatcher_.wakeUp_();
}

void EventDispatcher::Settle() {
  if (!draining_) RunPosted();
}

void EventDispatcher::RunPosted() {
  if (draining_) return;
  // The flag stays set for the whole loop. Deliveries inside a task then end without draining
  // again, and the tasks they post join this loop after those already queued.
  draining_ = true;
  while (!posted_.empty()) {
    std::function<void()> task = std::move(posted_.front());
    posted_.pop_front();
    task();
  }
  draining_ = false;
}

void EventDispatcher::SetTimer(Element& element, unsigned milliseconds, std::uintptr_t id) {
  // A new timer replaces any timer with the same element and id, and zero milliseconds only
  // removes it. Example: calling SetTimer(e, 250, 7) twice leaves one timer, due 250 ms after the
  // second call.
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.element.get() == &element && t.id == id; }),
      timers_.end());
  if (milliseconds > 0) {
    const Clock::duration period = std::chrono::milliseconds(milliseconds);
    timers_.push_back({dom::Ref<Element>(&element), id, period, Clock::now() + period});
  }
  if (depth_ == 0 && wakeUp_) wakeUp_();
}

void EventDispatcher::RunDueTimers(Clock::time_point now) {
  std::vector<Timer> due;
  for (Timer& timer : timers_) {
    if (timer.due <= now) {
      // The next run is counted from now, not from the old due time. Example: with a period of
      // 100, a timer due at 1000 that runs at 1350 fires once and is next due at 1450.
      timer.due = now + timer.period;
      due.push_back(timer);
    }
  }
  for (const Timer& timer : due) {
    TimerParams params{timer.id};
    // A timer that no handler claims by returning true is removed, along with any other entry for
    // the same element and id.
    if (!DeliverToElement(*timer.element, kHandleTimer, &params)) {
      timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                   [&](const Timer& t) {
                                     return t.element == timer.element && t.id == timer.id;
                                   }),
                    timers_.end());
    }
  }
}

std::optional<Clock::time_point> EventDispatcher::NextTimer() const {
  if (timers_.empty()) return std::nullopt;
  return std::min_element(timers_.begin(), timers_.end(),
                          [](const Timer& a, const Timer& b) { return a.due < b.due; })
      ->due;
}

void EventDispatcher::DropTimersOutside(const Element& root) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [&](const Timer& t) {
                                 return t.element.get() != &root &&
                                        !root.IsAncestorOf(t.element.get());
                               }),
                timers_.end());
}

}  // namespace kestrune::html::events

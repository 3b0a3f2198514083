/*
 * Keeps every constructed behavior in one process-wide singly linked list with the newest at its
 * head. The lookups walk it by exact name, and AttachBehavior uses it to answer the engine.
 */
#include "behaviors/named_behavior.h"

#include <cstring>

namespace kestrune::behaviors {

namespace {
NamedBehavior* head = nullptr;
}  // namespace

NamedBehavior::NamedBehavior(unsigned subscription, const char* name, BuiltIn builtIn)
    : ElementEventSink(subscription), next_(head), name_(name), builtIn_(builtIn) {
  head = this;
}

NamedBehavior::~NamedBehavior() {
  // Walking the links themselves unlinks the head and an inner behavior with the same code.
  for (NamedBehavior** link = &head; *link != nullptr; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

const NamedBehavior* FirstNamedBehavior() { return head; }

NamedBehavior* FindNamedBehavior(const char* name) {
  if (name == nullptr) return nullptr;
  for (NamedBehavior* behavior = head; behavior != nullptr; behavior = behavior->next()) {
    if (std::strcmp(behavior->name(), name) == 0) return behavior;
  }
  return nullptr;
}

ElementEventSink* FindBehavior(const char* name, HELEMENT element) {
  NamedBehavior* behavior = FindNamedBehavior(name);
  return behavior ? behavior->InstanceFor(element) : nullptr;
}

void AttachBehavior(html::host::AttachBehaviorNotification& notification) {
  NamedBehavior* behavior = FindNamedBehavior(notification.behaviorName);
  if (behavior == nullptr) return;
  // Returning early leaves the notification as it came.
  if (notification.builtInControl && !behavior->replacesBuiltIn()) return;
  ElementEventSink* handler = behavior->InstanceFor(notification.element);
  if (handler == nullptr) return;
  // Tag and event groups come from the same handler, so the groups match what that handler
  // subscribed to.
  notification.elementProc = &ElementEventCallback;
  notification.elementTag = handler;
  notification.elementEvents = handler->subscription();
}

}  // namespace kestrune::behaviors

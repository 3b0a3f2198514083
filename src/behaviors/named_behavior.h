#pragma once

#include "behaviors/element_event_sink.h"

namespace kestrune::behaviors {

// A behavior that pages attach by name (the `behavior` style property). Constructing one links
// it in front of the process-wide registry, so the newest registered is found first.
class NamedBehavior : public ElementEventSink {
 public:
  // Whether this behavior takes the place of the engine's built-in control of the same name.
  // Without saying so, a name the engine serves itself stays the engine's: a behavior that
  // happens to be called "menu" must not quietly take every menu of the pages away from it.
  enum class BuiltIn { kLeave, kReplace };

  // `name` must outlive the behavior (behaviors live for the whole run; names are literals).
  NamedBehavior(unsigned subscription, const char* name, BuiltIn builtIn = BuiltIn::kLeave);
  // Behaviors are never unregistered while the program runs; one that goes anyway (a test's)
  // leaves the list whole.
  ~NamedBehavior() override;

  const char* name() const { return name_; }
  NamedBehavior* next() const { return next_; }
  bool replacesBuiltIn() const { return builtIn_ == BuiltIn::kReplace; }

 private:
  NamedBehavior* next_;
  const char* name_;
  BuiltIn builtIn_;
};

// The most recently registered behavior (the head of the list), or none.
const NamedBehavior* FirstNamedBehavior();
// The first registered behavior, newest first, whose name equals `name` byte for byte.
NamedBehavior* FindNamedBehavior(const char* name);
// That behavior's handler for `element` (its instance for the element), or none.
ElementEventSink* FindBehavior(const char* name, HELEMENT element);

// Answers the engine's attach-behavior notification from the registry: fills the element
// procedure, tag and event groups when a behavior gives a handler. A name the engine serves
// with a built-in control is answered only by a behavior that replaces it.
void AttachBehavior(html::host::AttachBehaviorNotification& notification);

}  // namespace kestrune::behaviors

/*
 * Handles button clicks inside an element holding a source list and a destination list. The
 * clicked element's action either ticks or clears the source's options, or moves options between
 * the lists. A move to the destination stores each option's index in -srcindex before inserting
 * it. A move back reinserts at that index, clamped to the source's child count, and both lists are
 * then updated once.
 */
#include "behaviors/select_buddy.h"

#include <string>

#include "engine/element_handle.h"

namespace kestrune::behaviors {

namespace ev = html::events;
namespace dom = html::dom;
using engine::ElementHandle;

namespace {

// The digits are ASCII, so copying them character by character into UTF-16 is exact.
std::u16string Decimal(unsigned value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// The decimal in `-srcindex`; 0 when absent or not a number, and never past `limit`.
unsigned SourceIndex(const ElementHandle& option, unsigned limit) {
  // A missing attribute gives an empty text, for which the loop answers 0.
  const std::u16string text = option.Attribute("-srcindex").value_or(u"");
  unsigned long value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
    // Clamping inside the loop also keeps long digit runs from overflowing: "42" with limit 5
    // reaches 42 at the second digit and gives 5.
    if (value > limit) return limit;
  }
  return static_cast<unsigned>(value);
}

void Move(const std::vector<ElementHandle>& options, const ElementHandle& to) {
  // Walking back to front and inserting each at 0 keeps the original order at the top: A, B go in
  // as B, then A, giving A, B. Each index is read before its insert, so it is the source position.
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    it->SetAttribute("-srcindex", Decimal(it->Index()));
    to.Insert(*it, 0);
  }
}

void MoveBack(const std::vector<ElementHandle>& options, const ElementHandle& source) {
  for (const ElementHandle& option : options) {
    // Options return in destination order, each clamped to the source's child count at the moment
    // of its insert.
    source.Insert(option, SourceIndex(option, source.ChildCount()));
  }
}

}  // namespace

SelectBuddy::SelectBuddy() : NamedBehavior(ev::kHandleBehaviorEvent, "select-buddy") {}

bool SelectBuddy::OnEvent(HELEMENT he, HELEMENT target, unsigned code, std::uintptr_t) {
  if (code != ev::kButtonClick) return false;
  const auto action = ElementHandle(target).Attribute("action");
  if (!action) return false;
  const ElementHandle element(he);
  const ElementHandle source = element.SelectFirst("[role='source']");
  const ElementHandle destination = element.SelectFirst("[role='destination']");
  if (!source || !destination) return false;
  if (*action == u"select-all") {
    for (const ElementHandle& option : source.SelectAll("option")) {
      // The false on each state change defers repainting; the list is updated once after the loop.
      option.SetState(dom::kStateChecked, 0, false);
    }
    source.Update(false);
    return true;
  }
  if (*action == u"clear-all") {
    // Clearing also reaches checked elements with role option, not only option tags.
    for (const ElementHandle& option : source.SelectAll("option:checked,[role='option']:checked")) {
      option.SetState(0, dom::kStateChecked, false);
    }
    source.Update(false);
    return true;
  }
  if (*action == u"move-all") {
    Move(source.SelectAll("option"), destination);
  } else if (*action == u"move-selected") {
    Move(source.SelectAll("option:checked"), destination);
  } else if (*action == u"revoke-all") {
    MoveBack(destination.SelectAll("option"), source);
  } else if (*action == u"revoke-selected") {
    MoveBack(destination.SelectAll("option:checked"), source);
  } else {
    // An unknown action is declined and nothing is updated.
    return false;
  }
  source.Update(false);
  destination.Update(false);
  return true;
}

}  // namespace kestrune::behaviors

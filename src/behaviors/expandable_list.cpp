/*
 * Runs the accordion list and its collapsing variant using the expanded, collapsed and current
 * states of the list's direct children. Attached sets the starting states. Clicks on a caption and
 * Up/Down keys each choose an item and pass it to the virtual Open, which moves the states. The
 * object stores nothing, so the open and current items are found again from the element states on
 * every event.
 */
#include "behaviors/expandable_list.h"

namespace kestrune::behaviors {

namespace ev = html::events;
namespace dom = html::dom;
using engine::ElementHandle;

namespace {

// An open item carries both states; a closed item carries collapsed instead.
constexpr unsigned kOpen = dom::kStateExpanded | dom::kStateCurrent;

// The list's first item (direct child) in all of the states.
ElementHandle ItemIn(const ElementHandle& list, unsigned states) {
  // Returns an empty handle when no child has every bit of `states`.
  const unsigned count = list.ChildCount();
  for (unsigned i = 0; i < count; ++i) {
    ElementHandle child = list.Child(i);
    if (child.HasState(states)) return child;
  }
  return {};
}

// The item whose caption holds the target; none when the target is outside every caption.
ElementHandle ItemOfCaption(const ElementHandle& list, HELEMENT target) {
  // Walks up from the target toward the list. An element qualifies when SelectParent matches it to
  // the caption selector and its parent is a direct child of the list.
  for (ElementHandle e(target); e && !(e == list); e = e.Parent()) {
    const ElementHandle parent = e.Parent();
    if (parent && parent.Parent() == list && e.SelectParent("li > .caption") == e) return parent;
  }
  return {};
}

}  // namespace

ExpandableList::ExpandableList() : ExpandableList("expandable-list") {}
ExpandableList::ExpandableList(const char* name)
    : NamedBehavior(ev::kHandleMouse | ev::kHandleKey | ev::kHandleFocus, name) {}

void ExpandableList::Attached(HELEMENT he) {
  const ElementHandle list(he);
  bool opened = false;
  // Counting down from the last child makes the last item with `default` the one that opens: with
  // items 0 and 2 marked, item 2 opens and items 0 and 1 collapse.
  for (unsigned i = list.ChildCount(); i-- > 0;) {
    const ElementHandle item = list.Child(i);
    if (!opened && item.Attribute("default")) {
      item.SetState(kOpen, dom::kStateCollapsed, true);
      opened = true;
    } else {
      item.SetState(dom::kStateCollapsed, dom::kStateExpanded, true);
    }
  }
}

bool ExpandableList::OnMouse(HELEMENT he, HELEMENT target, unsigned eventType, int, int,
                             unsigned buttons, unsigned) {
  if (eventType != ev::kMouseDown && eventType != ev::kMouseDClick) return false;
  if (!(buttons & ev::kMainMouseButton)) return false;
  const ElementHandle list(he);
  if (const ElementHandle item = ItemOfCaption(list, target)) Open(list, item);
  // Answers true even when the press lands outside every caption, so every main-button press or
  // double-click on the list is consumed.
  return true;
}

bool ExpandableList::OnKey(HELEMENT he, HELEMENT, unsigned eventType, unsigned keyCode, unsigned) {
  if (eventType != ev::kKeyDown || (keyCode != ev::kVkUp && keyCode != ev::kVkDown)) return false;
  const ElementHandle list(he);
  const unsigned count = list.ChildCount();
  // Up and Down are consumed even when the list is empty or the current item is at an end and
  // nothing moves.
  if (count == 0) return true;
  const ElementHandle current = ItemIn(list, dom::kStateCurrent);
  ElementHandle next;
  if (keyCode == ev::kVkUp) {
    // With no current item, Up starts at the last item and Down at the first; with 4 items and
    // item 3 current, Down finds no next item.
    if (!current) {
      next = list.Child(count - 1);
    } else if (current.Index() > 0) {
      next = list.Child(current.Index() - 1);
    }
  } else {
    if (!current) {
      next = list.Child(0);
    } else if (current.Index() + 1 < count) {
      next = list.Child(current.Index() + 1);
    }
  }
  if (next) Open(list, next);
  return true;
}

void ExpandableList::Open(const ElementHandle& list, const ElementHandle& item) {
  const ElementHandle current = ItemIn(list, dom::kStateCurrent);
  const ElementHandle expanded = ItemIn(list, dom::kStateExpanded);
  // Here the old current item loses only current; below, it also loses expanded if it is the open
  // item.
  if (current && !(current == item)) current.SetState(0, dom::kStateCurrent, true);
  // Opening the item that is already open changes nothing more.
  if (expanded == item) return;
  // A closed item is shown collapsed, as at start.
  if (expanded) expanded.SetState(dom::kStateCollapsed, kOpen, true);
  item.SetState(kOpen, dom::kStateCollapsed, true);
}

CollapsibleList::CollapsibleList() : ExpandableList("collapsible-list") {}

void CollapsibleList::Open(const ElementHandle& list, const ElementHandle& item) {
  const ElementHandle expanded = ItemIn(list, dom::kStateExpanded);
  const ElementHandle current = ItemIn(list, dom::kStateCurrent);
  if (current && !(current == item)) current.SetState(0, dom::kStateCurrent, true);
  // The open item closes but stays current, so Up and Down go on from it.
  if (expanded == item) {
    item.SetState(dom::kStateCollapsed | dom::kStateCurrent, dom::kStateExpanded, true);
    return;
  }
  if (expanded) expanded.SetState(dom::kStateCollapsed, dom::kStateExpanded, true);
  item.SetState(kOpen, dom::kStateCollapsed, true);
}

}  // namespace kestrune::behaviors

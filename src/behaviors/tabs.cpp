/*
 * Switches between the pages of a tab set. Each tab names its page through panel, matched to an
 * element's name below the tabs element. Select moves the selected attribute and the current state
 * from the old tab to the new one, and the expanded state from the old page to the new one. It
 * then updates and posts collapsed and expanded notifications. Attached marks the tab selected in
 * the markup; presses, keys and activate-child requests find a tab and go through Select.
 */
#include "behaviors/tabs.h"

#include "engine/element_ops.h"

namespace kestrune::behaviors {

namespace ev = html::events;
namespace dom = html::dom;
using engine::ElementHandle;

namespace {

constexpr unsigned kVkTab = 0x09;

ElementHandle PageOf(const ElementHandle& tabs, const ElementHandle& tab) {
  const auto panel = tab.Attribute("panel");
  // A tab without panel has no page, so Select leaves everything as it is.
  if (!panel) return {};
  return engine::SelectFirst(tabs, "[name=\"%S\"]", {*panel});
}

// The tab at or above `target`, below the tabs element.
ElementHandle TabFrom(const ElementHandle& tabs, HELEMENT target) {
  // The walk stops at the tabs element, so a click outside any tab finds nothing.
  for (ElementHandle e(target); e && !(e == tabs); e = e.Parent()) {
    if (e.Attribute("panel")) return e;
  }
  return {};
}

bool Select(const ElementHandle& tabs, const ElementHandle& tab) {
  // Choosing the tab already current does nothing but still answers true.
  if (tab.HasState(dom::kStateCurrent)) return true;
  const ElementHandle oldPage = tabs.SelectFirst("[name]:expanded");
  const ElementHandle oldTab = tabs.SelectFirst("[panel]:current");
  const ElementHandle page = PageOf(tabs, tab);
  // A tab whose page can't be found leaves the old tab and page untouched.
  if (!page || !tab) return true;
  if (oldPage) {
    oldPage.RemoveAttribute("selected");
    oldPage.SetState(dom::kStateCollapsed, dom::kStateExpanded, true);
  }
  if (oldTab) {
    oldTab.RemoveAttribute("selected");
    oldTab.SetState(0, dom::kStateCurrent, true);
  }
  page.SetAttribute("selected", u"");
  page.SetState(dom::kStateExpanded, dom::kStateCollapsed, true);
  tab.SetAttribute("selected", u"");
  tab.SetState(dom::kStateCurrent, 0, true);
  // The notifications are posted only after the new state is in place, the old tab's first.
  tabs.Update(false);
  if (oldTab) oldTab.Post(ev::kElementCollapsed, oldTab, ev::kSynthesized);
  tab.Post(ev::kElementExpanded, tab, ev::kSynthesized);
  return true;
}

}  // namespace

Tabs::Tabs()
    : NamedBehavior(ev::kHandleMouse | ev::kHandleKey | ev::kHandleFocus | ev::kHandleBehaviorEvent,
                    "tabs") {}

void Tabs::Attached(HELEMENT he) {
  const ElementHandle tabs(he);
  const ElementHandle tab = tabs.SelectFirst("[panel][selected]");
  const ElementHandle page = PageOf(tabs, tab);
  // With no selected tab or no page for it, nothing is marked current, and OnKey declines until a
  // click chooses a tab.
  if (!page) return;
  // The strip is marked current as well; the tab and page are marked without repainting at once.
  tab.Parent().SetState(dom::kStateCurrent, 0, true);
  tab.SetState(dom::kStateCurrent, 0, false);
  page.SetState(dom::kStateExpanded, 0, false);
}

bool Tabs::OnMouse(HELEMENT he, HELEMENT target, unsigned eventType, int, int, unsigned, unsigned) {
  if (eventType != ev::kMouseDown && eventType != ev::kMouseDClick) return false;
  const ElementHandle tabs(he);
  const ElementHandle tab = TabFrom(tabs, target);
  // A press or double press is claimed only when it lands on a tab.
  return tab ? Select(tabs, tab) : false;
}

bool Tabs::OnKey(HELEMENT he, HELEMENT, unsigned eventType, unsigned keyCode, unsigned keys) {
  if (eventType != ev::kKeyDown) return false;
  const ElementHandle tabs(he);
  const ElementHandle current = tabs.SelectFirst("[panel]:current");
  if (!current) return false;
  const ElementHandle strip = current.Parent();
  const unsigned index = current.Index();
  const unsigned count = strip.ChildCount();
  ElementHandle next;
  const bool control = keys & ev::kControlKeyPressed;
  const bool shift = keys & ev::kShiftKeyPressed;
  // Control+Tab steps right and Control+Shift+Tab left, neither wrapping; the other keys ignore
  // modifiers.
  if (keyCode == kVkTab && control) {
    next = shift ? (index > 0 ? strip.Child(index - 1) : ElementHandle())
                 : (index + 1 < count ? strip.Child(index + 1) : ElementHandle());
  } else if (keyCode == ev::kVkEnd) {
    next = count > 0 ? strip.Child(count - 1) : ElementHandle();
  } else if (keyCode == ev::kVkHome) {
    next = strip.Child(0);
  } else if (keyCode == ev::kVkLeft) {
    next = index > 0 ? strip.Child(index - 1) : ElementHandle();
  } else if (keyCode == ev::kVkRight) {
    next = index + 1 < count ? strip.Child(index + 1) : ElementHandle();
  } else {
    return false;
  }
  // A neighbour without panel, such as a separator, stops the move rather than being stepped over.
  if (!next || !next.Attribute("panel")) return false;
  return Select(tabs, next);
}

bool Tabs::HandleEvent(HELEMENT he, ev::BehaviorEventParams& params) {
  if (params.cmd != ev::kActivateChild) return false;
  // The element asking to be activated (an access key's) is the event's source; the event
  // itself goes to its parent.
  const ElementHandle tabs(he);
  const ElementHandle tab = TabFrom(tabs, params.he ? params.he : params.heTarget);
  if (tab) Select(tabs, tab);
  // Every activate-child request is answered true, whether or not a tab was found.
  return true;
}

}  // namespace kestrune::behaviors

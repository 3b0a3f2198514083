#pragma once

#include "behaviors/named_behavior.h"
#include "engine/element_handle.h"

namespace kestrune::behaviors {

// "expandable-list": an accordion list. One item is open (expanded and current) at a time: the
// last with `default` at start, then the one whose caption is clicked or that Up and Down reach.
class ExpandableList : public NamedBehavior {
 public:
  ExpandableList();
  void Attached(HELEMENT element) override;
  bool OnMouse(HELEMENT element, HELEMENT target, unsigned eventType, int x, int y,
               unsigned buttons, unsigned keys) override;
  bool OnKey(HELEMENT element, HELEMENT target, unsigned eventType, unsigned keyCode,
             unsigned keys) override;

 protected:
  ExpandableList(const char* name);
  virtual void Open(const engine::ElementHandle& list, const engine::ElementHandle& item);
};

// "collapsible-list": the same list, where opening the open item closes it again (it stays
// current).
class CollapsibleList : public ExpandableList {
 public:
  CollapsibleList();

 protected:
  void Open(const engine::ElementHandle& list, const engine::ElementHandle& item) override;
};

}  // namespace kestrune::behaviors

/*
 * Registers every behavior once by building one function-local static that holds an instance of
 * each. Registration comes only from constructing those members; the function does nothing else.
 * C++ builds members in declaration order, so the order of the fields is the registration order,
 * and they are destroyed at program exit.
 */
#include "behaviors/registration.h"

#include "behaviors/access_keys.h"
#include "behaviors/actions.h"
#include "behaviors/analog_clock.h"
#include "behaviors/collapsible_by_icon.h"
#include "behaviors/command.h"
#include "behaviors/dropdown.h"
#include "behaviors/editable_select.h"
#include "behaviors/expandable_list.h"
#include "behaviors/form.h"
#include "behaviors/grid.h"
#include "behaviors/hyperlink.h"
#include "behaviors/path_text.h"
#include "behaviors/popup.h"
#include "behaviors/scroller.h"
#include "behaviors/select_buddy.h"
#include "behaviors/select_checkmark.h"
#include "behaviors/shell_icon.h"
#include "behaviors/splitter.h"
#include "behaviors/tabs.h"
#include "behaviors/virtual_grid.h"

namespace kestrune::behaviors {

namespace {

// The behaviors in registration order; the list is searched newest first.
struct Behaviors {
  // Moving a field changes its place in the newest-first search, so where two behaviors could
  // answer the same element, the later field is found first.
  AccessKeys accessKeys;
  Actions actions;
  AnalogClock clock;
  CollapsibleByIcon collapsibleByIcon;
  Command command;
  EditableSelect editableSelect;
  ExpandableList expandableList;
  CollapsibleList collapsibleList;
  Form form;
  Grid grid;
  SortableGrid sortableGrid;
  Hyperlink hyperlink;
  PathText path;
  Dropdown dropdown;
  Popup popup;
  Scroller scroller;
  SelectBuddy selectBuddy;
  SelectCheckmark selectCheckmark;
  ShellIcon shellIcon;
  Splitter splitter;
  Tabs tabs;
  VirtualGrid virtualGrid;
  SampleDataSource sampleDataSource;
};

}  // namespace

// The static is initialised on the first call only, even with concurrent callers; every later call
// does nothing.
void RegisterBehaviors() { static Behaviors behaviors; }

}  // namespace kestrune::behaviors

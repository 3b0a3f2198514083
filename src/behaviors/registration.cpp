#include "behaviors/registration.h"

#include "behaviors/grid.h"
#include "behaviors/virtual_grid.h"

namespace kestrune::behaviors {

namespace {

// The behaviors in registration order; the list is searched newest first. The behaviors that
// the order puts between these come with later work, each in its place.
struct Behaviors {
  Grid grid;
  SortableGrid sortableGrid;
  VirtualGrid virtualGrid;
  SampleDataSource sampleDataSource;
};

}  // namespace

void RegisterBehaviors() { static Behaviors behaviors; }

}  // namespace kestrune::behaviors

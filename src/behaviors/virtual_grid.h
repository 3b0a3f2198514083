#pragma once

#include <cstdint>

#include "behaviors/named_behavior.h"
#include "behaviors/table_rows.h"

namespace kestrune::behaviors {

// What a virtual grid asks its records' supplier (event 0x94, sent to the inner table with the
// record's address as reason): the supplier fills `total` and the rows from `firstRow` to
// `lastRow` with the records from `firstRecord` on.
struct RowsDataRequest {
  std::uint32_t total;
  std::uint32_t firstRecord;
  std::uint32_t firstRow;
  std::uint32_t lastRow;
};

// "virtual-grid": an element holding a table of a fixed number of rows and a vertical scroll
// bar widget; the rows show a window onto a longer list of records that a supplier among the
// table's ancestors gives on request. One instance per element, made on attach and destroyed
// on detach.
class VirtualGrid : public NamedBehavior {
 public:
  VirtualGrid();
  ElementEventSink* InstanceFor(html::HELEMENT element) override;
};

// "sample-data-source": a supplier of 300 records whose cells read "row N, col M".
class SampleDataSource : public NamedBehavior {
 public:
  SampleDataSource();
  bool OnEvent(html::HELEMENT element, html::HELEMENT target, unsigned code,
               std::uintptr_t reason) override;
};

}  // namespace kestrune::behaviors

#include "behaviors/table_rows.h"

#include "base/text.h"

namespace kestrune::behaviors {

TableRows::TableRows(ElementHandle table)
    : table_(std::move(table)), count_(table_.ChildCount()), fixedRows_(0) {
  if (auto value = table_.Attribute("fixedrows")) {
    const auto number = ParseDecimal(*value);
    if (number && *number > 0) fixedRows_ = static_cast<unsigned>(*number);
  }
}

bool TableRows::multiple() const { return table_.Attribute("multiple").has_value(); }

bool TableRows::Visible(unsigned index) const {
  return Row(index).StyleAttribute("display") != u"none";
}

std::optional<unsigned> TableRows::VisibleFrom(unsigned from) const {
  for (unsigned i = from; i < count_; ++i) {
    if (Visible(i)) return i;
  }
  return std::nullopt;
}

std::optional<unsigned> TableRows::VisibleDownTo(unsigned from, unsigned lowest) const {
  if (count_ == 0) return std::nullopt;
  for (unsigned i = std::min(from, count_ - 1) + 1; i-- > lowest;) {
    if (Visible(i)) return i;
  }
  return std::nullopt;
}

std::optional<unsigned> TableRows::FirstInState(unsigned bits) const {
  for (unsigned i = 0; i < count_; ++i) {
    if (Row(i).HasState(bits)) return i;
  }
  return std::nullopt;
}

std::optional<unsigned> TableRows::LastInState(unsigned bits) const {
  for (unsigned i = count_; i-- > 0;) {
    if (Row(i).HasState(bits)) return i;
  }
  return std::nullopt;
}

void TableRows::ClearOnAll(unsigned bits) const {
  for (unsigned i = 0; i < count_; ++i) {
    const ElementHandle row = Row(i);
    if (row.State() & bits) row.SetState(0, bits, false);
  }
}

ElementHandle ChildOnPath(const ElementHandle& parent, html::HELEMENT target) {
  if (!parent) return {};
  for (ElementHandle e(target); e; e = e.Parent()) {
    const ElementHandle up = e.Parent();
    if (up == parent) return e;
  }
  return {};
}

}  // namespace kestrune::behaviors

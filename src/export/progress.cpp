/*
 * Builds the progress panel's texts and counts; the bar width is computed as a double and rounded
 * to a whole number.
 */
#include "export/progress.h"

#include <cmath>

#include "base/text.h"

namespace kestrune::exporting {

ProgressView MakeProgress(std::u16string_view title, std::uint32_t done, std::uint32_t total,
                          std::u16string_view item) {
  ProgressView view;
  // A zero total gives width 0; for example, 1 of 3 gives 121.67, shown as "122".
  const double width =
      total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total) * kProgressBarWidth;
  view.barWidth = base::FormatDecimal(static_cast<std::uint64_t>(std::floor(width + 0.5)));
  view.titleLine = std::u16string(title) + base::FormatDecimal(done) + u" of " +
                   base::FormatDecimal(total) + u"......";
  view.item = item;
  view.done = done;
  view.total = total;
  return view;
}

}  // namespace kestrune::exporting

/*
 * Lays out rows of UTF-16 cells as aligned plain text. AddRow pads or trims each row to the column
 * count and escapes control characters straight away, so Print only has to measure and pad. Each
 * column is as wide as its heading or its widest cell, whichever is more. A cell counts for at
 * most the column's maximumWidth; longer cells are cut and end with an ellipsis, and trailing
 * spaces are dropped from each printed line.
 */
#include "cli/text_table.h"

#include <algorithm>

#include "base/utf.h"

namespace kestrune::cli {
namespace {

// Characters as a terminal counts them, roughly: a surrogate pair is one.
std::size_t DisplayWidth(const std::u16string& text) {
  // Counts every unit except low surrogates (DC00–DFFF), so a surrogate pair counts once through
  // its high half.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char16_t unit) { return unit < 0xDC00 || unit > 0xDFFF; }));
}

std::u16string Fit(const std::u16string& text, std::size_t width) {
  if (DisplayWidth(text) <= width) return text;
  std::u16string cut;
  std::size_t shown = 0;
  // Stops while one place is still free for the ellipsis. A high surrogate adds nothing to
  // `shown`; its low half, taken next, does the counting. Example: "abcdef" at width 4 gives
  // "abc…".
  for (std::size_t i = 0; i < text.size() && shown + 1 < width; ++i) {
    cut += text[i];
    if (text[i] < 0xD800 || text[i] > 0xDBFF) ++shown;
  }
  // A high surrogate whose low half did not fit is dropped, so no lone half reaches EncodeUtf8.
  if (!cut.empty() && cut.back() >= 0xD800 && cut.back() <= 0xDBFF) cut.pop_back();
  return cut + u"\u2026";
}

// A terminal acts on control characters (ESC begins its commands, a line break ends the row):
// in a cell they are shown as JSON writes them.
std::u16string Visible(const std::u16string& text) {
  std::u16string shown;
  for (char16_t unit : text) {
    const bool control = unit < u' ' || (unit >= 0x7F && unit <= 0x9F);
    if (!control) {
      shown += unit;
    } else if (unit == u'\n') {
      shown += u"\\n";
    } else if (unit == u'\r') {
      shown += u"\\r";
    } else if (unit == u'\t') {
      shown += u"\\t";
    } else {
      static constexpr char16_t kHex[] = u"0123456789abcdef";
      shown += u"\\u00";
      shown += kHex[unit >> 4];
      shown += kHex[unit & 0xF];
    }
  }
  return shown;
}

}  // namespace

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

void TextTable::AddRow(std::vector<std::u16string> cells) {
  // Short rows gain empty cells and extra cells are dropped, so Print can index every column of
  // every row.
  cells.resize(columns_.size());
  for (std::u16string& cell : cells) cell = Visible(cell);
  rows_.push_back(std::move(cells));
}

void TextTable::Print(std::ostream& out) const {
  std::vector<std::size_t> widths;
  for (const Column& column : columns_) widths.push_back(DisplayWidth(column.heading));
  for (const auto& row : rows_) {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      // The cap applies to cells only: a heading wider than maximumWidth still sets the column's
      // width.
      widths[c] = std::max(widths[c], std::min(DisplayWidth(row[c]), columns_[c].maximumWidth));
    }
  }
  auto printRow = [&](const std::vector<std::u16string>& cells) {
    std::string line;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const std::u16string cell = Fit(cells[c], widths[c]);
      // Fit never returns more than widths[c] in display width, so the padding is never negative.
      const std::string padding(widths[c] - DisplayWidth(cell), ' ');
      if (c > 0) line += "  ";
      line += columns_[c].rightAligned ? padding + base::EncodeUtf8(cell)
                                       : base::EncodeUtf8(cell) + padding;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  };
  std::vector<std::u16string> headings;
  for (const Column& column : columns_) headings.push_back(column.heading);
  printRow(headings);
  for (const auto& row : rows_) printRow(row);
}

}  // namespace kestrune::cli

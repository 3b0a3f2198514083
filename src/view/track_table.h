#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/track.h"
#include "library/track_store.h"

namespace kestrune::view {

// A database text made safe to stand in generated HTML: &, <, > and " become entities, so a
// title holding "<" is shown as written and a name cannot inject markup.
std::u16string EscapeHtml(std::u16string_view text);

// The table body for these tracks, one row each in order: the row number, the tick box with
// the title, then time, artist, album, genre and an empty cell. Rows are not closed; the next
// "<tr>" closes each. Every tick box has the id and the action "musicselection".
std::u16string TrackRowsHtml(const std::vector<const library::Track*>& tracks);
std::u16string TrackRowsHtml(const std::vector<library::Track>& tracks);

// "1 song, " or "N songs , " (with its space before the comma), the total time, ", " and the
// total size; empty for no tracks. Both totals are summed in 64 bits.
std::u16string FormatTrackSummary(const std::vector<const library::Track*>& tracks);
std::u16string FormatTrackSummary(const std::vector<library::Track>& tracks);
// The same for every track of a device, without copying them.
std::u16string FormatLibrarySummary(const library::TrackStore& tracks);

// Whether `a` goes before `b` when the table is sorted by the header whose "sortvalue" is
// `sortColumn`: 2 is the time, 3 the artist, 4 the album, 5 the genre, anything else the title.
// Texts compare by UTF-16 unit, so capitals come before small letters and an empty text first.
// Strict in both directions; there is no second key.
bool TrackOrder(const library::Track& a, const library::Track& b, int sortColumn,
                bool sortAscending);

// The leading decimal number of a text (an optional sign, then digits), 0 when there is none:
// how row numbers, "plid" and "sortvalue" are read back from the page.
int LeadingInteger(std::u16string_view text);

}  // namespace kestrune::view

/*
 * Builds the markup and summaries the track table shows, plus the comparison and parsing the view
 * uses on them. RowsHtml and Summary are templates. They are fed vectors of track copies or of
 * pointers, and Summary also takes the whole store. TrackOf and each overload's loop callback hide
 * the difference. TrackOrder picks its key by sort column through TextKey, and LeadingInteger
 * reads numbers back out of the page's texts.
 */
#include "view/track_table.h"

#include <climits>
#include <cstdint>

#include "base/text.h"
#include "platform/formatting.h"

namespace kestrune::view {

namespace {

std::u16string_view TextKey(const library::Track& track, int sortColumn) {
  switch (sortColumn) {
    case 3:
      return track.artist();
    case 4:
      return track.album();
    case 5:
      return track.genre();
    default:
      return track.title();
  }
}

// By UTF-16 unit as unsigned numbers; a prefix is smaller. std::u16string's own comparison
// does exactly this (char16_t is unsigned), and so does its view's.
bool TextBefore(std::u16string_view a, std::u16string_view b) { return a < b; }

}  // namespace

std::u16string EscapeHtml(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  base::AppendHtmlEscaped(out, text, true);
  return out;
}

namespace {

// These let RowsHtml take a vector of tracks or of pointers with one body.
const library::Track& TrackOf(const library::Track& track) { return track; }
const library::Track& TrackOf(const library::Track* track) { return *track; }

template <typename Tracks>
std::u16string RowsHtml(const Tracks& tracks) {
  std::u16string html;
  // An estimate of 200 units per row, to limit regrowth.
  html.reserve(tracks.size() * 200);
  // Rows are numbered from 1; the view reads these numbers back to find a row's track.
  std::uint32_t row = 1;
  for (const auto& entry : tracks) {
    const library::Track& track = TrackOf(entry);
    html += u"<tr><td>";
    html += base::FormatDecimal(row);
    html += u"</td><td><input type=\"checkbox\" action=\"musicselection\" id=\"musicselection\">";
    base::AppendHtmlEscaped(html, track.title(), true);
    html += u"</td><td>";
    base::AppendHtmlEscaped(html, track.lengthText, true);
    html += u"</td><td>";
    base::AppendHtmlEscaped(html, track.artist(), true);
    html += u"</td><td>";
    base::AppendHtmlEscaped(html, track.album(), true);
    html += u"</td><td>";
    base::AppendHtmlEscaped(html, track.genre(), true);
    html += u"</td><td/>";
    ++row;
  }
  return html;
}

}  // namespace

std::u16string TrackRowsHtml(const std::vector<const library::Track*>& tracks) {
  return RowsHtml(tracks);
}

std::u16string TrackRowsHtml(const std::vector<library::Track>& tracks) { return RowsHtml(tracks); }

namespace {

template <typename Each>
std::u16string Summary(std::size_t count, Each each) {
  // No tracks give an empty text, with nothing formatted.
  if (count == 0) return {};
  std::uint64_t totalMs = 0;
  std::uint64_t totalBytes = 0;
  // each is the overload's own loop, which hands every track to this adder.
  each([&](const library::Track& track) {
    totalMs += track.lengthMs;
    totalBytes += track.fileSize;
  });
  std::u16string text = base::FormatDecimal(static_cast<std::uint64_t>(count));
  text += count == 1 ? u" song, " : u" songs , ";
  text += platform::FormatTimeInterval(totalMs);
  text += u", ";
  text += platform::FormatByteSize(totalBytes);
  return text;
}

}  // namespace

std::u16string FormatTrackSummary(const std::vector<const library::Track*>& tracks) {
  return Summary(tracks.size(), [&](auto add) {
    for (const library::Track* track : tracks) add(*track);
  });
}

std::u16string FormatTrackSummary(const std::vector<library::Track>& tracks) {
  return Summary(tracks.size(), [&](auto add) {
    for (const library::Track& track : tracks) add(track);
  });
}

std::u16string FormatLibrarySummary(const library::TrackStore& tracks) {
  return Summary(tracks.size(), [&](auto add) {
    for (const auto& [id, track] : tracks) add(track);
  });
}

bool TrackOrder(const library::Track& a, const library::Track& b, int sortColumn,
                bool sortAscending) {
  // Time compares as a number. Swapping the operands for descending keeps the order strict.
  if (sortColumn == 2) return sortAscending ? a.lengthMs < b.lengthMs : b.lengthMs < a.lengthMs;
  const std::u16string_view keyA = TextKey(a, sortColumn);
  const std::u16string_view keyB = TextKey(b, sortColumn);
  return sortAscending ? TextBefore(keyA, keyB) : TextBefore(keyB, keyA);
}

int LeadingInteger(std::u16string_view text) {
  std::size_t i = 0;
  bool negative = false;
  // At most one sign, and only at the start.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // The value is checked after each digit, so the int64 never overflows. "99999999999" gives
    // INT_MAX, "-3000000000" gives INT_MIN, and "-2147483648" also reaches INT_MIN through the
    // clamp.
    if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  // Reading stops at the first non-digit: "12abc" gives 12, and "-" or "" gives 0.
  return static_cast<int>(negative ? -value : value);
}

}  // namespace kestrune::view

/*
 * Reads the line-based script format into a RecordingLibraryScript. Parse cuts the text into
 * lines, drops a trailing carriage return and skips blank and # lines. ParseLine picks the item by
 * its first word and appends it to the script, with the last field of each item running to the
 * line's end.
 */
#include "base/text.h"
#include "base/utf.h"
#include "recording_library/recording_library.h"

namespace kestrune::test {
namespace {

// The next word of `line`, which loses it and the space after it; the rest of the line when
// `last`.
std::string_view Word(std::string_view& line, bool last = false) {
  // For `playlist 2 1 My List`, successive calls give playlist, 2 and 1, and a last call gives My
  // List. With no space left, the whole line is the word and the line becomes empty, so a missing
  // word reads as empty.
  const std::size_t space = last ? std::string_view::npos : line.find(' ');
  const std::string_view word = line.substr(0, space);
  line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  return word;
}

std::optional<std::int64_t> Number(std::string_view word) {
  return base::ParseDecimal(base::DecodeUtf8(word));
}

bool ParseLine(std::string_view line, RecordingLibraryScript& script) {
  const std::string_view item = Word(line);
  if (item == "busy") {
    const auto reads = Number(Word(line, true));
    // Counts outside 0 to 1000000 are rejected, which also keeps the cast to int in range.
    if (!reads || *reads < 0 || *reads > 1000000) return false;
    script.busyReads = static_cast<int>(*reads);
    return true;
  }
  if (item == "playlist") {
    const auto kind = Number(Word(line));
    const std::string_view smart = Word(line);
    const std::string_view name = Word(line, true);
    // Kind may be any number the parser accepts; only smart must be exactly 0 or 1.
    if (!kind || (smart != "0" && smart != "1") || name.empty()) return false;
    script.playlists.push_back(
        {static_cast<std::int32_t>(*kind), smart == "1", base::DecodeUtf8(name)});
    return true;
  }
  if (item == "relocate") {
    const std::string_view suffix = Word(line);
    const std::string_view location = Word(line, true);
    if (suffix.empty() || location.empty()) return false;
    script.relocations.push_back({base::DecodeUtf8(suffix), base::DecodeUtf8(location)});
    return true;
  }
  if (item == "announce") {
    const std::string_view call = Word(line, true);
    if (call.empty()) return false;
    script.announcedCalls.emplace_back(call);
    return true;
  }
  if (item == "refuse") {
    const std::string_view suffix = Word(line, true);
    if (suffix.empty()) return false;
    script.refusedSuffixes.push_back(base::DecodeUtf8(suffix));
    return true;
  }
  return false;
}

}  // namespace

bool RecordingLibraryScript::Parse(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    // Stops at the first bad line and returns false; items from earlier lines stay in the script.
    if (!ParseLine(line, *this)) return false;
  }
  return true;
}

}  // namespace kestrune::test

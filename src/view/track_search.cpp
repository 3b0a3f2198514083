/*
 * Scans every track in the store and joins its four text fields into one buffer. It upper-cases
 * that buffer in place and keeps a pointer to each track whose buffer holds the wanted text.
 */
#include "view/track_search.h"

#include "base/text.h"

namespace kestrune::view {

std::vector<const library::Track*> SearchTracks(const library::TrackStore& tracks,
                                                std::u16string_view text) {
  const std::u16string wanted = base::AsciiUpper(text);
  std::vector<const library::Track*> found;
  // Reused across tracks so its capacity carries over.
  std::u16string hay;
  for (const auto& [id, track] : tracks) {
    hay = track.title();
    hay += track.artist();
    hay += track.album();
    hay += track.genre();
    for (char16_t& unit : hay) unit = base::AsciiUpper(unit);
    if (hay.find(wanted) != std::u16string::npos) found.push_back(&track);
  }
  return found;
}

}  // namespace kestrune::view

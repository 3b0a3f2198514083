/*
 * Keeps the tracks in one flat vector of (id, Track) pairs that is filled in two phases. Add
 * appends in any order, then Order sorts once and keeps only the last-added track of each id.
 * After that, find and at answer by binary search, which is correct only once Order has run.
 */
#include "library/track_store.h"

#include <algorithm>
#include <stdexcept>

namespace kestrune::library {

TrackStore::TrackStore(std::vector<Track> tracks) {
  Reserve(tracks.size());
  // Add already sets trackId to this id, and the move assignment then overwrites the whole Track,
  // trackId included, with the same value.
  for (Track& track : tracks) Add(track.trackId) = std::move(track);
  Order();
}

TrackStore::const_iterator TrackStore::find(std::uint32_t id) const {
  const auto found = std::lower_bound(
      entries_.begin(), entries_.end(), id,
      [](const value_type& entry, std::uint32_t wanted) { return entry.first < wanted; });
  // lower_bound gives the first entry whose id is not below the one asked for. With ids 3, 5, 9
  // and a search for 4, it lands on 5, which does not match, so the result is end().
  return found != entries_.end() && found->first == id ? found : entries_.end();
}

const Track& TrackStore::at(std::uint32_t id) const {
  const auto found = find(id);
  if (found == end()) throw std::out_of_range("no track with this id");
  return found->second;
}

Track& TrackStore::Add(std::uint32_t id) {
  value_type& entry = entries_.emplace_back();
  entry.first = id;
  entry.second.trackId = id;
  return entry.second;
}

void TrackStore::Order() {
  const auto byId = [](const value_type& a, const value_type& b) { return a.first < b.first; };
  // Writers store their tracks in ascending id, nearly always each id once.
  if (std::adjacent_find(entries_.begin(), entries_.end(),
                         [](const value_type& a, const value_type& b) {
                           // The test uses ">=" so that it catches an equal neighbour as well as a
                           // falling one; only a strictly ascending list returns early without
                           // sorting.
                           return a.first >= b.first;
                         }) == entries_.end()) {
    return;
  }
  // A stable sort keeps equal ids in the order they were added, so the last entry of each run is
  // the last one added.
  std::stable_sort(entries_.begin(), entries_.end(), byId);
  // Of a run of equal ids, the last added is kept: move it to the run's first place.
  auto kept = entries_.begin();
  for (auto run = entries_.begin(); run != entries_.end();) {
    auto last = run;
    while (last + 1 != entries_.end() && (last + 1)->first == run->first) ++last;
    // Sorted ids 2, 5a, 5b, 7: 5b is moved into 5a's slot, and 7 is moved into the third slot. The
    // erase then drops the one stale entry left at the tail.
    if (kept != last) *kept = std::move(*last);
    ++kept;
    run = last + 1;
  }
  entries_.erase(kept, entries_.end());
}

}  // namespace kestrune::library

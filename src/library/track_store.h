#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/huge_pages.h"
#include "library/track.h"

namespace kestrune::library {

// A device's tracks in ascending id, each id once: one flat list that answers by id with a
// binary search. A map made a node of each track, an allocation and fresh memory apiece, and
// filling them cost more than reading the database.
class TrackStore {
 public:
  using value_type = std::pair<std::uint32_t, Track>;
  using Entries = std::vector<value_type, base::LargeBlockAllocator<value_type>>;
  using const_iterator = Entries::const_iterator;

  TrackStore() = default;
  // The tracks by their `trackId`; of two with the same id, the later one stays.
  explicit TrackStore(std::vector<Track> tracks);

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // end() when no track has the id.
  const_iterator find(std::uint32_t id) const;
  bool contains(std::uint32_t id) const { return find(id) != end(); }
  // Throws std::out_of_range when no track has the id.
  const Track& at(std::uint32_t id) const;
  void clear() { entries_.clear(); }

  // Filling: tracks are added in any order, then put in order once. Until Order() is called,
  // only adding is allowed.
  void Reserve(std::size_t count) { entries_.reserve(count); }
  // A new track with the id (its `trackId` set), at the end.
  Track& Add(std::uint32_t id);
  // Sorts by id; of the tracks added with the same id, the last stays.
  void Order();

 private:
  Entries entries_;
};

}  // namespace kestrune::library

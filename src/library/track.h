#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kestrune::library {

// Location text of a track as a path below its drive.
inline constexpr std::size_t kLocationMhod = 2;
inline constexpr std::size_t kTitleMhod = 1;
inline constexpr std::size_t kAlbumMhod = 3;
inline constexpr std::size_t kArtistMhod = 4;
inline constexpr std::size_t kGenreMhod = 5;

// Memory for the texts of many tracks made together: blocks of a huge page, each shared by the
// texts it holds and freed with the last of them. A device's 40,000 tracks took as many
// allocations of their own, each on fresh memory, and their page faults cost more than reading
// the database. Sanitizer builds give each text an allocation of its own, so that a read past
// one is caught.
class TextPool {
 public:
  // Room for `units` units that stays until the last copy of the pointer goes.
  std::shared_ptr<char16_t[]> Take(std::size_t units);

 private:
  std::shared_ptr<char16_t[]> block_;
  std::size_t used_ = 0;
};

// A table of 15 texts, entry 0 always empty, kept in one piece: a track has five or six string
// records, and a string of its own for each (most of the 15 empty) made the track three times
// its size and cost an allocation apiece. The piece is never changed once made, so copies share
// it.
class MhodTexts {
 public:
  static constexpr std::size_t kCount = 15;

  std::u16string_view operator[](std::size_t index) const {
    return index == 0 || index >= kCount ? std::u16string_view()
                                         : std::u16string_view(units_.get() + ends_[index - 1],
                                                               ends_[index] - ends_[index - 1]);
  }
  static constexpr std::size_t size() { return kCount; }

  // Replaces every entry; `texts[0]` is ignored, entry 0 stays empty. The units are taken from
  // `pool` when one is given, else from the heap.
  void Assign(const std::array<std::u16string_view, kCount>& texts, TextPool* pool = nullptr);
  // Replaces entry `index` (1 to 14), keeping the others.
  void Set(std::size_t index, std::u16string_view text);

 private:
  // Entry N (N from 1) is the units from ends_[N - 1] to ends_[N]; ends_[0] is 0.
  std::shared_ptr<const char16_t[]> units_;
  std::array<std::uint32_t, kCount> ends_{};
};

// One song or video, a value copied whole wherever it is stored.
struct Track {
  std::uint32_t trackId = 0;
  std::uint32_t lengthMs = 0;
  std::uint32_t fileSize = 0;
  // Entry N is the text of the track's first string record of type N; entry 0 stays empty. The
  // texts shown are read from it, not copied: copies doubled the memory a device's tracks take.
  MhodTexts mhodText;
  // The drive followed by the location with every ':' turned into the platform's separator.
  std::u16string devicePath;
  std::u16string lengthText;
  // How many leading units of devicePath name the drive, so that the file can be found below
  // the drive and never outside it.
  std::uint32_t rootLength = 0;

  std::u16string_view title() const { return mhodText[kTitleMhod]; }
  std::u16string_view artist() const { return mhodText[kArtistMhod]; }
  std::u16string_view album() const { return mhodText[kAlbumMhod]; }
  std::u16string_view genre() const { return mhodText[kGenreMhod]; }
};

// A playlist of the device other than the master playlist. Each track at most once, in
// ascending id; key and value are both the track id.
struct Playlist {
  std::u16string name;
  std::map<std::uint32_t, std::uint32_t> trackIds;
};

}  // namespace kestrune::library

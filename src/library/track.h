#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kestrune::library {

// A table of 15 texts, entry 0 always empty, kept in one piece: a track has five or six string
// records, and a string of its own for each (most of the 15 empty) made the track three times
// its size and cost an allocation apiece.
class MhodTexts {
 public:
  static constexpr std::size_t kCount = 15;

  MhodTexts() = default;
  MhodTexts(const MhodTexts& other) { *this = other; }
  MhodTexts& operator=(const MhodTexts& other);
  MhodTexts(MhodTexts&&) noexcept = default;
  MhodTexts& operator=(MhodTexts&&) noexcept = default;

  std::u16string_view operator[](std::size_t index) const {
    return index == 0 || index >= kCount ? std::u16string_view()
                                         : std::u16string_view(units_.get() + ends_[index - 1],
                                                               ends_[index] - ends_[index - 1]);
  }
  static constexpr std::size_t size() { return kCount; }

  // Replaces every entry; `texts[0]` is ignored, entry 0 stays empty.
  void Assign(const std::array<std::u16string_view, kCount>& texts);

 private:
  // Entry N (N from 1) is the units from ends_[N - 1] to ends_[N]; ends_[0] is 0.
  std::unique_ptr<char16_t[]> units_;
  std::array<std::uint32_t, kCount> ends_{};
};

// One song or video, a value copied whole wherever it is stored.
struct Track {
  std::uint32_t trackId = 0;
  std::uint32_t lengthMs = 0;
  std::uint32_t fileSize = 0;
  // Entry N is the text of the track's first string record of type N; entry 0 stays empty.
  MhodTexts mhodText;
  // The drive followed by the location with every ':' turned into the platform's separator.
  std::u16string devicePath;
  std::u16string title;
  std::u16string artist;
  std::u16string album;
  std::u16string genre;
  std::u16string lengthText;
  // How many leading units of devicePath name the drive, so that the file can be found below
  // the drive and never outside it.
  std::uint32_t rootLength = 0;
};

// A playlist of the device other than the master playlist. Each track at most once, in
// ascending id; key and value are both the track id.
struct Playlist {
  std::u16string name;
  std::map<std::uint32_t, std::uint32_t> trackIds;
};

// Location text of a track as a path below its drive.
inline constexpr std::size_t kLocationMhod = 2;
inline constexpr std::size_t kTitleMhod = 1;
inline constexpr std::size_t kAlbumMhod = 3;
inline constexpr std::size_t kArtistMhod = 4;
inline constexpr std::size_t kGenreMhod = 5;

}  // namespace kestrune::library

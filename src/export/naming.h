#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/view_hash.h"
#include "library/track.h"
#include "platform/files.h"

namespace kestrune::exporting {

inline constexpr std::u16string_view kUnknownName = u"Unknown";
inline constexpr std::u16string_view kUnknownArtist = u"Unknown Artist";
inline constexpr std::u16string_view kUnknownAlbum = u"Unknown Album";

// Names are cut to this many UTF-16 units.
inline constexpr std::size_t kNameLimit = 40;

// Removes leading and trailing U+0020 spaces; tabs and other white space stay.
void TrimSpaces(std::u16string& text);

// The cleaned form of a database text as part of a name: cut to 40 units (a surrogate pair the cut
// splits loses its first half), trimmed, "Unknown" when empty, the nine characters Windows
// refuses replaced by "_". Beyond that, control characters become "_" and, where names are UTF-8,
// an unpaired surrogate becomes U+FFFD. Dots stay, trailing ones too: they are cleaned only where
// they end a file or folder name (`FileNameFor`, the folder names), so that "Hello..." keeps the
// name earlier exports gave it.
std::u16string SanitizeName(std::u16string text);

// The cleaned file name without extension: the title, less the extension when the title ends
// with it in any ASCII letter case ("Song.MP3" for ".mp3" gives "Song").
std::u16string BaseNameFor(std::u16string_view title, std::u16string_view extension);

// The artist or album folder: the text, else "Unknown Artist" / "Unknown Album", cleaned, then
// finished as a whole name (only dots: "Unknown"; trailing dots and spaces: "_"; no leading dot
// where that hides the folder).
std::u16string ArtistFolderName(const library::Track& track);
std::u16string AlbumFolderName(const library::Track& track);

// The last path component's part from its last dot, dot included; empty when it has none.
std::u16string ExtensionOf(std::u16string_view path);

// The device's extension made fit for a file name: what follows the dot is trimmed and cleaned as
// names are. Empty (the copy gets none) when nothing usable is left or it is longer than a name.
std::u16string CleanExtension(std::u16string_view extension);

// The file name of a base, its number when numbered ("[0]", "[1]" ...) and the extension, finished
// as a whole name: the end of the name is where trailing dots and spaces are cleaned.
std::u16string FileNameFor(std::u16string_view base, std::optional<std::uint64_t> number,
                           std::u16string_view extension);

// The targets one job has given its tracks: a file the job took for one track is no earlier copy
// of another, even when name and size agree.
class ClaimedTargets {
 public:
  // True when `target` went to a track other than `trackId`.
  bool TakenByAnother(std::u16string_view target, std::uint32_t trackId) const;
  void Claim(std::u16string_view target, std::uint32_t trackId);

 private:
  static std::u16string Key(std::u16string_view target);
  std::unordered_map<std::u16string, std::uint32_t, base::ViewHash<char16_t>, std::equal_to<>>
      owners_;
};

// The folder of a track's copy, ending in a separator: the output folder and, in organized
// exports, the artist and album folders below it.
std::u16string TargetFolderFor(const library::Track& track, std::u16string_view outputFolder,
                               bool organized);

// Where a track's copy goes, as text and as the path made from it once, and whether an earlier
// copy is there already.
struct TrackTarget {
  std::u16string text;
  std::filesystem::path path;
  bool alreadyPresent = false;
};

// Where a track's copy goes in `folder` (as TargetFolderFor gives it): the file name, numbered
// "[0]", "[1]" ... before the extension while the name is taken by anything other than an earlier
// copy: a file that has the track's size and that this job has not given to another track
// (`claimed`). Then `alreadyPresent` is set. The size is the database's; when that says 0,
// `deviceFileSize` (the real size of the device's file; 0 when unknown, which matches nothing).
TrackTarget TargetPathFor(const library::Track& track, std::u16string_view extension,
                          std::u16string_view folder, platform::Files& files,
                          const ClaimedTargets* claimed = nullptr,
                          std::uint64_t deviceFileSize = 0);

}  // namespace kestrune::exporting

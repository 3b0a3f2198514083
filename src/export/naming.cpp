/*
 * Turns track metadata into file and folder names for copies and picks a target path that avoids
 * clashes. Texts go through SanitizeName (cut, trim, default, character replacement), and
 * FinishName then cleans whole names. TargetFolderFor builds the folder; TargetPathFor tries the
 * plain name, then numbered ones, asking ClaimedTargets whether this job already gave a name to
 * another track and the file system whether an earlier copy of the same size is there.
 */
#include "export/naming.h"

#include "base/paths.h"
#include "base/text.h"
#include "platform/file_names.h"

namespace kestrune::exporting {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

void TrimSpaces(std::u16string& text) {
  const std::size_t last = text.find_last_not_of(u' ');
  // An all-space or empty text leaves nothing; returning here keeps the leading erase from ever
  // seeing npos.
  if (last == std::u16string::npos) {
    text.clear();
    return;
  }
  text.erase(last + 1);
  text.erase(0, text.find_first_not_of(u' '));
}

std::u16string SanitizeName(std::u16string text) {
  if (text.size() > kNameLimit) {
    text.resize(kNameLimit);
    // Example: a 41-unit title whose 40th unit starts a surrogate pair is cut to 39 units, so no
    // half pair remains.
    if (IsHighSurrogate(text.back())) text.pop_back();
  }
  TrimSpaces(text);
  // Emptiness is checked after trimming, so a title of only spaces becomes "Unknown".
  if (text.empty()) return std::u16string(kUnknownName);
  platform::ReplaceReservedCharacters(text);
  platform::ReplaceUnnameableUnits(text);
  return text;
}

std::u16string BaseNameFor(std::u16string_view title, std::u16string_view extension) {
  std::u16string_view base = title;
  // The title must be longer than the extension, so a title equal to ".mp3" keeps it instead of
  // becoming empty.
  if (!extension.empty() && title.size() > extension.size() &&
      base::EqualsIgnoringAsciiCase(title.substr(title.size() - extension.size()), extension)) {
    base.remove_suffix(extension.size());
  }
  return SanitizeName(std::u16string(base));
}

std::u16string ArtistFolderName(const library::Track& track) {
  return platform::FinishName(
      SanitizeName(std::u16string(track.artist().empty() ? kUnknownArtist : track.artist())),
      kUnknownName);
}

std::u16string AlbumFolderName(const library::Track& track) {
  return platform::FinishName(
      SanitizeName(std::u16string(track.album().empty() ? kUnknownAlbum : track.album())),
      kUnknownName);
}

std::u16string ExtensionOf(std::u16string_view path) {
  std::size_t componentStart = path.size();
  while (componentStart > 0 && !base::IsPathSeparator(path[componentStart - 1])) --componentStart;
  const std::size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos || dot < componentStart) return {};
  return std::u16string(path.substr(dot));
}

std::u16string CleanExtension(std::u16string_view extension) {
  if (extension.empty() || extension.front() != u'.') return {};
  std::u16string rest(extension.substr(1));
  // Length is checked before trimming, so an over-long text is refused even if it would trim
  // short.
  if (rest.size() > kNameLimit) return {};
  TrimSpaces(rest);
  if (rest.empty()) return {};
  platform::ReplaceReservedCharacters(rest);
  platform::ReplaceUnnameableUnits(rest);
  // Example: ". mp3 " gives ".mp3", since only spaces are trimmed.
  return u"." + rest;
}

std::u16string FileNameFor(std::u16string_view base, std::optional<std::uint64_t> number,
                           std::u16string_view extension) {
  std::u16string name(base);
  // Example: base "Song", number 2 and ".mp3" give "Song[2].mp3" before finishing.
  if (number) name += u"[" + base::FormatDecimal(*number) + u"]";
  name += extension;
  return platform::FinishName(std::move(name), kUnknownName);
}

std::u16string ClaimedTargets::Key(std::u16string_view target) {
  std::u16string key(target);
  // Where names ignore case, keys are ASCII upper-cased, so "song.mp3" and "SONG.MP3" are one
  // claim.
  if (platform::kNamesIgnoreCase) {
    for (char16_t& unit : key) unit = base::AsciiUpper(unit);
  }
  return key;
}

bool ClaimedTargets::TakenByAnother(std::u16string_view target, std::uint32_t trackId) const {
  // Where names are told apart by letter case, the target itself is the key: nothing to copy.
  const auto found = platform::kNamesIgnoreCase ? owners_.find(Key(target)) : owners_.find(target);
  return found != owners_.end() && found->second != trackId;
}

void ClaimedTargets::Claim(std::u16string_view target, std::uint32_t trackId) {
  // emplace keeps the first owner, so claiming a target again for another track changes nothing.
  owners_.emplace(Key(target), trackId);
}

std::u16string TargetFolderFor(const library::Track& track, std::u16string_view outputFolder,
                               bool organized) {
  // The separator is added whatever the folder ends with; a doubled one means the same folder.
  std::u16string folder = std::u16string(outputFolder) + base::kPathSeparator;
  // Example: output "Out", artist "A", album "B" give "Out", separator, "A", separator, "B",
  // separator.
  if (organized)
    folder += ArtistFolderName(track) + base::kPathSeparator + AlbumFolderName(track) +
              base::kPathSeparator;
  return folder;
}

TrackTarget TargetPathFor(const library::Track& track, std::u16string_view extension,
                          std::u16string_view folder, platform::Files& files,
                          const ClaimedTargets* claimed, std::uint64_t deviceFileSize) {
  const std::u16string base = BaseNameFor(track.title(), extension);
  // When both sizes are 0, no existing file counts as an earlier copy and the name is always
  // numbered past it.
  const std::uint64_t size = track.fileSize != 0 ? track.fileSize : deviceFileSize;
  TrackTarget target{std::u16string(folder) + FileNameFor(base, std::nullopt, extension), {}};
  // Each pass tests the current text and on a clash prepares the next: the pass with n = 0 tests
  // the plain name and moves to "[0]", the pass with n = 1 tests "[0]". The loop ends only at a
  // free name or an earlier copy.
  for (std::uint64_t n = 0;; ++n) {
    // A name claimed by another track is skipped without asking the disk, even when a same-size
    // file is there.
    if (claimed == nullptr || !claimed->TakenByAnother(target.text, track.trackId)) {
      target.path = base::PathFromText(target.text);
      if (!files.FileExists(target.path)) break;
      if (size != 0 && files.FileSizeOf(target.path) == size) {
        target.alreadyPresent = true;
        break;
      }
    }
    target.text = std::u16string(folder) + FileNameFor(base, n, extension);
  }
  return target;
}

}  // namespace kestrune::exporting

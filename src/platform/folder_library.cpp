/*
 * Serves the media-library automation interfaces from a folder of ".m3u8" playlist files.
 * FolderLibrary::CreateApplication makes the folder and returns a FolderApplication. From that
 * application, LibrarySource lists the folder's playlist files; each one is a user playlist whose
 * Name reads a "#PLAYLIST:" tag and whose AddFile appends an "#EXTINF" line and a path line.
 * CreatePlaylist writes a new file under a free name, and the library playlist only records
 * existing file paths in the library's libraryFiles_. Every add is finished on return, which
 * DoneOperation reports. Write failures are added as text to the library's problems_, besides the
 * null result.
 */
#include "platform/folder_library.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "base/paths.h"
#include "base/text.h"
#include "base/utf.h"
#include "platform/file_names.h"

namespace kestrune::platform {
namespace {

constexpr std::u16string_view kExtension = u".m3u8";
constexpr std::string_view kNameTag = "#PLAYLIST:";

bool IsPlaylistFile(const std::filesystem::path& path) {
  // The extension is compared without regard to ASCII case, so "MIX.M3U8" counts as a playlist.
  return base::EqualsIgnoringAsciiCase(base::TextFromPath(path.extension()), kExtension);
}

// Playlist files are text: line breaks and lone surrogate units would break their lines or their
// UTF-8, so they become spaces and U+FFFD.
std::string LineText(std::u16string_view text) {
  std::u16string clean(text);
  for (std::size_t i = 0; i < clean.size(); ++i) {
    const char16_t unit = clean[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    // Tab, CR and LF are all below U+0020, so they become spaces here.
    if (unit < u' ') {
      clean[i] = u' ';
    } else if (high && i + 1 < clean.size() && clean[i + 1] >= 0xDC00 && clean[i + 1] <= 0xDFFF) {
      ++i;
    } else if (high || low) {
      clean[i] = u'\uFFFD';
    }
  }
  return base::EncodeUtf8(clean);
}

// The cause of the stream failure just seen, as far as the system told it.
std::string LastCause() {
  // errno is read at once, before any other call can change it. Callers set errno to 0 before the
  // stream work, so 0 here means the stream failed without the system giving a cause.
  const int error = errno;
  return error == 0 ? "the write failed" : std::generic_category().message(error);
}

std::string Shown(const std::filesystem::path& path) {
  return base::EncodeUtf8(base::TextFromPath(path));
}

std::vector<std::filesystem::path> ListPlaylistFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // The walk stops quietly at the first error, so an unreadable folder lists no playlists.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error) && IsPlaylistFile(it->path())) files.push_back(it->path());
  }
  // Sorting by path gives the 1-based Item indices a fixed order from one listing to the next.
  std::sort(files.begin(), files.end());
  return files;
}

class DoneTrack : public MediaTrack {
 public:
  explicit DoneTrack(std::u16string location) : location_(std::move(location)) {}
  std::optional<std::u16string> FileLocation() override { return location_; }

 private:
  std::u16string location_;
};

class DoneTracks : public MediaTrackCollection {
 public:
  explicit DoneTracks(std::u16string location) : location_(std::move(location)) {}
  std::optional<std::int32_t> Count() override { return 1; }
  std::unique_ptr<MediaTrack> Item(std::int32_t index) override {
    // The collection is 1-based, like the playlist collection, and holds only the file just added.
    if (index != 1) return nullptr;
    return std::make_unique<DoneTrack>(location_);
  }

 private:
  std::u16string location_;
};

// Adding to a folder is done at once.
class DoneOperation : public MediaOperationStatus {
 public:
  explicit DoneOperation(std::u16string location) : location_(std::move(location)) {}
  std::optional<AutomationBool> InProgress() override { return kAutomationFalse; }
  std::unique_ptr<MediaTrackCollection> Tracks() override {
    return std::make_unique<DoneTracks>(location_);
  }

 private:
  std::u16string location_;
};

class FolderLibraryPlaylist : public MediaLibraryPlaylist {
 public:
  explicit FolderLibraryPlaylist(std::vector<std::u16string>& files) : files_(files) {}
  std::unique_ptr<MediaOperationStatus> AddFile(std::u16string_view path) override {
    std::error_code error;
    // Only a path naming an existing regular file is accepted. files_ is the library's
    // libraryFiles_, shared by every library playlist object, and each path is kept in it once.
    if (!std::filesystem::is_regular_file(base::PathFromText(path), error)) return nullptr;
    if (std::find(files_.begin(), files_.end(), path) == files_.end()) files_.emplace_back(path);
    return std::make_unique<DoneOperation>(std::u16string(path));
  }

 private:
  std::vector<std::u16string>& files_;
};

}  // namespace

class FolderUserPlaylist : public MediaUserPlaylist {
 public:
  FolderUserPlaylist(FolderLibrary& library, std::filesystem::path file)
      : library_(library), file_(std::move(file)) {}

  std::optional<AutomationBool> Smart() override { return kAutomationFalse; }

  std::optional<std::u16string> Name() override {
    // The file is opened on each call: a file that cannot be opened gives no name.
    std::ifstream in(file_, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    // Only the head of the file is searched. The scan stops at the first line that is not empty
    // and starts with neither '#' nor byte 0xEF, which is the first path line. With no tag found,
    // the stem is the name: "Road Trip.m3u8" gives "Road Trip".
    while (std::getline(in, line) &&
           (line.empty() || line.front() == '#' || line.front() == '\xEF')) {
      // The CR of a CRLF line is dropped so that it does not end up in the tag's value.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.compare(0, kNameTag.size(), kNameTag) == 0)
        return base::DecodeUtf8(line.substr(kNameTag.size()));
    }
    return base::TextFromPath(file_.stem());
  }

  std::unique_ptr<MediaOperationStatus> AddFile(std::u16string_view path) override {
    // A CR or LF would split the entry across lines, so the path is refused with null and no
    // problem recorded.
    if (path.find_first_of(u"\r\n") != std::u16string_view::npos) return nullptr;
    std::string pathLine;
    const std::string entry = Entry(path, pathLine);
    // The file's path lines are read once, on this object's first add, and then kept up to date in
    // memory; lines other writers add afterwards are not seen.
    if (!listed_) listed_ = ListedPaths();
    // Each run of an export adds the same copies again: a playlist lists each once.
    if (!listed_->contains(pathLine)) {
      if (!Append(entry)) {
        library_.problems_.push_back("cannot add to the playlist file " + Shown(file_) + ": " +
                                     LastCause());
        return nullptr;
      }
      // The line is recorded only after a successful append, so a failed add is tried again on the
      // next call.
      listed_->insert(pathLine);
    }
    return std::make_unique<DoneOperation>(std::u16string(path));
  }

 private:
  // The path lines the file holds already.
  std::set<std::string> ListedPaths() const {
    std::set<std::string> paths;
    std::ifstream in(file_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.front() != '#') paths.insert(line);
    }
    return paths;
  }

  std::string Entry(std::u16string_view path, std::string& pathLine) const {
    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::absolute(base::PathFromText(path), error).lexically_normal();
    const std::filesystem::path base =
        std::filesystem::absolute(file_.parent_path(), error).lexically_normal();
    // With the playlist in "/music/lists" and the track "/music/a/b.mp3", the line is
    // "../a/b.mp3". The result is empty when no relative path exists, as between different drives.
    std::filesystem::path written = target.lexically_relative(base);
    if (written.empty()) written = target;  // another drive: no relative path leads there

    std::optional<MediaInfo> info;
    // describe_ may be empty; then no call is made, and the length is written as -1 with the
    // file's stem.
    if (library_.describe_) info = library_.describe_(path);
    std::string line = "#EXTINF:";
    // The line gets the length in seconds and "artist - title", or the title alone when there is
    // no artist.
    if (info) {
      line += std::to_string((info->lengthMs + 500) / 1000) + ",";
      line += LineText(info->artist.empty() ? info->title : info->artist + u" - " + info->title);
    } else {
      line += "-1," + LineText(base::TextFromPath(target.stem()));
    }
    pathLine = base::EncodeUtf8(base::TextFromPath(written));
    // Two lines are returned as one string; pathLine also goes back through the reference for the
    // duplicate check.
    return line + "\n" + pathLine + "\n";
  }

  bool Append(const std::string& entry) const {
    std::string prefix;
    {
      // The read stream is closed at the end of this block, before the file is opened for
      // appending.
      std::ifstream in(file_, std::ios::binary | std::ios::ate);
      if (!in) return false;
      const std::streamoff size = in.tellg();
      // An empty file first gets the "#EXTM3U" header; a tellg failure gives -1 and is treated the
      // same way.
      if (size <= 0) {
        prefix = "#EXTM3U\n";
      } else {
        in.seekg(size - 1);
        // When the file lacks a final newline, one is added so that the entry starts on its own
        // line.
        if (in.get() != '\n') prefix = "\n";
      }
    }
    // errno is reset so that LastCause can tell whether the failed write set it.
    errno = 0;
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out << prefix << entry;
    // Flushing before the check makes a failure of the buffered write show up in the stream state.
    out.flush();
    return static_cast<bool>(out);
  }

  FolderLibrary& library_;
  std::filesystem::path file_;
  // Empty until the first AddFile.
  std::optional<std::set<std::string>> listed_;
};

namespace {

class FolderPlaylist : public MediaPlaylist {
 public:
  FolderPlaylist(FolderLibrary& library, std::filesystem::path file)
      : library_(library), file_(std::move(file)) {}
  std::optional<std::int32_t> Kind() override { return kPlaylistKindUser; }
  std::unique_ptr<MediaUserPlaylist> AsUserPlaylist() override {
    // Each call makes a new FolderUserPlaylist, so each one has its own cache of listed paths.
    return std::make_unique<FolderUserPlaylist>(library_, file_);
  }

 private:
  FolderLibrary& library_;
  std::filesystem::path file_;
};

class FolderPlaylists : public MediaPlaylistCollection {
 public:
  explicit FolderPlaylists(FolderLibrary& library)
      : library_(library), files_(ListPlaylistFiles(library.folder())) {}
  std::optional<std::int32_t> Count() override { return static_cast<std::int32_t>(files_.size()); }
  std::unique_ptr<MediaPlaylist> Item(std::int32_t index) override {
    if (index < 1 || index > static_cast<std::int32_t>(files_.size())) return nullptr;
    // Item(1) is the first file in sorted order.
    return std::make_unique<FolderPlaylist>(library_, files_[static_cast<std::size_t>(index - 1)]);
  }

 private:
  FolderLibrary& library_;
  std::vector<std::filesystem::path> files_;
};

class FolderSource : public MediaSource {
 public:
  explicit FolderSource(FolderLibrary& library) : library_(library) {}
  std::unique_ptr<MediaPlaylistCollection> Playlists() override {
    return std::make_unique<FolderPlaylists>(library_);
  }

 private:
  FolderLibrary& library_;
};

// A file name of the folder that no playlist file has, in any letter case: the cleaned name,
// else the cleaned name numbered [0], [1] ...
std::filesystem::path FreePlaylistFile(const std::filesystem::path& folder,
                                       std::u16string_view name) {
  std::u16string base(name);
  ReplaceReservedCharacters(base);
  // Reserved characters are replaced first, then the unit and end rules run. An empty or all-dots
  // name becomes "Playlist".
  base = MakeNameAcceptable(std::move(base), u"Playlist");
  std::vector<std::u16string> taken;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    // Every entry of the folder counts as taken, folders and non-playlist files included.
    taken.push_back(base::TextFromPath(it->path().filename()));
  }
  std::u16string candidate = base + std::u16string(kExtension);
  // With "Mix.m3u8" and "mix[0].m3u8" taken, the loop returns "Mix[1].m3u8", since names are
  // compared ignoring ASCII case.
  for (std::uint32_t n = 0;; ++n) {
    const bool used = std::any_of(taken.begin(), taken.end(), [&](const std::u16string& t) {
      return base::EqualsIgnoringAsciiCase(t, candidate);
    });
    if (!used) return folder / base::PathFromText(candidate);
    candidate = base + u"[" + base::FormatDecimal(n) + u"]" + std::u16string(kExtension);
  }
}

}  // namespace

class FolderApplication : public MediaApplication {
 public:
  explicit FolderApplication(FolderLibrary& library) : library_(library) {}

  std::unique_ptr<MediaLibraryPlaylist> LibraryPlaylist() override {
    // Each library playlist object refers to the same libraryFiles_ list of the library.
    return std::make_unique<FolderLibraryPlaylist>(library_.libraryFiles_);
  }

  std::unique_ptr<MediaSource> LibrarySource() override {
    return std::make_unique<FolderSource>(library_);
  }

  std::unique_ptr<MediaPlaylist> CreatePlaylist(std::u16string_view name) override {
    const std::filesystem::path file = FreePlaylistFile(library_.folder_, name);
    errno = 0;
    // The file gets a name that no entry of the folder had when it was listed.
    std::ofstream out(file, std::ios::binary);
    // The name tag stores the name as given, so Name returns it rather than the cleaned file name.
    out << "#EXTM3U\n" << kNameTag << LineText(name) << "\n";
    out.flush();
    if (!out) {
      library_.problems_.push_back("cannot write the playlist file " + Shown(file) + ": " +
                                   LastCause());
      return nullptr;
    }
    return std::make_unique<FolderPlaylist>(library_, file);
  }

 private:
  FolderLibrary& library_;
};

FolderLibrary::FolderLibrary(std::filesystem::path folder, MediaInfoLookup describe)
    : folder_(std::move(folder)), describe_(std::move(describe)) {}

// The name argument is not used.
CreatedApplication FolderLibrary::CreateApplication(std::u16string_view) {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  // A status check follows the create so that something other than a folder at the path is
  // reported as an error. The final test keeps the status call's own error when that call fails.
  if (!error && !std::filesystem::is_directory(folder_, error) && !error)
    error = std::make_error_code(std::errc::not_a_directory);
  if (error) {
    problems_.push_back("cannot make the playlist folder " + Shown(folder_) + ": " +
                        error.message());
    // On failure, the error's value is returned with no application; success returns 0 with the
    // application.
    return {error.value(), nullptr};
  }
  return {0, std::make_unique<FolderApplication>(*this)};
}

}  // namespace kestrune::platform

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace kestrune::platform {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closing reports the last write errors of some file systems; they must not go unseen.
  std::error_code Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? std::error_code{} : LastError();
  }

 private:
  int fd_;
};

std::error_code CopyByReadAndWrite(int in, int out) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got == 0) return {};
    if (got < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    for (ssize_t written = 0; written < got;) {
      const ssize_t put =
          ::write(out, buffer.data() + written, static_cast<std::size_t>(got - written));
      if (put < 0) {
        if (errno == EINTR) continue;
        return LastError();
      }
      written += put;
    }
  }
}

// The kernel copies without the data passing through this process, as cp does; file systems or
// kernels that cannot fall back to plain reads and writes.
std::error_code CopyContents(int in, int out) {
  for (bool first = true;; first = false) {
    const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
    if (copied == 0) return {};
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    const bool unsupported =
        errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP;
    if (first && unsupported) return CopyByReadAndWrite(in, out);
    return LastError();
  }
}

constexpr std::string_view kTemporaryPrefix = ".kestrune-";
constexpr std::string_view kTemporarySuffix = ".part";

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  return target.parent_path() / (std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + std::string(kTemporarySuffix));
}

// ".kestrune-<digits>-<digits>.part", as TemporaryNameBeside makes them; nothing else is ours.
bool IsTemporaryName(std::string_view name) {
  if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size()) return false;
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return false;
  if (name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  name.remove_suffix(kTemporarySuffix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i != dash && (name[i] < '0' || name[i] > '9')) return false;
  }
  return true;
}

// The temporary file of the copy under way, for a signal handler to remove. A handler may read
// only what is set before the flag and may call only what is safe there (unlink).
char inProgressPath[4096];
std::atomic<bool> inProgressSet{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void NoteInProgress(const std::filesystem::path& temporary) {
  inProgressSet.store(false);
  const std::string& native = temporary.native();
  // A longer path is left to the next run's sweep.
  if (native.size() >= sizeof inProgressPath) return;
  std::memcpy(inProgressPath, native.c_str(), native.size() + 1);
  inProgressSet.store(true);
}

// Unnamed files are linked into place by their descriptor, or through their /proc entry where
// the kernel refuses that (older kernels, to a process without special rights). Which one works is
// known only at the first link, so /proc must be there.
bool UnnamedFilesCanBeLinked() {
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  return linkable;
}

// Gives the unnamed file `fd` the name `path`; 0, else -1 with errno set. By its descriptor where
// the kernel allows, which spares a walk through /proc for every file; once refused, through /proc
// for the rest of the process.
int LinkUnnamedFile(int fd, const char* path) {
  static std::atomic<bool> refusedByDescriptor{false};
  if (!refusedByDescriptor.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return 0;
    // A taken name or a folder that is no folder is the same through /proc. Anything else may be
    // a refusal of the descriptor (ENOENT from the kernel, as for a missing folder, or whatever a
    // sandbox says): /proc tells.
    if (errno == EEXIST || errno == ENOTDIR) return -1;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) != 0) return -1;
  refusedByDescriptor.store(true, std::memory_order_relaxed);
  return 0;
}

// The errors by which a file system or kernel says that it makes no unnamed files.
bool NoUnnamedFilesHere(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// The permissions that make a file of `mode` one its owner can read and write; none when it is
// one already, as changing them anyway costs a metadata write per file.
std::optional<mode_t> OwnerReadWritable(mode_t mode) {
  constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
  if ((mode & kOwnerReadWrite) == kOwnerReadWrite) return std::nullopt;
  return (mode | kOwnerReadWrite) & 07777;
}

// A copy is an ordinary file that its owner can read and write, whatever the umask holds back.
void MakeOwnerReadWritable(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return;
  if (const std::optional<mode_t> wanted = OwnerReadWritable(status.st_mode)) ::fchmod(fd, *wanted);
}

// The text of the target's folder: "." for a bare name. Read off the text, as for every file.
std::string FolderOf(const std::filesystem::path& target) {
  const std::string& native = target.native();
  const std::size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return native.substr(0, slash == 0 ? 1 : slash);
}

// Ends a copy written at `temporary` that has gone well so far (`error` empty): closes it and
// renames it over `target`. On any failure the temporary file goes.
std::error_code FinishUnderTemporaryName(std::error_code error, Descriptor& out,
                                         const std::filesystem::path& temporary,
                                         const std::filesystem::path& target) {
  const std::error_code closeError = out.Close();
  if (!error) error = closeError;
  if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = LastError();
  if (error) ::unlink(temporary.c_str());
  return error;
}

// Written under a temporary name beside the target and renamed into place once whole. The lock
// tells a sweep of another process that the copy is alive; a signal handler may remove the file.
std::error_code CopyThroughNamedFile(int in, const std::filesystem::path& target) {
  const std::filesystem::path temporary = TemporaryNameBeside(target);
  NoteInProgress(temporary);
  Descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (out.get() < 0) {
    inProgressSet.store(false);
    return LastError();
  }
  ::flock(out.get(), LOCK_EX | LOCK_NB);
  MakeOwnerReadWritable(out.get());
  const std::error_code error =
      FinishUnderTemporaryName(CopyContents(in, out.get()), out, temporary, target);
  inProgressSet.store(false);
  return error;
}

// Written into a file without a name, which only gets one once whole: a copy that fails, or a
// process that ends in any way, even killed, leaves nothing behind. A file already at the target
// is replaced through a temporary name, as a link cannot replace it. Nothing when the file system
// makes unnamed files but will not link them: the copy is to be made again under a name.
std::optional<std::error_code> CopyThroughUnnamedFile(int in, Descriptor& out,
                                                      const std::filesystem::path& target) {
  MakeOwnerReadWritable(out.get());
  if (const std::error_code error = CopyContents(in, out.get())) return error;
  if (LinkUnnamedFile(out.get(), target.c_str()) == 0) {
    // Some file systems report the last write errors only at the close: the copy is not whole.
    const std::error_code closeError = out.Close();
    if (closeError) ::unlink(target.c_str());
    return closeError;
  }
  if (errno == ENOENT || errno == ENOTDIR) return LastError();  // the folder has gone
  if (errno != EEXIST) return std::nullopt;
  const std::filesystem::path temporary = TemporaryNameBeside(target);
  NoteInProgress(temporary);
  ::flock(out.get(), LOCK_EX | LOCK_NB);
  const std::error_code error = LinkUnnamedFile(out.get(), temporary.c_str()) != 0
                                    ? LastError()
                                    : FinishUnderTemporaryName({}, out, temporary, target);
  inProgressSet.store(false);
  return error;
}

class PosixFiles : public Files {
 public:
  bool FileExists(const std::filesystem::path& path) const override {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
  }

  std::uint64_t FileSizeOf(const std::filesystem::path& path) const override {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return static_cast<std::uint64_t>(status.st_size);
  }

  std::error_code CreateFolderPath(const std::filesystem::path& path) override {
    struct stat status;
    // Most calls find the folder there already: one look settles them.
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return {};
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return error;
    if (!std::filesystem::is_directory(path, error))
      return error ? error : std::make_error_code(std::errc::not_a_directory);
    return {};
  }

  std::error_code CopyFileReplacing(const std::filesystem::path& source,
                                    const std::filesystem::path& target) override {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return LastError();
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    if (UnnamedFilesCanBeLinked()) {
      Descriptor out(::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
      if (out.get() < 0 && !NoUnnamedFilesHere(errno)) return LastError();
      if (out.get() >= 0) {
        if (std::optional<std::error_code> done = CopyThroughUnnamedFile(in.get(), out, target))
          return *done;
        if (::lseek(in.get(), 0, SEEK_SET) != 0) return LastError();
      }
    }
    return CopyThroughNamedFile(in.get(), target);
  }

  void RemoveStaleTemporaryFiles(const std::filesystem::path& folder) override {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return;
    while (const dirent* entry = ::readdir(directory)) {
      if (!IsTemporaryName(entry->d_name)) continue;
      const int fd = ::openat(::dirfd(directory), entry->d_name,
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat status;
      // A lock that can be had belongs to no copy under way.
      if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
          ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlinkat(::dirfd(directory), entry->d_name, 0);
      }
      ::close(fd);
    }
    ::closedir(directory);
  }

  void SetNormalAttributes(const std::filesystem::path& path) override {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return;
    if (const std::optional<mode_t> wanted = OwnerReadWritable(status.st_mode))
      ::chmod(path.c_str(), *wanted);
  }
};

}  // namespace

void RemoveCopyInProgress() {
  if (inProgressSet.load()) ::unlink(inProgressPath);
}

std::unique_ptr<Files> MakeSystemFiles() { return std::make_unique<PosixFiles>(); }

}  // namespace kestrune::platform

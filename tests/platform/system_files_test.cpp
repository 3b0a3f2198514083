/*
 * Tests the system file operations: copies that replace a target whole, folder creation, existence
 * and size checks and permissions. On Linux it also checks what a copy leaves behind when its
 * process is ended, when its disk fills, or when the kernel will not link an unnamed file by its
 * descriptor. Results are checked through the folder's listing, so a leftover temporary file shows
 * up as an extra entry. The Linux tests fork children to hold pipes, locks or a seccomp filter
 * away from the test process.
 */
#include <gtest/gtest.h>

#include "platform/system.h"
#include "support/temp_folder.h"
#ifndef _WIN32
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <thread>

#include "support/file_size_limit.h"
#endif

namespace kestrune::platform {
namespace {

class SystemFilesTest : public ::testing::Test {
 protected:
  // Returns the names sorted, so lists compare in a fixed order.
  std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempFolder folder_;
  std::unique_ptr<Files> files_ = MakeSystemFiles();
};

TEST_F(SystemFilesTest, CopiesExactBytesAndReplacesAnOlderFile) {
  // 3 << 20 is 3 MiB, and each byte mixes its index with its 4096-byte block number, so bytes out
  // of place would differ.
  std::vector<unsigned char> bytes(3 << 20);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<unsigned char>(i * 7 + i / 4096);
  test::WriteBytes(folder_ / "source.bin", bytes);
  // The error code is false on success, and all three levels are made.
  ASSERT_FALSE(files_->CreateFolderPath(folder_ / "a" / "b" / "c"));
  const auto target = folder_ / "a" / "b" / "c" / "copy.bin";
  // An older, shorter file at the target must be replaced whole.
  test::WriteBytes(target, {1, 2, 3});
  ASSERT_FALSE(files_->CopyFileReplacing(folder_ / "source.bin", target));
  EXPECT_EQ(test::ReadBytes(target), bytes);
  EXPECT_EQ(files_->FileSizeOf(target), bytes.size());
  // Only the copy is left, with no temporary file beside it.
  EXPECT_EQ(Entries(target.parent_path()), std::vector<std::string>{"copy.bin"});
}

// An export may go straight into a drive's root, which is there but cannot be made.
TEST_F(SystemFilesTest, AFolderThatIsThereIsUsedAsItIsEvenADrivesRoot) {
  // A root that already exists counts as success, as does an existing folder.
  EXPECT_FALSE(files_->CreateFolderPath(folder_.path().root_path()));
  EXPECT_FALSE(files_->CreateFolderPath(folder_.path()));
}

TEST_F(SystemFilesTest, TellsFilesFromFoldersAndMissingPaths) {
  std::filesystem::create_directory(folder_ / "folder");
  // FileExists is true for a folder too, while its size reads as 0, just as for a missing path.
  EXPECT_TRUE(files_->FileExists(folder_ / "folder"));
  EXPECT_EQ(files_->FileSizeOf(folder_ / "folder"), 0u);
  EXPECT_FALSE(files_->FileExists(folder_ / "missing"));
  EXPECT_EQ(files_->FileSizeOf(folder_ / "missing"), 0u);
}

TEST_F(SystemFilesTest, AFailedCopyLeavesNothingBehind) {
  test::WriteBytes(folder_ / "source.bin", {1, 2, 3});
  std::filesystem::create_directory(folder_ / "out");
  // A folder standing at the target refuses the rename.
  std::filesystem::create_directory(folder_ / "out" / "taken");
  // The copy onto a folder and the copy from a missing source both return an error.
  EXPECT_TRUE(files_->CopyFileReplacing(folder_ / "source.bin", folder_ / "out" / "taken"));
  EXPECT_TRUE(files_->CopyFileReplacing(folder_ / "missing.bin", folder_ / "out" / "copy.bin"));
  // Neither failure leaves a temporary file in out.
  EXPECT_EQ(Entries(folder_ / "out"), std::vector<std::string>{"taken"});
  // A file standing where a folder should be.
  const std::error_code folderError = files_->CreateFolderPath(folder_ / "source.bin" / "sub");
  EXPECT_TRUE(folderError);
#ifndef _WIN32
  EXPECT_EQ(folderError, std::errc::not_a_directory);
#endif
}

TEST_F(SystemFilesTest, MakesAReadOnlyCopyWritable) {
  test::WriteBytes(folder_ / "locked.bin", {1});
  std::filesystem::permissions(folder_ / "locked.bin", std::filesystem::perms::owner_read);
  // The check below is that the owner's write bit is back on a file that was left owner-read-only.
  files_->SetNormalAttributes(folder_ / "locked.bin");
  const auto perms = std::filesystem::status(folder_ / "locked.bin").permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
}

// A device's files are often read-only; a copy is not, even under a umask that keeps the
// owner's write back from new files.
TEST_F(SystemFilesTest, ACopyIsWritableWhateverTheSourceAndTheUmask) {
  test::WriteBytes(folder_ / "locked.bin", {1, 2});
  std::filesystem::permissions(folder_ / "locked.bin", std::filesystem::perms::owner_read);
#ifndef _WIN32
  // 0277 masks the owner's write bit and every group and other bit from new files.
  const mode_t before = ::umask(0277);
#endif
  const std::error_code error =
      files_->CopyFileReplacing(folder_ / "locked.bin", folder_ / "copy.bin");
#ifndef _WIN32
  ::umask(before);
#endif
  ASSERT_FALSE(error) << error.message();
  const auto perms = std::filesystem::status(folder_ / "copy.bin").permissions();
  // The copy is readable and writable by its owner despite the source's mode and the mask.
  EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  EXPECT_NE(perms & std::filesystem::perms::owner_read, std::filesystem::perms::none);
  EXPECT_EQ(test::ReadBytes(folder_ / "copy.bin"), (std::vector<unsigned char>{1, 2}));
}

#ifndef _WIN32
// Acts as the command line's SIGTERM handler would: it removes the copy under way and then ends
// with _exit status 1, which the test reads as the copy having been caught in progress.
extern "C" void RemoveCopyAndEnd(int) {
  RemoveCopyInProgress();
  ::_exit(1);
}

// Whether the process holds a file below `folder` open, named or not.
bool HoldsFileIn(pid_t process, const std::filesystem::path& folder) {
  // The trailing slash makes the prefix match only paths inside the folder, not a sibling whose
  // name starts the same way.
  const std::string prefix = std::filesystem::canonical(folder).string() + "/";
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
    // Each descriptor entry is a link to the file it is open on.
    const std::filesystem::path file = std::filesystem::read_symlink(entry.path(), error);
    if (!error && file.string().rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// A process ended during a copy leaves nothing in the folder: at once when the handler the
// command line installs runs, and once the next run has swept the folder when it was killed.
TEST_F(SystemFilesTest, AProcessEndedDuringACopyLeavesNoPartialFile) {
  // SIGTERM runs the handler, while SIGKILL cannot be caught and leaves the file to the sweep.
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    // A pipe as the source keeps the copy under way for as long as the test wants.
    const auto source = folder_ / ("pipe" + std::to_string(signal));
    const auto out = folder_ / ("out" + std::to_string(signal));
    // The child's copy blocks reading this pipe for as long as the parent keeps the write end
    // open.
    ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
    std::filesystem::create_directory(out);
    const pid_t child = ::fork();
    if (child == 0) {
      std::signal(SIGTERM, RemoveCopyAndEnd);
      (void)MakeSystemFiles()->CopyFileReplacing(source, out / "copy.bin");
      ::_exit(0);
    }
    // Opening for writing waits until the child opens the pipe for reading.
    const int writer = ::open(source.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    // Four bytes get the copy going, so the child opens its file in out.
    ASSERT_EQ(::write(writer, "half", 4), 4);
    while (!HoldsFileIn(child, out)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(writer);
    // The child was either killed by the signal or left through the handler with 1; an exit of 0
    // would mean the copy finished.
    EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 1) << "the copy was not under way";
    // Only after SIGKILL is the sweep needed, as the next run would perform it.
    if (signal == SIGKILL) files_->RemoveStaleTemporaryFiles(out);
    EXPECT_TRUE(Entries(out).empty());
  }
  RemoveCopyInProgress();  // nothing under way here: nothing happens
}

TEST_F(SystemFilesTest, SweepsOnlyTemporaryFilesOfOurNamingThatNoCopyHolds) {
  std::filesystem::create_directory(folder_ / "out");
  const auto out = folder_ / "out";
  // Only .kestrune-1-2.part has the full form: a dot, kestrune-, two numbers and .part at the end.
  // The others lack a number, hold a letter, lack the dot or carry a further extension, and all of
  // them stay.
  for (const char* name : {".kestrune-1-2.part", ".kestrune-1-.part", ".kestrune-a-2.part",
                           "kestrune-1-2.part", ".kestrune-12-34.part.mp3"})
    test::WriteBytes(out / name, {1});
  // A folder with a matching name is not a file, and it stays.
  std::filesystem::create_directory(out / ".kestrune-3-4.part");
  // One held by a copy under way in another process (its lock is what tells).
  const auto live = out / ".kestrune-5-6.part";
  test::WriteBytes(live, {1});
  const pid_t child = ::fork();
  // The child takes an exclusive lock on the file and waits until it is killed.
  if (child == 0) {
    ::flock(::open(live.c_str(), O_RDONLY), LOCK_EX);
    ::pause();
    ::_exit(0);
  }
  const int probe = ::open(live.c_str(), O_RDONLY);
  // Waits until the child holds the lock: while a non-blocking lock still succeeds, it is released
  // and tried again.
  while (::flock(probe, LOCK_EX | LOCK_NB) == 0) {
    ::flock(probe, LOCK_UN);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::close(probe);
  // The sweep runs while the lock is held, so the live file must survive it.
  files_->RemoveStaleTemporaryFiles(out);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(Entries(out), (std::vector<std::string>{".kestrune-1-.part", ".kestrune-12-34.part.mp3",
                                                    ".kestrune-3-4.part", ".kestrune-5-6.part",
                                                    ".kestrune-a-2.part", "kestrune-1-2.part"}));
}

TEST_F(SystemFilesTest, ADiskThatFillsUpHalfWayLeavesNoPartialFile) {
  test::WriteBytes(folder_ / "big.bin", std::vector<unsigned char>(1 << 20, 9));
  std::filesystem::create_directory(folder_ / "out");
  std::error_code error;
  {
    // Within this block new file data may reach only 256 KiB, a quarter of the 1 MiB source.
    test::FileSizeLimit full(256 << 10);
    error = files_->CopyFileReplacing(folder_ / "big.bin", folder_ / "out" / "big.bin");
  }
  // The copy reports file_too_large and leaves out empty.
  EXPECT_EQ(error, std::errc::file_too_large);
  EXPECT_TRUE(Entries(folder_ / "out").empty());
}

#if defined(__x86_64__) || defined(__aarch64__)
// Plays an older kernel, which refuses to link an unnamed file by its descriptor, in this process
// for good. Creating a file by name is refused too, so that a copy made in spite of it cannot have
// fallen back to a named temporary file.
bool PlayAKernelThatLinksOnlyThroughProc() {
#ifdef __x86_64__
  // The filter first compares the system call's architecture with this one.
  constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#else
  constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif
  // These are the byte offsets of linkat's fifth argument and openat's third, their flags.
  constexpr std::uint32_t kFlagsOfLinkat = offsetof(seccomp_data, args[4]);
  constexpr std::uint32_t kFlagsOfOpenat = offsetof(seccomp_data, args[2]);
  // The filter allows every call from another architecture. A linkat with AT_EMPTY_PATH fails with
  // ENOENT and an openat with O_CREAT fails with EACCES; everything else passes, including a
  // linkat without AT_EMPTY_PATH.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsOfLinkat),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 0, 5),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOENT),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsOfOpenat),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_CREAT, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  // A process without privileges must set no_new_privs before the kernel lets it install a seccomp
  // filter.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST_F(SystemFilesTest, WhereTheKernelWillNotLinkByDescriptorTheCopyIsLinkedThroughProc) {
  test::WriteBytes(folder_ / "source.bin", {4, 5, 6});
  const auto out = folder_ / "out";
  std::filesystem::create_directory(out);
  test::WriteBytes(out / "old.bin", {1});
  const pid_t child = ::fork();
  if (child == 0) {
    // Each exit code tells the parent which step failed.
    if (!PlayAKernelThatLinksOnlyThroughProc()) ::_exit(2);
    // O_TMPFILE does not include O_CREAT, so this unnamed file still opens under the filter unless
    // the file system lacks support for it.
    const int probe = ::open(out.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) ::_exit(4);
    // A link by descriptor must be refused now, or the filter is not in force.
    if (::linkat(probe, "", AT_FDCWD, (out / "probe").c_str(), AT_EMPTY_PATH) == 0) ::_exit(3);
    ::close(probe);
    const auto files = MakeSystemFiles();
    // A new name, and a name taken, which goes through a temporary name: both linked by /proc.
    const bool copied = !files->CopyFileReplacing(folder_ / "source.bin", out / "new.bin") &&
                        !files->CopyFileReplacing(folder_ / "source.bin", out / "old.bin");
    ::_exit(copied ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Exit 4 means the file system makes no unnamed files, so the case cannot arise here.
  if (WEXITSTATUS(status) == 4)
    GTEST_SKIP() << "the temporary folder's file system makes no unnamed files";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "2: no filter, 3: the filter let the link by descriptor "
                                       "through, 1: the copies failed";
  // Both names hold the new bytes, and no temporary name remains.
  EXPECT_EQ(Entries(out), (std::vector<std::string>{"new.bin", "old.bin"}));
  EXPECT_EQ(test::ReadBytes(out / "new.bin"), (std::vector<unsigned char>{4, 5, 6}));
  EXPECT_EQ(test::ReadBytes(out / "old.bin"), (std::vector<unsigned char>{4, 5, 6}));
}
#endif
#endif

}  // namespace
}  // namespace kestrune::platform

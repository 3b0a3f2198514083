#include <gtest/gtest.h>

#include "platform/system.h"
#include "support/temp_folder.h"
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "support/file_size_limit.h"
#endif

namespace kestrune::platform {
namespace {

class SystemFilesTest : public ::testing::Test {
 protected:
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
  std::vector<unsigned char> bytes(3 << 20);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<unsigned char>(i * 7 + i / 4096);
  test::WriteBytes(folder_ / "source.bin", bytes);
  ASSERT_FALSE(files_->CreateFolderPath(folder_ / "a" / "b" / "c"));
  const auto target = folder_ / "a" / "b" / "c" / "copy.bin";
  test::WriteBytes(target, {1, 2, 3});
  ASSERT_FALSE(files_->CopyFileReplacing(folder_ / "source.bin", target));
  EXPECT_EQ(test::ReadBytes(target), bytes);
  EXPECT_EQ(files_->FileSizeOf(target), bytes.size());
  EXPECT_EQ(Entries(target.parent_path()), std::vector<std::string>{"copy.bin"});
}

TEST_F(SystemFilesTest, TellsFilesFromFoldersAndMissingPaths) {
  std::filesystem::create_directory(folder_ / "folder");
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
  EXPECT_TRUE(files_->CopyFileReplacing(folder_ / "source.bin", folder_ / "out" / "taken"));
  EXPECT_TRUE(files_->CopyFileReplacing(folder_ / "missing.bin", folder_ / "out" / "copy.bin"));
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
  const mode_t before = ::umask(0277);
#endif
  const std::error_code error =
      files_->CopyFileReplacing(folder_ / "locked.bin", folder_ / "copy.bin");
#ifndef _WIN32
  ::umask(before);
#endif
  ASSERT_FALSE(error) << error.message();
  const auto perms = std::filesystem::status(folder_ / "copy.bin").permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  EXPECT_NE(perms & std::filesystem::perms::owner_read, std::filesystem::perms::none);
  EXPECT_EQ(test::ReadBytes(folder_ / "copy.bin"), (std::vector<unsigned char>{1, 2}));
}

#ifndef _WIN32
extern "C" void RemoveCopyAndEnd(int) {
  RemoveCopyInProgress();
  ::_exit(1);
}

// Whether the process holds a file below `folder` open, named or not.
bool HoldsFileIn(pid_t process, const std::filesystem::path& folder) {
  const std::string prefix = std::filesystem::canonical(folder).string() + "/";
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
    const std::filesystem::path file = std::filesystem::read_symlink(entry.path(), error);
    if (!error && file.string().rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// A process ended during a copy leaves nothing in the folder: at once when the handler the
// command line installs runs, and once the next run has swept the folder when it was killed.
TEST_F(SystemFilesTest, AProcessEndedDuringACopyLeavesNoPartialFile) {
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    // A pipe as the source keeps the copy under way for as long as the test wants.
    const auto source = folder_ / ("pipe" + std::to_string(signal));
    const auto out = folder_ / ("out" + std::to_string(signal));
    ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
    std::filesystem::create_directory(out);
    const pid_t child = ::fork();
    if (child == 0) {
      std::signal(SIGTERM, RemoveCopyAndEnd);
      (void)MakeSystemFiles()->CopyFileReplacing(source, out / "copy.bin");
      ::_exit(0);
    }
    const int writer = ::open(source.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "half", 4), 4);
    while (!HoldsFileIn(child, out)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(writer);
    EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 1) << "the copy was not under way";
    if (signal == SIGKILL) files_->RemoveStaleTemporaryFiles(out);
    EXPECT_TRUE(Entries(out).empty());
  }
  RemoveCopyInProgress();  // nothing under way here: nothing happens
}

TEST_F(SystemFilesTest, SweepsOnlyTemporaryFilesOfOurNamingThatNoCopyHolds) {
  std::filesystem::create_directory(folder_ / "out");
  const auto out = folder_ / "out";
  for (const char* name : {".kestrune-1-2.part", ".kestrune-1-.part", ".kestrune-a-2.part",
                           "kestrune-1-2.part", ".kestrune-12-34.part.mp3"})
    test::WriteBytes(out / name, {1});
  std::filesystem::create_directory(out / ".kestrune-3-4.part");
  // One held by a copy under way in another process (its lock is what tells).
  const auto live = out / ".kestrune-5-6.part";
  test::WriteBytes(live, {1});
  const pid_t child = ::fork();
  if (child == 0) {
    ::flock(::open(live.c_str(), O_RDONLY), LOCK_EX);
    ::pause();
    ::_exit(0);
  }
  const int probe = ::open(live.c_str(), O_RDONLY);
  while (::flock(probe, LOCK_EX | LOCK_NB) == 0) {
    ::flock(probe, LOCK_UN);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::close(probe);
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
    test::FileSizeLimit full(256 << 10);
    error = files_->CopyFileReplacing(folder_ / "big.bin", folder_ / "out" / "big.bin");
  }
  EXPECT_EQ(error, std::errc::file_too_large);
  EXPECT_TRUE(Entries(folder_ / "out").empty());
}
#endif

}  // namespace
}  // namespace kestrune::platform

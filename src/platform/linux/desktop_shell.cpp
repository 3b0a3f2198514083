/*
 * Provides the Linux shell services. Special folders are taken from HOME and from the XDG
 * user-dirs file; the program's own path is read from the /proc/self/exe link. Commands run
 * through /bin/sh with their output discarded, and nothing is returned to the caller.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/paths.h"
#include "base/utf.h"
#include "platform/linux/key_file_store.h"
#include "platform/system.h"

// The spawned shell receives this process's environment.
extern char** environ;

namespace kestrune::platform {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

// XDG_MUSIC_DIR of user-dirs.dirs: a quoted path, "$HOME/..." or absolute.
std::optional<std::string> UserDirsMusicFolder() {
  // If the file is missing, no lines are read and the answer is nullopt.
  std::ifstream in(UserConfigFolder() / "user-dirs.dirs");
  const std::string key = "XDG_MUSIC_DIR=\"";
  std::string line;
  while (std::getline(in, line)) {
    // Only exact XDG_MUSIC_DIR="..." lines are used. For example, XDG_MUSIC_DIR="$HOME/Music" with
    // HOME=/home/u yields /home/u/Music.
    if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"')
      continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.compare(0, 5, "$HOME") == 0) value = HomeFolder() + value.substr(5);
    // A value that is not absolute is skipped, and later lines are still tried.
    if (!value.empty() && value.front() == '/') return value;
  }
  return std::nullopt;
}

class DesktopShell : public Shell {
 public:
  std::optional<std::u16string> SpecialFolderPath(SpecialFolder folder) const override {
    const std::string home = HomeFolder();
    switch (folder) {
      case SpecialFolder::kMusic:
        if (auto music = UserDirsMusicFolder()) return base::TextFromPath(*music);
        // The folder user-dirs proposes when nothing is configured.
        if (!home.empty()) return base::TextFromPath(home + "/Music");
        return std::nullopt;
      case SpecialFolder::kProfile:
        if (!home.empty()) return base::TextFromPath(home);
        return std::nullopt;
      case SpecialFolder::kProgramFiles:
        return std::nullopt;
    }
    return std::nullopt;
  }

  std::u16string ProgramPath() const override {
    std::error_code error;
    // If the link cannot be read, the error_code overload returns an empty path, so the text is
    // empty.
    return base::TextFromPath(std::filesystem::read_symlink("/proc/self/exe", error));
  }

  void Run(std::u16string_view commandLine) override {
    // The shell puts the command in the background and ends at once, so nothing is left to reap.
    const std::string script = base::EncodeUtf8(commandLine) + " >/dev/null 2>&1 &";
    char shell[] = "/bin/sh", flag[] = "-c";
    // posix_spawn takes its arguments as non-const char pointers, so the script is copied into a
    // buffer it may point into.
    std::string scriptCopy = script;
    char* arguments[] = {shell, flag, scriptCopy.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, "/bin/sh", nullptr, nullptr, arguments, environ) == 0) {
      // Waiting reaps the /bin/sh child. If the spawn fails, nothing runs and nothing is reported.
      int status = 0;
      ::waitpid(child, &status, 0);
    }
  }
};

}  // namespace

std::unique_ptr<Shell> MakeSystemShell() { return std::make_unique<DesktopShell>(); }

}  // namespace kestrune::platform

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/paths.h"
#include "cli/commands.h"
#include "cli/export_command.h"
#include "cli/options.h"
#include "platform/console.h"
#include "platform/folder_drives.h"
#include "platform/system.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

kestrune::exporting::StopRequest stopRequest;
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Ctrl+C stops the export after the file being copied, as the Terminate button does. A second
// one, or a request to terminate, ends the program at once, without leaving the half-written
// temporary file of the copy under way behind.
extern "C" void OnSignal(int number) {
  if (number == SIGINT && !interrupted.exchange(true)) {
    stopRequest.Raise();
    return;
  }
  kestrune::platform::RemoveCopyInProgress();
  std::signal(number, SIG_DFL);
  std::raise(number);
}

int RunExport(const kestrune::cli::Options& options, const kestrune::platform::Drives& drives) {
  using namespace kestrune;
  const auto settings = platform::MakeSystemSettingsStore();
  const auto shell = platform::MakeSystemShell();
  const auto files = platform::MakeSystemFiles();
  cli::ExportEnvironment environment{*settings,
                                     *shell,
                                     *files,
                                     stopRequest,
                                     platform::StandardOutputIsTerminal(),
                                     platform::TerminalColumns()};
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  return cli::RunExportCommand(options, drives, environment, std::cout, std::cerr);
}

int Run(const std::vector<std::u16string>& arguments) {
  using namespace kestrune;
  std::string error;
  const std::optional<cli::Options> options = cli::ParseOptions(arguments, error);
  if (!options) {
    std::cerr << "kestrune-cli: " << error << '\n' << cli::kUsage;
    return cli::kExitUsage;
  }
  switch (options->command) {
    case cli::Command::kHelp:
      std::cout << cli::kUsage;
      return cli::kExitOk;
    case cli::Command::kDevices: {
      std::vector<std::filesystem::path> first;
      if (options->device) first.push_back(base::PathFromText(*options->device));
      return cli::RunDevices(*platform::MakeSystemDrives(first), std::cout, std::cerr);
    }
    case cli::Command::kList:
    case cli::Command::kExport: {
      const bool list = options->command == cli::Command::kList;
      // Once the listing is out the process ends, without freeing a library of tens of
      // thousands of tracks one string at a time.
      const cli::ListFinish finish = [](int status) {
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(status);
      };
      if (!options->device) {
        const auto drives = platform::MakeSystemDrives();
        return list ? cli::RunList(*options, *drives, std::cout, std::cerr, finish)
                    : RunExport(*options, *drives);
      }
      // A device folder named on the command line is the only place looked at.
      platform::FolderDrives folder;
      folder.AddFolder(base::PathFromText(*options->device));
      return list ? cli::RunList(*options, folder, std::cout, std::cerr, finish)
                  : RunExport(*options, folder);
    }
  }
  return cli::kExitUsage;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  // Texts go out as UTF-8 bytes, unchanged by the console's code page.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i], argv[i] + std::wcslen(argv[i]));
  return Run(arguments);
}
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(kestrune::base::TextFromPath(argv[i]));
  return Run(arguments);
}
#endif

// kestrune-headless: the program's window without a display, driven by a script. See the
// README for the commands.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "app/headless/script.h"
#include "base/utf.h"
#include "platform/system.h"

namespace {

using kestrune::app::headless::HeadlessOptions;

// Exit status 2 marks a wrong command line, apart from the 1 of a file that cannot be opened.
int Usage() {
  std::cerr << "usage: kestrune-headless [--device DIR]... [--page FILE.html] [--settings FILE] "
               "[--log FILE] [--library DIR] [--script FILE]\n";
  return 2;
}

// readlink does not end the text with a zero, so the returned length bounds it; empty text when
// the link cannot be read.
std::u16string OwnPath() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return kestrune::base::DecodeUtf8(std::string(buffer, static_cast<std::size_t>(length)));
}

}  // namespace

int main(int argc, char** argv) {
  HeadlessOptions options;
  options.programPath = OwnPath();
  // The user's own folders, so that the proposed output folder is the one a window would show.
  const auto shell = kestrune::platform::MakeSystemShell();
  // Only the music and profile folders are asked for; a folder the shell cannot name is left out
  // of the map.
  for (const auto folder :
       {kestrune::platform::SpecialFolder::kMusic, kestrune::platform::SpecialFolder::kProfile}) {
    if (const auto path = shell->SpecialFolderPath(folder)) options.folders[folder] = *path;
  }
  std::optional<std::string> logFile;
  std::optional<std::string> scriptFile;
  // Every option takes the next argument as its value; an option with nothing after it, or an
  // unknown one, ends with the usage.
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (option == "--device")
      options.devices.emplace_back(value);
    else if (option == "--page")
      options.page = value;
    else if (option == "--settings")
      options.settings = value;
    else if (option == "--log")
      logFile = value;
    else if (option == "--library")
      options.libraryFolder = value;
    else if (option == "--script")
      scriptFile = value;
    else
      return Usage();
  }
  // The log and script streams are declared before the app, so they outlive it and its recorded
  // calls.
  std::ofstream log;
  if (logFile) {
    log.open(*logFile, std::ios::binary | std::ios::trunc);
    if (!log) {
      std::cerr << "kestrune-headless: cannot write " << *logFile << '\n';
      return 1;
    }
    options.log = &log;
  }
  std::ifstream script;
  if (scriptFile) {
    script.open(*scriptFile, std::ios::binary);
    if (!script) {
      std::cerr << "kestrune-headless: cannot read " << *scriptFile << '\n';
      return 1;
    }
  }
  kestrune::app::headless::HeadlessApp app(std::move(options));
  // Commands come from the script file when one was given, else from standard input; the exit
  // status is RunScript's.
  return kestrune::app::headless::RunScript(app, scriptFile ? script : std::cin, std::cerr);
}

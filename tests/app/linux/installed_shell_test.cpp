/*
 * Checks which help folder an InstalledShell leads to, by wrapping a shell with a fixed program
 * path and taking the folder beside the path InstalledShell reports. Three temporary layouts are
 * tried. The first is a build folder with help beside the program. The second is an installed
 * prefix with the program in bin and help under share/kestrune. The third has no help folder at
 * all, and there the expected answer stays beside the program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/linux/gtk_window_services.h"
#include "base/paths.h"
#include "support/temp_folder.h"

namespace kestrune::app::gtk {
namespace {

namespace fs = std::filesystem;

// A shell that reports only the program path it was given; it has no special folders and Run does
// nothing.
class ProgramAt final : public platform::Shell {
 public:
  explicit ProgramAt(fs::path program) : program_(std::move(program)) {}
  std::optional<std::u16string> SpecialFolderPath(platform::SpecialFolder) const override {
    return std::nullopt;
  }
  std::u16string ProgramPath() const override { return base::TextFromPath(program_); }
  void Run(std::u16string_view) override {}

 private:
  fs::path program_;
};

// Where AppWindow looks for the help pages: the folder of the path the shell gives.
fs::path HelpFolderSeen(const fs::path& program) {
  InstalledShell shell(std::make_unique<ProgramAt>(program));
  return base::PathFromText(shell.ProgramPath()).parent_path() / "help";
}

TEST(InstalledShell, HelpPagesAreFoundBesideABuiltProgramAndUnderShareOnceInstalled) {
  test::TempFolder built;
  fs::create_directories(built.path() / "help");
  EXPECT_EQ(HelpFolderSeen(built.path() / "kestrune"), built.path() / "help");

  test::TempFolder prefix;
  fs::create_directories(prefix.path() / "bin");
  fs::create_directories(prefix.path() / "share" / "kestrune" / "help");
  // The program sits in bin, yet the test expects share/kestrune/help under the same prefix once
  // that folder exists.
  EXPECT_EQ(HelpFolderSeen(prefix.path() / "bin" / "kestrune"),
            prefix.path() / "share" / "kestrune" / "help");

  test::TempFolder bare;
  EXPECT_EQ(HelpFolderSeen(bare.path() / "kestrune"), bare.path() / "help");
}

}  // namespace
}  // namespace kestrune::app::gtk

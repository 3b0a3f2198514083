/*
 * Checks how CollectUiFiles names the files below a folder and that BuildUiPackage refuses two
 * names that would fold to one stream. Files are written into a temporary folder with Put,
 * collected, then packed and read back through UiPackage::Load.
 */
#include "uipack/package_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/paths.h"
#include "support/temp_folder.h"
#include "ui/package/ui_package.h"

namespace kestrune::uipack {
namespace {

using Bytes = std::vector<unsigned char>;

void Put(const std::filesystem::path& path, std::string_view text) {
  // The parent folders are made first so nested paths such as images/icons can be written.
  std::filesystem::create_directories(path.parent_path());
  test::WriteBytes(path, Bytes(text.begin(), text.end()));
}

TEST(UiPack, NamesEachFileByItsPathBelowTheFolderAndLeavesTheReadmeOut) {
  test::TempFolder folder;
  Put(folder / "main.htm", "<html>");
  Put(folder / "styles" / "main.css", "body {}");
  Put(folder / "images" / "icons" / "tick.png", "png");
  Put(folder / "README.md", "about the folder");
  Put(folder / "help" / "README.md", "a page that happens to be called so");
  Put(folder / base::PathFromText(u"caf\u00e9.htm"), "caf\u00e9");
  // An empty folder adds no entry.
  std::filesystem::create_directories(folder / "empty");

  const auto files = CollectUiFiles(folder.path());
  std::vector<std::u16string> names;
  for (const UiFile& file : files) names.push_back(file.name);
  // Names use forward slashes and come back in sorted order; only the top-level README.md is left
  // out, the one under help stays.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"caf\u00e9.htm", u"help/README.md",
                                                u"images/icons/tick.png", u"main.htm",
                                                u"styles/main.css"}));
  // files[4] is styles/main.css, the last name in that order.
  EXPECT_EQ(files[4].bytes, (Bytes{'b', 'o', 'd', 'y', ' ', '{', '}'}));

  const Bytes package = BuildUiPackage(files);
  for (const UiFile& file : files) {
    EXPECT_EQ(ui::UiPackage::Load(package, file.name), file.bytes);
  }
}

TEST(UiPack, RefusesTwoFilesThatWouldShareAStream) {
  // "Logo.png" and "logo.PNG" fold to the same stream name, so building throws invalid_argument.
  const std::vector<UiFile> twins = {{u"Logo.png", {1}}, {u"logo.PNG", {2}}};
  EXPECT_THROW(BuildUiPackage(twins), std::invalid_argument);
  // A trailing space is a different name: two streams, each file read back as itself.
  const std::vector<UiFile> distinct = {{u"logo.png", {1}}, {u"logo.png ", {2}}};
  const Bytes package = BuildUiPackage(distinct);
  EXPECT_EQ(ui::UiPackage::Load(package, u"logo.png"), (Bytes{1}));
  // "LOGO.PNG " with its trailing space folds to the second file's stream, not the first.
  EXPECT_EQ(ui::UiPackage::Load(package, u"LOGO.PNG "), (Bytes{2}));
}

}  // namespace
}  // namespace kestrune::uipack

// The package the build embeds, loaded the way the program loads it: on Windows from the
// resource "UI" of type "ENGINE" of this test's own module through ole32, on Linux from the
// linked-in bytes through our reader.
#include "platform/embedded_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "base/utf.h"
#include "compoundfile/reader.h"
#include "ui/package/stream_name.h"
#include "ui/package/ui_package.h"
#include "uipack/package_builder.h"

namespace kestrune::ui {
namespace {

// The interface files as the source tree holds them.
const std::vector<uipack::UiFile>& SourceFiles() {
  static const auto files = uipack::CollectUiFiles(KESTRUNE_UI_SOURCE_DIR);
  return files;
}

// The files below the interface folder, counted by walking it (its README stays out).
std::size_t FilesInSourceFolder() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KESTRUNE_UI_SOURCE_DIR)) {
    if (entry.is_regular_file() && entry.path().filename() != "README.md") ++count;
  }
  return count;
}

TEST(EmbeddedPackage, HoldsAStreamForEveryInterfaceFileAndNothingElse) {
  const auto reader = compoundfile::CompoundFileReader::Open(platform::EmbeddedPackage());
  ASSERT_TRUE(reader);
  const auto names = reader->StreamNames();
  const std::set<std::u16string> streams(names.begin(), names.end());
  EXPECT_EQ(streams.size(), FilesInSourceFolder());
  // The start page and what it refers to, under the first 30 digits of the MD5 of each upper-cased
  // UTF-16LE name, computed apart from this code (Python's hashlib).
  for (const char16_t* stream : {u"7d5e059c0414a4591d6fdbc9056c2f",     // main.htm
                                 u"bb65f54ce1cf6f6645a4a9542eac01",     // styles/main.css
                                 u"591b849cc7987806f4fdf10812973b"}) {  // images/logo.png
    EXPECT_TRUE(streams.contains(stream)) << base::EncodeUtf8(stream);
  }
  std::set<std::u16string> expected;
  for (const auto& file : SourceFiles()) expected.insert(StreamNameFor(file.name));
  EXPECT_EQ(streams, expected);
}

TEST(EmbeddedPackage, LoadsEveryFileByTheNameThePagesUse) {
  for (const auto& file : SourceFiles()) {
    EXPECT_EQ(UiPackage::Load(file.name), file.bytes) << base::EncodeUtf8(file.name);
  }
  // The start page and what it refers to, by the names the page writes.
  for (const char16_t* name : {u"main.htm", u"styles/main.css", u"images/logo.png"}) {
    const auto loaded = UiPackage::Load(name);
    ASSERT_TRUE(loaded) << base::EncodeUtf8(name);
    EXPECT_FALSE(loaded->empty());
  }
}

TEST(EmbeddedPackage, AnswersFailureForNamesItDoesNotHold) {
  EXPECT_TRUE(UiPackage::Load(u"MAIN.HTM"));
  EXPECT_FALSE(UiPackage::Load(u"main.htm "));
  EXPECT_FALSE(UiPackage::Load(u"README.md"));
  EXPECT_FALSE(UiPackage::Load(u"logo.png"));
}

}  // namespace
}  // namespace kestrune::ui

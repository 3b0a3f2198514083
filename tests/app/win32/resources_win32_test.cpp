// What Kestrune.exe carries, read back from the built program as Windows reads it: string 109,
// icons 107 and 108, the manifest's execution level, the version, the UI package, and the help
// pages beside it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Each byte of the narrow macro becomes one wide unit, so the path is read as single-byte text.
std::wstring ProgramPath() {
  const std::string path = KESTRUNE_PROGRAM;
  return std::wstring(path.begin(), path.end());
}

class ProgramResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Loaded as a data file and image resource only: none of the program's code runs, yet
    // FindResource, LoadString and LoadImage can read its resources.
    module_ = LoadLibraryExW(ProgramPath().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  void TearDown() override { FreeLibrary(module_); }

  // Copies a resource's raw bytes, which stay owned by the module; a resource that is absent gives
  // an empty string.
  std::string Resource(const wchar_t* name, const wchar_t* type) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    return std::string(bytes, SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

TEST_F(ProgramResourcesTest, String109NamesTheWindowAndItsClass) {
  wchar_t text[1024] = {};
  // LoadStringW returns the number of characters copied, so 0 means there is no string 109.
  ASSERT_GT(LoadStringW(module_, 109, text, 1024), 0);
  EXPECT_STREQ(text, L"Kestrune");
}

TEST_F(ProgramResourcesTest, TheLargeAndSmallIconsAreThereAtTheirSizes) {
  // Both icon groups must exist as resources before they are loaded at their sizes below.
  for (const int id : {107, 108}) {
    EXPECT_FALSE(Resource(MAKEINTRESOURCEW(id), RT_GROUP_ICON).empty()) << id;
  }
  HICON large =
      static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(107), IMAGE_ICON, 32, 32, 0));
  HICON small =
      static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(108), IMAGE_ICON, 16, 16, 0));
  EXPECT_NE(large, nullptr);
  EXPECT_NE(small, nullptr);
  // The large icon goes up to 256 pixels; the small one holds the small sizes only.
  const std::string largeGroup = Resource(MAKEINTRESOURCEW(107), RT_GROUP_ICON);
  const std::string smallGroup = Resource(MAKEINTRESOURCEW(108), RT_GROUP_ICON);
  // A group: 6 header bytes (the count at 4), then 14 bytes per image.
  ASSERT_GE(largeGroup.size(), 6u);
  ASSERT_GE(smallGroup.size(), 6u);
  // Only the low byte of the two-byte image count at offset 4 is compared: 7 images in the large
  // group and 3 in the small.
  EXPECT_EQ(static_cast<unsigned char>(largeGroup[4]), 7);
  EXPECT_EQ(static_cast<unsigned char>(smallGroup[4]), 3);
  // The icons come from LoadImageW without LR_SHARED, so the test owns them and destroys each one
  // it got.
  if (large != nullptr) DestroyIcon(large);
  if (small != nullptr) DestroyIcon(small);
}

TEST_F(ProgramResourcesTest, TheManifestAsksForAdministratorRights) {
  // The manifest is searched as text for the requireAdministrator level; an absent manifest gives
  // an empty string and fails.
  const std::string manifest = Resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"requireAdministrator\""),
            std::string::npos)
      << manifest;
}

TEST_F(ProgramResourcesTest, TheUiPackageIsTheEngineResourceUi) {
  const std::string package = Resource(L"UI", L"ENGINE");
  ASSERT_GE(package.size(), 8u);
  // A compound file.
  EXPECT_EQ(package.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

TEST(ProgramFilesTest, TheVersionInformationNamesTheProgram) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(ProgramPath().c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(ProgramPath().c_str(), 0, size, block.data()));
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(
      VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductName", &value, &length));
  EXPECT_STREQ(static_cast<const wchar_t*>(value), L"Kestrune");
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\OriginalFilename", &value,
                             &length));
  EXPECT_STREQ(static_cast<const wchar_t*>(value), L"Kestrune.exe");
}

TEST(ProgramFilesTest, TheHelpPagesAreBesideTheProgram) {
  std::wstring folder = ProgramPath();
  // The path is cut after the last slash or backslash, keeping the separator so the page names
  // append directly. With no separator, npos + 1 wraps to 0, the folder becomes empty, and the
  // pages are looked for relative to the current folder.
  folder.resize(folder.find_last_of(L"/\\") + 1);
  for (const wchar_t* page : {L"help\\disk.htm", L"help\\disk2.htm"}) {
    EXPECT_NE(GetFileAttributesW((folder + page).c_str()), INVALID_FILE_ATTRIBUTES) << page;
  }
}

}  // namespace

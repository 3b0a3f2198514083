/*
 * Checks the export settings, kept as strings under one current-user key of an in-memory settings
 * store. Only well-formed string values are read back; a missing or malformed one yields the
 * caller's default. The boolean options count as ticked only for the exact text "true". With
 * nothing stored, loading proposes every option ticked and an output folder from the fake shell,
 * and loading creates no key.
 */
#include "export/settings.h"

#include <gtest/gtest.h>

#include "base/paths.h"
#include "base/utf.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/memory_settings_store.h"

namespace kestrune::exporting {
namespace {

using platform::RegistryRoot;
using platform::RegistryValue;
using platform::StringValueBytes;

class SettingsTest : public ::testing::Test {
 protected:
  // Writes raw values straight into the key, so tests can place types and byte layouts the setting
  // writer would not produce.
  void Store(std::u16string_view name, RegistryValue value) {
    store_.SetValue(RegistryRoot::kCurrentUser, kSettingsKey, name, std::move(value));
  }
  std::u16string Read(std::u16string_view name) { return ReadSetting(store_, name, u"default"); }

  platform::MemorySettingsStore store_;
  platform::FakeShell shell_;
};

TEST_F(SettingsTest, ReadsStringsAndOnlyWellFormedOnes) {
  EXPECT_EQ(Read(u"Missing"), u"default");  // no key at all
  Store(u"Plain", {platform::kRegSz, StringValueBytes(u"text")});
  Store(u"Expand", {platform::kRegExpandSz, StringValueBytes(u"%HOME%\\x")});
  Store(u"Empty", {platform::kRegSz, StringValueBytes(u"")});
  // The inner NUL ends the text, so only "ab" is read.
  Store(u"Inner", {platform::kRegSz, StringValueBytes(std::u16string(u"ab\0cd", 5))});
  EXPECT_EQ(Read(u"plain"), u"text");  // value names in any case
  EXPECT_EQ(Read(u"Expand"), u"%HOME%\\x");
  EXPECT_EQ(Read(u"Empty"), u"");
  EXPECT_EQ(Read(u"Inner"), u"ab");

  std::vector<unsigned char> unterminated = StringValueBytes(u"abc");
  // Dropping the last two bytes removes the terminating NUL unit.
  unterminated.resize(unterminated.size() - 2);
  Store(u"NoTerminator", {platform::kRegSz, unterminated});
  std::vector<unsigned char> odd = StringValueBytes(u"abc");
  // One extra byte makes the length odd, so it is no whole number of UTF-16 units.
  odd.push_back(0);
  Store(u"Odd", {platform::kRegSz, odd});
  Store(u"Dword", {platform::kRegDword, {1, 0, 0, 0}});
  Store(u"Nothing", {platform::kRegSz, {}});
  // Every malformed case, and the non-string type, falls back to the default.
  for (const char16_t* name : {u"NoTerminator", u"Odd", u"Dword", u"Nothing"}) {
    EXPECT_EQ(Read(name), u"default") << base::EncodeUtf8(name);
  }
}

TEST_F(SettingsTest, AFolderLongerThan259UnitsReadsBackWhole) {
  // 400 units past the drive prefix, beyond 259 units, still read back with no cut.
  const std::u16string folder = u"C:\\" + std::u16string(400, u'f');
  WriteSetting(store_, kOutputPathValue, folder);
  EXPECT_EQ(Read(kOutputPathValue), folder);
}

TEST_F(SettingsTest, OptionsRoundTripAndOnlyExactTrueTicks) {
  // Fields in order, as the asserts below show: addToItunes, openTarget, organized, outputPath.
  ExportOptions options{false, true, false, u"D:\\Out"};
  SaveExportOptions(store_, options);
  const auto stored = store_.Value(RegistryRoot::kCurrentUser, kSettingsKey, u"AddToItunes");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, platform::kRegSz);
  EXPECT_EQ(stored->data, StringValueBytes(u"false"));  // (length + 1) × 2 bytes
  ExportOptions loaded = LoadExportOptions(store_, shell_);
  EXPECT_FALSE(loaded.addToItunes);
  EXPECT_TRUE(loaded.openTarget);
  EXPECT_FALSE(loaded.organized);
  EXPECT_EQ(loaded.outputPath, u"D:\\Out");

  // A capital letter, a digit or a trailing space each fails the exact match, so every option
  // reads as unticked.
  WriteSetting(store_, kAddToItunesValue, u"True");
  WriteSetting(store_, kOpenTargetValue, u"1");
  WriteSetting(store_, kOrganizedValue, u"true ");
  loaded = LoadExportOptions(store_, shell_);
  EXPECT_FALSE(loaded.addToItunes);
  EXPECT_FALSE(loaded.openTarget);
  EXPECT_FALSE(loaded.organized);
}

TEST_F(SettingsTest, AnEmptyFieldKeepsTheStoredFolderAndAStoredEmptyFolderStaysEmpty) {
  // The empty folder in the second save is not written; only an explicitly written empty value is
  // read back as empty.
  SaveExportOptions(store_, {true, true, true, u"D:\\Kept"});
  SaveExportOptions(store_, {true, true, true, u""});
  EXPECT_EQ(LoadExportOptions(store_, shell_).outputPath, u"D:\\Kept");
  WriteSetting(store_, kOutputPathValue, u"");
  EXPECT_EQ(LoadExportOptions(store_, shell_).outputPath, u"");
}

TEST_F(SettingsTest, AFirstRunTicksEverythingAndProposesTheMusicFolder) {
  // With no stored key, all options are ticked and the music folder is joined with two fixed
  // sub-folder names.
  shell_.folders[platform::SpecialFolder::kMusic] = u"M";
  const ExportOptions options = LoadExportOptions(store_, shell_);
  EXPECT_TRUE(options.addToItunes && options.openTarget && options.organized);
  const std::u16string sep(1, base::kPathSeparator);
  EXPECT_EQ(options.outputPath, u"M" + sep + u"iTunes" + sep + u"iTunes Music");
  EXPECT_FALSE(store_.HasKey(RegistryRoot::kCurrentUser, kSettingsKey));  // reading creates nothing
}

TEST_F(SettingsTest, WithoutAMusicFolderTheProgramsDriveIsProposed) {
  // The drive letter of the program path is uppercased and the fixed folder name placed at its
  // root; a path without a drive uses the profile folder instead.
  shell_.programPath = u"d:\\Tools\\Kestrune.exe";
  EXPECT_EQ(DefaultOutputFolder(shell_), u"D:\\VizUveVuzod");
  shell_.programPath = u"/usr/bin/kestrune";
  shell_.folders[platform::SpecialFolder::kProfile] = u"/home/u";
  EXPECT_EQ(DefaultOutputFolder(shell_),
            u"/home/u" + std::u16string(1, base::kPathSeparator) + u"VizUveVuzod");
}

TEST_F(SettingsTest, WritingFailsSilentlyWhenTheKeyCannotBeMade) {
  // The refused key creation raises nothing, and the later read returns its default.
  store_.refuseCreate = true;
  WriteSetting(store_, kOrganizedValue, u"false");
  EXPECT_EQ(ReadSetting(store_, kOrganizedValue, u"true"), u"true");
}

}  // namespace
}  // namespace kestrune::exporting

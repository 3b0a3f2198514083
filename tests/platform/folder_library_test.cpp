/*
 * Exercises a library that keeps user playlists as .m3u8 files in out/Playlists and is reached
 * through the application object that CreateApplication returns. The fixture writes a song below a
 * temporary out folder and supplies a lookup that gives track details only for paths containing
 * Song. Tests then add files to the library or to playlists and compare the playlist files byte
 * for byte. A second library over the same folder plays a later run. Failures are read back from
 * problems() as texts.
 */
#include "platform/folder_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "base/paths.h"
#include "support/temp_folder.h"

namespace kestrune::platform {
namespace {

using ::testing::ElementsAre;

// A relative path as the playlist writes it, with the system's separator.
std::string Relative(std::initializer_list<const char*> parts) {
  std::string path;
  for (const char* part : parts)
    path += (path.empty() ? "" : std::string(1, static_cast<char>(base::kPathSeparator))) + part;
  return path;
}

// Reads the whole file in binary mode, so line ends compare exactly as written.
std::string Text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FolderLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteBytes(out_ / "Artist" / "Album" / "Song.mp3", {1, 2, 3});
    song_ = base::TextFromPath(out_ / "Artist" / "Album" / "Song.mp3");
    created_ = library_.CreateApplication(u"iTunes.Application");
    ASSERT_EQ(created_.result, 0);
  }

  // The user playlists as the library lists them, by name.
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    auto playlists = created_.application->LibrarySource()->Playlists();
    // Playlist indexes run from 1 to Count inclusive.
    for (std::int32_t i = 1; i <= playlists->Count(); ++i) {
      auto user = playlists->Item(i)->AsUserPlaylist();
      EXPECT_EQ(user->Smart(), kAutomationFalse);
      names.push_back(user->Name().value());
    }
    return names;
  }

  test::TempFolder folder_;
  // Members initialise in declaration order: out_ needs folder_, and library_ is built from out_.
  std::filesystem::path out_ = folder_ / "out";
  std::u16string song_;
  FolderLibrary library_{out_ / "Playlists",
                         [](std::u16string_view path) -> std::optional<MediaInfo> {
                           if (path.find(u"Song") == std::u16string_view::npos) return std::nullopt;
                           // 215400 is written as 215 in the #EXTINF line, and the newline in the
                           // title becomes a space.
                           return MediaInfo{u"Art\u00EFst", u"Song\nTitle", 215400};
                         }};
  CreatedApplication created_;
};

TEST_F(FolderLibraryTest, AddingToTheLibraryRecordsExistingFilesWhereTheyAre) {
  auto library = created_.application->LibraryPlaylist();
  auto status = library->AddFile(song_);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->InProgress(), kAutomationFalse);
  auto tracks = status->Tracks();
  ASSERT_EQ(tracks->Count(), 1);
  // The track's location is the path that was given, not a copy inside the library's folder.
  EXPECT_EQ(tracks->Item(1)->FileLocation(), song_);
  // Adding the same file a second time does not list it twice, as the last check shows.
  library->AddFile(song_);
  // A file that does not exist gives no status at all.
  EXPECT_EQ(library->AddFile(base::TextFromPath(out_ / "missing.mp3")), nullptr);
  EXPECT_THAT(library_.libraryFiles(), ElementsAre(song_));
}

TEST_F(FolderLibraryTest, WritesM3u8WithRelativePathsAndExtendsItNextTime) {
  auto made = created_.application->CreatePlaylist(u"AC/DC Best");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Kind(), kPlaylistKindUser);
  made->AsUserPlaylist()->AddFile(song_);
  // The slash in the name becomes an underscore in the file name, while the #PLAYLIST line keeps
  // the name as given.
  const auto file = out_ / "Playlists" / "AC_DC Best.m3u8";
  // The song is written relative to the playlist folder, hence the leading .., and the artist and
  // title are joined by a dash.
  EXPECT_EQ(Text(file), "#EXTM3U\n#PLAYLIST:AC/DC Best\n#EXTINF:215,Art\xC3\xAFst - Song Title\n" +
                            Relative({"..", "Artist", "Album", "Song.mp3"}) + "\n");
  EXPECT_THAT(Names(), ElementsAre(u"AC/DC Best"));

  // A later run finds it by its name and only appends.
  auto again = created_.application->LibrarySource()->Playlists()->Item(1)->AsUserPlaylist();
  test::WriteBytes(out_ / "Other.mp3", {1});
  // Other.mp3 gets no details from the lookup, so its entry reads #EXTINF:-1,Other and is appended
  // after the earlier lines, which stay as they were.
  again->AddFile(base::TextFromPath(out_ / "Other.mp3"));
  EXPECT_EQ(Text(file), "#EXTM3U\n#PLAYLIST:AC/DC Best\n#EXTINF:215,Art\xC3\xAFst - Song Title\n" +
                            Relative({"..", "Artist", "Album", "Song.mp3"}) + "\n" +
                            "#EXTINF:-1,Other\n" + Relative({"..", "Other.mp3"}) + "\n");
}

TEST_F(FolderLibraryTest, ListsPlaylistFilesOfAnyExtensionCaseAndNumbersNewNamesThatClash) {
  // This file has an upper-case extension and no #PLAYLIST line, so its name is the file's stem.
  std::ofstream(out_ / "Playlists" / "rock.M3U8", std::ios::binary)
      << "#EXTM3U\n../x.mp3";  // no line end at the end
  // A file of another extension is not listed.
  std::ofstream(out_ / "Playlists" / "notes.txt") << "not a playlist";
  EXPECT_THAT(Names(), ElementsAre(u"rock"));
  // "Rock" would be rock.m3u8 on a file system that ignores case: the new one is numbered.
  auto made = created_.application->CreatePlaylist(u"Rock");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(std::filesystem::exists(out_ / "Playlists" / "Rock[0].m3u8"));
  EXPECT_THAT(Names(), ElementsAre(u"Rock", u"rock"));

  auto rock = created_.application->LibrarySource()->Playlists()->Item(2)->AsUserPlaylist();
  ASSERT_EQ(rock->Name(), u"rock");
  rock->AddFile(song_);
  // The old file had no line end at its end, so one is added before the new entry.
  EXPECT_EQ(Text(out_ / "Playlists" / "rock.M3U8"),
            "#EXTM3U\n../x.mp3\n#EXTINF:215,Art\xC3\xAFst - Song Title\n" +
                Relative({"..", "Artist", "Album", "Song.mp3"}) + "\n");
}

TEST_F(FolderLibraryTest, APathAlreadyListedIsNotAddedAgainByALaterRun) {
  created_.application->CreatePlaylist(u"Mix")->AsUserPlaylist()->AddFile(song_);
  const auto file = out_ / "Playlists" / "Mix.m3u8";
  const std::string once = Text(file);
  // A later run: another library object over the same folder, the same copy again.
  FolderLibrary later(out_ / "Playlists");
  const CreatedApplication again = later.CreateApplication(u"iTunes.Application");
  ASSERT_EQ(again.result, 0);
  auto mix = again.application->LibrarySource()->Playlists()->Item(1)->AsUserPlaylist();
  // Both adds succeed although the path is already listed, and the file is left as it was.
  EXPECT_NE(mix->AddFile(song_), nullptr);
  EXPECT_NE(mix->AddFile(song_), nullptr);
  EXPECT_EQ(Text(file), once);
  EXPECT_TRUE(later.problems().empty());
}

TEST_F(FolderLibraryTest, APlaylistThatCannotBeWrittenIsAProblemWithItsCause) {
  // A name longer than any file name the system takes.
  EXPECT_EQ(created_.application->CreatePlaylist(std::u16string(300, u'x')), nullptr);
  // The failure is recorded as exactly one problem naming the file, and off Windows the system's
  // own error text follows it.
  ASSERT_EQ(library_.problems().size(), 1u);
  EXPECT_THAT(library_.problems()[0], ::testing::StartsWith("cannot write the playlist file "));
#ifndef _WIN32
  EXPECT_THAT(library_.problems()[0], ::testing::HasSubstr(": File name too long"));
#endif
}

TEST(FolderLibrary, CannotBeCreatedWhereNoFolderCanBe) {
  test::TempFolder folder;
  test::WriteBytes(folder / "file", {1});
  // A regular file stands where the playlist folder's parent should be, so the folder cannot be
  // made.
  FolderLibrary library(folder / "file" / "Playlists");
  const CreatedApplication created = library.CreateApplication(u"iTunes.Application");
  // Failure shows as a nonzero result, no application and one problem.
  EXPECT_NE(created.result, 0);
  EXPECT_EQ(created.application, nullptr);
  ASSERT_EQ(library.problems().size(), 1u);
  EXPECT_THAT(library.problems()[0], ::testing::StartsWith("cannot make the playlist folder "));
}

}  // namespace
}  // namespace kestrune::platform

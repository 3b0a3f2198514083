/*
 * Checks how exported tracks get file and folder names. Titles, artists and albums are cut to 40
 * UTF-16 units, trimmed of spaces and stripped of forbidden and control characters, with a fixed
 * name used when nothing is left. Whole names are then finished so that no dot or space ends them
 * and, where the platform needs it, no leading dot or device name remains. Target paths join the
 * output folder, optional artist and album folders and a file name, and number clashes as [0], [1]
 * and so on. An existing file counts as an earlier copy of the track only when its size matches
 * and no other track of the job has claimed it.
 */
#include "export/naming.h"

#include <gtest/gtest.h>

#include "base/paths.h"
#include "platform/file_names.h"
#include "platform/system.h"
#include "support/temp_folder.h"

namespace kestrune::exporting {
namespace {

// One separator unit, so the expected paths follow the platform the tests run on.
const std::u16string kSep(1, base::kPathSeparator);
using platform::kLeadingDotHides;

TEST(SanitizeName, CutsTrimsAndReplacesAsTheSteps) {
  // The 40th unit is a space: cut to 40, the space goes, so 39 units remain.
  const std::u16string longTitle = u"abcdefghij abcdefghij abcdefghij abcdef xyz";
  EXPECT_EQ(SanitizeName(longTitle), u"abcdefghij abcdefghij abcdefghij abcdef");
  EXPECT_EQ(SanitizeName(longTitle).size(), 39u);
  // Only spaces collapse to nothing here, which gives the fixed name; the folder-name functions
  // use other names for an entirely empty text.
  EXPECT_EQ(SanitizeName(u"   "), u"Unknown");
  EXPECT_EQ(SanitizeName(u""), u"Unknown");
  // Each forbidden character becomes one underscore, so the length is kept: 12 units in, 12 out.
  EXPECT_EQ(SanitizeName(u"AC/DC: Live?"), u"AC_DC_ Live_");
  EXPECT_EQ(SanitizeName(u"a\\b*c\"d<e>f|g"), u"a_b_c_d_e_f_g");
  EXPECT_EQ(SanitizeName(u"\ttab "), u"_tab");  // only U+0020 is trimmed; the tab is cleaned later
}

TEST(SanitizeName, KeepsDotsTrailingOnesIncludedAndCleansControlCharacters) {
  // Earlier exports named "Hello..." so; the name must stay to be recognised.
  EXPECT_EQ(SanitizeName(u"Hello..."), u"Hello...");
  EXPECT_EQ(SanitizeName(u"..."), u"...");
  EXPECT_EQ(SanitizeName(u"..hidden"), u"..hidden");
  // Both the newline and U+0001 become underscores rather than being dropped.
  EXPECT_EQ(SanitizeName(u"line\nbreak\x01"), u"line_break_");
  EXPECT_EQ(SanitizeName(u"CON"), u"CON");  // a device name is a problem only as a whole name
}

// On Windows the units pass through untouched; elsewhere each unpaired half is swapped for U+FFFD,
// and a proper pair survives on both.
TEST(SanitizeName, AnUnpairedSurrogateBecomesTheReplacementCharacterWhereNamesAreUtf8) {
  const std::u16string lone =
      u"a\xD800"
      u"b\xDC00"
      u"c";
  const std::u16string pair = u"x\U0001F3B5y";
#ifdef _WIN32
  EXPECT_EQ(SanitizeName(lone), lone);  // Windows names hold them as they are
#else
  EXPECT_EQ(SanitizeName(lone),
            u"a\uFFFD"
            u"b\uFFFD"
            u"c");
#endif
  EXPECT_EQ(SanitizeName(pair), pair);
}

// The middle argument is the clash number and the last the extension; trailing dots are cleaned
// only where they end the joined name.
TEST(FileNameFor, CleansDotsAndSpacesOnlyWhereTheyEndTheName) {
  EXPECT_EQ(FileNameFor(u"Hello...", std::nullopt, u".mp3"), u"Hello....mp3");
  // With number 0 the dots sit before "[0]", so they no longer end the name.
  EXPECT_EQ(FileNameFor(u"Hello...", 0, u".mp3"), u"Hello...[0].mp3");
  // With no extension the three dots end the name, and each becomes an underscore.
  EXPECT_EQ(FileNameFor(u"Hello...", std::nullopt, u""), u"Hello___");
  // A name of only dots leaves nothing once finished and falls back to the fixed name.
  EXPECT_EQ(FileNameFor(u"...", std::nullopt, u""), u"Unknown");
  // Traced: "..." plus "[1]" gives "...[1]"; where a leading dot hides a file, only the first dot
  // turns into an underscore.
  EXPECT_EQ(FileNameFor(u"...", 1, u""), kLeadingDotHides ? u"_..[1]" : u"...[1]");
  // Traced: "..." plus ".mp3" gives "....mp3", whose first dot alone is replaced where it would
  // hide the file.
  EXPECT_EQ(FileNameFor(u"...", std::nullopt, u".mp3"), kLeadingDotHides ? u"_...mp3" : u"....mp3");
  // A title ".mp3" of a ".mp3" file stays whole: on Linux it would give a hidden file.
  EXPECT_EQ(FileNameFor(BaseNameFor(u".mp3", u".mp3"), std::nullopt, u".mp3"),
            kLeadingDotHides ? u"_mp3.mp3" : u".mp3.mp3");
  // Reserved device names get a leading underscore only on platforms that reserve them.
  EXPECT_EQ(FileNameFor(u"CON", std::nullopt, u".mp3"),
            platform::kDeviceNamesReserved ? u"_CON.mp3" : u"CON.mp3");
}

TEST(FolderNames, AreFinishedAsWholeNames) {
  library::Track track;
  track.mhodText.Set(library::kArtistMhod, u"Dots...");
  // Folder names are finished alone, with no extension after them, so "Dots..." loses its trailing
  // dots and ".." ends as "Unknown", not "Unknown Album".
  track.mhodText.Set(library::kAlbumMhod, u"..");
  EXPECT_EQ(ArtistFolderName(track), u"Dots___");
  EXPECT_EQ(AlbumFolderName(track), u"Unknown");
  track.mhodText.Set(library::kArtistMhod, u".hidden");
  EXPECT_EQ(ArtistFolderName(track), kLeadingDotHides ? u"_hidden" : u".hidden");
  // Cut at 40, the 40th unit a space and the 39th a dot: both cleaned, nothing trailing left.
  track.mhodText.Set(library::kAlbumMhod, std::u16string(38, u'x') + u". tail");
  EXPECT_EQ(AlbumFolderName(track), std::u16string(38, u'x') + u"_");
  // A device name followed by an extension is still treated as reserved in a folder name.
  track.mhodText.Set(library::kArtistMhod, u"lpt1.live");
  EXPECT_EQ(ArtistFolderName(track), platform::kDeviceNamesReserved ? u"_lpt1.live" : u"lpt1.live");
}

// An extension goes through the same character cleaning, keeps its letter case and loses trailing
// spaces; one left as a lone dot, or one too long, becomes empty.
TEST(CleanExtension, CleansLikeNamesAndDropsWhatIsLeftUnusable) {
  EXPECT_EQ(CleanExtension(u".mp3"), u".mp3");
  EXPECT_EQ(CleanExtension(u".MP3"), u".MP3");
  EXPECT_EQ(CleanExtension(u".mp\n3"), u".mp_3");
  // The length is given so the embedded NUL stays in the string; it becomes an underscore like any
  // control unit.
  EXPECT_EQ(CleanExtension(std::u16string(u".mp3\0x", 6)), u".mp3_x");
  EXPECT_EQ(CleanExtension(u".\x1B[2J"), u"._[2J");
  EXPECT_EQ(CleanExtension(u".m:*?"), u".m___");
  EXPECT_EQ(CleanExtension(u".mp3 "), u".mp3");
  EXPECT_EQ(CleanExtension(u"."), u"");
  EXPECT_EQ(CleanExtension(u".   "), u"");
  // A dot plus 41 letters is dropped whole rather than cut.
  EXPECT_EQ(CleanExtension(u"." + std::u16string(41, u'a')), u"");
  EXPECT_EQ(CleanExtension(u""), u"");
}

// Traced: 39 letters put the high surrogate at unit 40, so the cut would leave half a pair, and
// that half is dropped, leaving 39 units; with 38 letters the pair fills units 39 and 40 and
// stays.
TEST(SanitizeName, DropsTheFirstHalfOfASurrogatePairTheCutSplits) {
  const std::u16string note = u"\U0001F3B5";
  const std::u16string split = std::u16string(39, u'a') + note + u"b";
  EXPECT_EQ(SanitizeName(split), std::u16string(39, u'a'));
  const std::u16string whole = std::u16string(38, u'a') + note + u"b";
  EXPECT_EQ(SanitizeName(whole), std::u16string(38, u'a') + note);
}

// The device extension is matched in any letter case and removed only when something remains
// before it.
TEST(BaseNameFor, DropsTheDeviceExtensionInAnyCase) {
  EXPECT_EQ(BaseNameFor(u"Song.MP3", u".mp3"), u"Song");
  EXPECT_EQ(BaseNameFor(u"Song.mp3", u".MP3"), u"Song");
  EXPECT_EQ(BaseNameFor(u".mp3", u".mp3"), u".mp3");  // only as long as the extension: kept whole
  EXPECT_EQ(BaseNameFor(u"Song.mp3", u""), u"Song.mp3");
  EXPECT_EQ(BaseNameFor(u"Song.wav", u".mp3"), u"Song.wav");
}

// A missing text gives "Unknown Artist" or "Unknown Album"; a text of only spaces goes through
// cleaning and ends as "Unknown".
TEST(FolderNames, UseFixedNamesOnlyForEmptyTexts) {
  library::Track track;
  EXPECT_EQ(ArtistFolderName(track), u"Unknown Artist");
  EXPECT_EQ(AlbumFolderName(track), u"Unknown Album");
  track.mhodText.Set(library::kArtistMhod, u"   ");
  track.mhodText.Set(library::kAlbumMhod, std::u16string(45, u'z'));
  EXPECT_EQ(ArtistFolderName(track), u"Unknown");
  EXPECT_EQ(AlbumFolderName(track), std::u16string(40, u'z'));
}

// Dots in folder components are ignored, and a trailing dot returns "." alone.
TEST(ExtensionOf, TakesTheLastDotOfTheLastComponent) {
  EXPECT_EQ(ExtensionOf(u"E:" + kSep + u"F00" + kSep + u"ABCD.mp3"), u".mp3");
  EXPECT_EQ(ExtensionOf(u"x" + kSep + u"a.b.M4A"), u".M4A");
  EXPECT_EQ(ExtensionOf(u"dir.d" + kSep + u"noext"), u"");
  EXPECT_EQ(ExtensionOf(u"name."), u".");
  EXPECT_EQ(ExtensionOf(u""), u"");
}

// Uses a temporary folder on the real file system, since whether a target exists is read from
// disk.
class TargetPathTest : public ::testing::Test {
 protected:
  library::Track MakeTrack(std::u16string title, std::uint32_t size) {
    library::Track track;
    track.mhodText.Set(library::kTitleMhod, title);
    track.mhodText.Set(library::kArtistMhod, u"Artist");
    track.mhodText.Set(library::kAlbumMhod, u"Album");
    track.fileSize = size;
    return track;
  }

  // Creates the folder first, because the clash check looks at files inside it.
  std::u16string Target(const library::Track& track, bool organized, bool& present) {
    const std::u16string folder = TargetFolderFor(track, out_, organized);
    files_->CreateFolderPath(base::PathFromText(folder));
    return TargetIn(folder, track, present);
  }

  // With no claimed set and a device size of zero, only the file's presence and size on disk
  // decide.
  std::u16string TargetIn(const std::u16string& folder, const library::Track& track, bool& present,
                          const ClaimedTargets* claimed = nullptr,
                          std::uint64_t deviceFileSize = 0) {
    TrackTarget target = TargetPathFor(track, u".mp3", folder, *files_, claimed, deviceFileSize);
    present = target.alreadyPresent;
    return target.text;
  }

  // Writes size bytes, so a test controls which existing files match a track's size.
  void Put(const std::u16string& path, std::size_t size) {
    test::WriteBytes(base::PathFromText(path), std::vector<unsigned char>(size, 7));
  }

  test::TempFolder folder_;
  std::u16string out_ = base::TextFromPath(folder_ / "out");
  std::unique_ptr<platform::Files> files_ = platform::MakeSystemFiles();
};

TEST_F(TargetPathTest, BuildsTheOrganizedPath) {
  // The title's own ".MP3" is dropped whatever its case, and the given ".mp3" is appended, giving
  // Song.mp3.
  const library::Track track = MakeTrack(u"Song.MP3", 10);
  EXPECT_EQ(TargetFolderFor(track, out_, true), out_ + kSep + u"Artist" + kSep + u"Album" + kSep);
  EXPECT_EQ(TargetFolderFor(track, out_, false), out_ + kSep);
  bool present = false;
  const std::u16string target = Target(track, true, present);
  EXPECT_EQ(target, out_ + kSep + u"Artist" + kSep + u"Album" + kSep + u"Song.mp3");
  EXPECT_FALSE(present);
  EXPECT_EQ(Target(MakeTrack(u"Song", 10), false, present), out_ + kSep + u"Song.mp3");
}

// Traced: Song.mp3 holds 10 bytes, so size 10 reuses it; size 11 takes Song[0]; once Song[0] holds
// 11 bytes, size 12 takes Song[1] and size 11 finds Song[0] as its own copy.
TEST_F(TargetPathTest, NumbersClashesAndRecognisesAnEarlierCopyBySize) {
  bool present = false;
  const std::u16string first = out_ + kSep + u"Song.mp3";
  Put(first, 10);
  EXPECT_EQ(Target(MakeTrack(u"Song", 10), false, present), first);
  EXPECT_TRUE(present);

  present = false;
  EXPECT_EQ(Target(MakeTrack(u"Song", 11), false, present), out_ + kSep + u"Song[0].mp3");
  EXPECT_FALSE(present);
  Put(out_ + kSep + u"Song[0].mp3", 11);
  EXPECT_EQ(Target(MakeTrack(u"Song", 12), false, present), out_ + kSep + u"Song[1].mp3");
  // The numbered earlier copy is found too.
  EXPECT_EQ(Target(MakeTrack(u"Song", 11), false, present), out_ + kSep + u"Song[0].mp3");
  EXPECT_TRUE(present);
}

// Both tracks are 20 bytes, so only the claim set tells them apart: once id 68 claims Dup.mp3, id
// 69 moves on to Dup[0].
TEST_F(TargetPathTest, AFileThisJobGaveAnotherTrackIsAClashEvenWithTheSameSize) {
  ClaimedTargets claimed;
  library::Track first = MakeTrack(u"Dup", 20);
  first.trackId = 68;
  library::Track second = MakeTrack(u"Dup", 20);
  second.trackId = 69;
  const std::u16string taken = out_ + kSep + u"Dup.mp3";
  Put(taken, 20);  // there before the job: an earlier copy of the first track
  bool present = false;
  EXPECT_EQ(TargetIn(out_ + kSep, first, present, &claimed), taken);
  EXPECT_TRUE(present);
  claimed.Claim(taken, 68);
  present = false;
  EXPECT_EQ(TargetIn(out_ + kSep, second, present, &claimed), out_ + kSep + u"Dup[0].mp3");
  EXPECT_FALSE(present);
  // The same track asked again keeps its own file.
  EXPECT_EQ(TargetIn(out_ + kSep, first, present, &claimed), taken);
}

// With fileSize 0, the size given for the device file is compared instead: 33 matches, 34 does
// not.
TEST_F(TargetPathTest, ASizeOfZeroInTheDatabaseIsComparedWithTheDeviceFilesSize) {
  Put(out_ + kSep + u"Song.mp3", 33);
  bool present = false;
  EXPECT_EQ(TargetIn(out_ + kSep, MakeTrack(u"Song", 0), present, nullptr, 33),
            out_ + kSep + u"Song.mp3");
  EXPECT_TRUE(present);
  present = false;
  EXPECT_EQ(TargetIn(out_ + kSep, MakeTrack(u"Song", 0), present, nullptr, 34),
            out_ + kSep + u"Song[0].mp3");
  EXPECT_FALSE(present);
}

// A zero size with no device size never matches, not even a zero-byte file, so the next free name
// is taken.
TEST_F(TargetPathTest, ASizeOfZeroAlwaysTakesTheNextFreeName) {
  bool present = false;
  Put(out_ + kSep + u"Song.mp3", 0);
  EXPECT_EQ(Target(MakeTrack(u"Song", 0), false, present), out_ + kSep + u"Song[0].mp3");
  EXPECT_FALSE(present);
}

TEST_F(TargetPathTest, AFolderAtTheNameIsNoCopy) {
  std::filesystem::create_directories(folder_ / "out" / "Song.mp3");
  bool present = false;
  // A folder's status size on Linux is 4096: it must still not count.
  EXPECT_EQ(Target(MakeTrack(u"Song", 4096), false, present), out_ + kSep + u"Song[0].mp3");
  EXPECT_FALSE(present);
}

TEST_F(TargetPathTest, DotNamesAndSeparatorsFromTheDatabaseStayInsideTheOutputFolder) {
  // Names made only of dots become Unknown folders, and a lone ".." title gains an extension so it
  // is no longer a parent-folder reference.
  library::Track track = MakeTrack(u"..", 10);
  track.mhodText.Set(library::kArtistMhod, u"..");
  track.mhodText.Set(library::kAlbumMhod, u"..");
  bool present = false;
  const std::u16string target = Target(track, true, present);
  EXPECT_EQ(target, out_ + kSep + u"Unknown" + kSep + u"Unknown" + kSep +
                        (kLeadingDotHides ? u"_..mp3" : u"...mp3"));

  // Separators inside the texts must not add path levels: the result stays exactly three
  // components below the output folder.
  track.mhodText.Set(library::kArtistMhod, u"../../etc");
  track.mhodText.Set(library::kAlbumMhod, u"a\\..\\..\\b");
  track.mhodText.Set(library::kTitleMhod, u"/../passwd");
  const std::filesystem::path escaped = base::PathFromText(Target(track, true, present));
  const std::filesystem::path out = base::PathFromText(out_);
  // Normalising first folds any ".." components, so a path that left the output folder would begin
  // with ".." here.
  const std::filesystem::path relative = escaped.lexically_normal().lexically_relative(out);
  ASSERT_FALSE(relative.empty());
  EXPECT_NE(*relative.begin(), "..");
  EXPECT_EQ(std::distance(relative.begin(), relative.end()), 3);
}

}  // namespace
}  // namespace kestrune::exporting

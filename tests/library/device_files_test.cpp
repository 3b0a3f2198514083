/*
 * Checks that a track in a device's database resolves to a file on disk only when its path stays
 * inside the device's drive and ends at a regular file. StaysInsideDrive is tested on raw path
 * strings. The DeviceFilesTest fixture writes a one-track device with mkipod, loads it through
 * TrackLibrary, and passes the resulting Track to LocateTrackFile or to a TrackFileLocator. Tests
 * that run only off Windows place symlinks, FIFOs and folders where a track file belongs and
 * expect them to count as missing, while links that stay on the device are followed.
 */
#include "library/device_files.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "base/paths.h"
#include "library/track_library.h"
#include "support/devices.h"
#include "support/temp_folder.h"

namespace kestrune::library {
namespace {

// Turns each forward slash into the platform's separator, so one literal such as u"E:/Music/a.mp3"
// serves every platform.
std::u16string Native(std::u16string text) {
  for (char16_t& unit : text) {
    if (unit == u'/') unit = base::kPathSeparator;
  }
  return text;
}

// The second argument matches the length of the drive part of the path: 2 for "E:" and 11 for
// "/media/ipod". Names such as "a..b", "." and ".hidden" are accepted; only parts that climb are
// refused.
TEST(StaysInsideDrive, RefusesPathsThatClimbOut) {
  EXPECT_TRUE(StaysInsideDrive(Native(u"E:/iPod_Control/Music/a.mp3"), 2));
  EXPECT_TRUE(StaysInsideDrive(Native(u"E:/Music/a..b.mp3"), 2));
  EXPECT_TRUE(StaysInsideDrive(Native(u"E:/./Music/.hidden"), 2));
  // After Music, the two ".." parts go one level above the drive root, so the path is refused.
  EXPECT_FALSE(StaysInsideDrive(Native(u"E:/Music/../../etc/passwd"), 2));
  EXPECT_FALSE(StaysInsideDrive(Native(u"E:/.."), 2));
  // ".. " with a trailing space and "..." are refused, though neither is exactly "..".
  EXPECT_FALSE(StaysInsideDrive(Native(u"E:/Music/.. /x"), 2));
  EXPECT_FALSE(StaysInsideDrive(Native(u"E:/Music/.../x"), 2));
  EXPECT_FALSE(StaysInsideDrive(u"E:loose.mp3", 2));  // no separator after the drive
  // A path that is only the drive, or is shorter than the stated drive length, is refused.
  EXPECT_FALSE(StaysInsideDrive(u"E:", 2));
  EXPECT_FALSE(StaysInsideDrive(u"E", 2));
#ifndef _WIN32
  EXPECT_FALSE(StaysInsideDrive(u"/media/ipod/Music/../../../etc/passwd", 11));
  EXPECT_TRUE(StaysInsideDrive(u"/media/ipod/Music\\..\\x", 11));  // a backslash is a letter here
#else
  // With a backslash as the separator, a path that mixes both separators still counts as climbing
  // out.
  EXPECT_FALSE(StaysInsideDrive(u"E:\\Music/../../x", 2));
#endif
}

class DeviceFilesTest : public ::testing::Test {
 protected:
  // Writes a device that holds only the given track into device_, loads it with a new
  // TrackLibrary, and returns the first track the library holds.
  Track Loaded(mkipod::TrackDescription track) {
    mkipod::DeviceDescription device;
    device.tracks = {std::move(track)};
    mkipod::WriteDevice(device, device_);
    TrackLibrary library(test::RootOf(device_));
    EXPECT_TRUE(library.LoadDatabase());
    return library.tracks().begin()->second;
  }

  test::TempFolder folder_;
  // This must stay declared after folder_, because members are initialised in declaration order
  // and this one reads folder_.
  std::filesystem::path device_ = folder_ / "device";
};

TEST_F(DeviceFilesTest, FindsTheTracksFile) {
  const Track track = Loaded(test::SimpleTrack(1, u"a"));
  const auto file = LocateTrackFile(track);
  ASSERT_TRUE(file.has_value());
  // The file of SimpleTrack's track is F00/TBA.mp3. The tests below that set media to kNone create
  // or link the file at this same path themselves.
  EXPECT_EQ(*file, device_ / "iPod_Control" / "Music" / "F00" / "TBA.mp3");
}

TEST_F(DeviceFilesTest, LocationsThatClimbOutCountAsMissing) {
  test::WriteBytes(folder_ / "outside.mp3", {1, 2, 3});
  auto track = test::SimpleTrack(1, u"escape");
  // Colons are the location's separators, so ".." climbs from the device root into folder_.
  // outside.mp3 does exist there, and the track still counts as missing.
  track.location = u":..:outside.mp3";
  EXPECT_FALSE(LocateTrackFile(Loaded(track)).has_value());
}

TEST_F(DeviceFilesTest, AbsentFilesCountAsMissing) {
  auto track = test::SimpleTrack(1, u"gone");
  track.media = mkipod::MediaKind::kNone;
  EXPECT_FALSE(LocateTrackFile(Loaded(track)).has_value());
}

TEST_F(DeviceFilesTest, LetterCaseOfTheDeviceMayDifferFromTheDatabase) {
  auto track = test::SimpleTrack(1, u"shouting");
  // The location is all upper case while the file on disk is in mixed case. equivalent is used
  // because the returned path may spell the folders either way.
  track.location = u":IPOD_CONTROL:MUSIC:F00:tba.MP3";
  track.media = mkipod::MediaKind::kNone;
  test::WriteBytes(device_ / "iPod_Control" / "Music" / "F00" / "TBA.mp3", {1});
  const auto file = LocateTrackFile(Loaded(track));
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(
      std::filesystem::equivalent(*file, device_ / "iPod_Control" / "Music" / "F00" / "TBA.mp3"));
}

TEST_F(DeviceFilesTest, TheDatabaseIsFoundInAFolderOfOtherLetterCase) {
  mkipod::DeviceDescription device;
  device.tracks = {test::SimpleTrack(1, u"a")};
  test::TempFolder written;
  mkipod::WriteDevice(device, written.path());
  const auto bytes = test::ReadBytes(written / "iPod_Control" / "iTunes" / "iTunesDB");
  // The same database bytes are placed under upper-case folder names and must still load.
  test::WriteBytes(device_ / "IPOD_CONTROL" / "ITUNES" / "ITUNESDB", bytes);
  TrackLibrary library(test::RootOf(device_));
  EXPECT_TRUE(library.LoadDatabase());
  EXPECT_EQ(library.tracks().size(), 1u);
}

TEST_F(DeviceFilesTest, ALocationWithoutItsLeadingSeparatorGetsOne) {
  auto track = test::SimpleTrack(1, u"bare");
  // The location has no leading colon. devicePath still comes out as the root followed by
  // "/iPod_Control/...".
  track.location = u"iPod_Control:Music:F00:TBA.mp3";
  track.media = mkipod::MediaKind::kNone;
  const Track loaded = Loaded(track);
  test::WriteBytes(device_ / "iPod_Control" / "Music" / "F00" / "TBA.mp3", {1});
  EXPECT_EQ(loaded.devicePath, test::RootOf(device_) + Native(u"/iPod_Control/Music/F00/TBA.mp3"));
  const auto file = LocateTrackFile(loaded);
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(
      std::filesystem::equivalent(*file, device_ / "iPod_Control" / "Music" / "F00" / "TBA.mp3"));

  auto flat = test::SimpleTrack(2, u"flat");
  // A location with no separator at all lands directly under the device root.
  flat.location = u"loose.mp3";
  flat.media = mkipod::MediaKind::kNone;
  EXPECT_EQ(Loaded(flat).devicePath, test::RootOf(device_) + Native(u"/loose.mp3"));
}

#ifndef _WIN32
// Links and special files are things a device's owner can put on it at will.
TEST_F(DeviceFilesTest, LinksLeadingOutOfTheDeviceCountAsMissing) {
  // Three cases follow in turn: a file link leading outside the device, a device folder that links
  // outside, and a link to a character device.
  test::WriteBytes(folder_ / "outside" / "secret.mp3", {1, 2, 3});
  auto track = test::SimpleTrack(1, u"linked");
  track.media = mkipod::MediaKind::kNone;
  const Track loaded = Loaded(track);
  const auto music = device_ / "iPod_Control" / "Music";
  std::filesystem::create_directories(music / "F00");
  std::filesystem::create_symlink(folder_ / "outside" / "secret.mp3", music / "F00" / "TBA.mp3");
  EXPECT_FALSE(LocateTrackFile(loaded).has_value());

  // A folder of the device that leads elsewhere.
  std::filesystem::remove_all(music / "F00");
  std::filesystem::copy_file(folder_ / "outside" / "secret.mp3", folder_ / "outside" / "TBA.mp3");
  // F00 now links to the outside folder, which does hold a TBA.mp3. The file is refused because
  // the folder leads off the device.
  std::filesystem::create_directory_symlink(folder_ / "outside", music / "F00");
  EXPECT_FALSE(LocateTrackFile(loaded).has_value());

  // Device files the copy would never finish reading.
  std::filesystem::remove(music / "F00");
  std::filesystem::create_directory(music / "F00");
  // /dev/zero never ends, so it must count as missing even though the link resolves.
  std::filesystem::create_symlink("/dev/zero", music / "F00" / "TBA.mp3");
  EXPECT_FALSE(LocateTrackFile(loaded).has_value());
}

TEST_F(DeviceFilesTest, LinksThatStayOnTheDeviceAreFollowed) {
  auto track = test::SimpleTrack(1, u"linked");
  track.media = mkipod::MediaKind::kNone;
  const Track loaded = Loaded(track);
  const auto music = device_ / "iPod_Control" / "Music";
  std::filesystem::create_directories(music / "F00");
  test::WriteBytes(music / "F01" / "real.mp3", {1, 2, 3});
  // The relative target is resolved from F00, so ../F01/real.mp3 stays on the device and its bytes
  // are returned.
  std::filesystem::create_symlink("../F01/real.mp3", music / "F00" / "TBA.mp3");
  const auto file = LocateTrackFile(loaded);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(test::ReadBytes(*file), (std::vector<unsigned char>{1, 2, 3}));
}

// One locator serves a whole export: what it resolved once for a folder or a drive gives, for
// every file after, what a look-up of its own would give.
TEST_F(DeviceFilesTest, ALocatorKeptForAJobAnswersEachFileAsALookUpOfItsOwn) {
  const auto music = device_ / "iPod_Control" / "Music";
  test::WriteBytes(folder_ / "outside" / "off.mp3", {9});
  test::WriteBytes(folder_ / "outside" / "far.mp3", {9});
  mkipod::DeviceDescription device;
  // There are eight tracks with ids 1 to 8. They cover two regular files, a link to one.mp3, a
  // link out, a file under an F01 folder that links out, a FIFO, an absent file, and a second name
  // under F01 whose target does exist outside.
  const std::vector<std::u16string> locations = {
      u":iPod_Control:Music:F00:one.mp3",  u":iPod_Control:Music:F00:two.mp3",
      u":iPod_Control:Music:F00:near.mp3", u":iPod_Control:Music:F00:off.mp3",
      u":iPod_Control:Music:F01:far.mp3",  u":iPod_Control:Music:F00:fifo.mp3",
      u":iPod_Control:Music:F02:gone.mp3", u":iPod_Control:Music:F01:off.mp3"};
  for (std::uint32_t id = 1; id <= locations.size(); ++id) {
    auto track = test::SimpleTrack(id, u"t");
    track.location = locations[id - 1];
    track.media = mkipod::MediaKind::kNone;
    device.tracks.push_back(track);
  }
  mkipod::WriteDevice(device, device_);
  test::WriteBytes(music / "F00" / "one.mp3", {1});
  test::WriteBytes(music / "F00" / "two.mp3", {2});
  std::filesystem::create_symlink("one.mp3", music / "F00" / "near.mp3");
  std::filesystem::create_symlink(folder_ / "outside" / "off.mp3", music / "F00" / "off.mp3");
  std::filesystem::create_directory_symlink(folder_ / "outside", music / "F01");
  // Creates a FIFO where track 6's file belongs.
  ASSERT_EQ(mkfifo((music / "F00" / "fifo.mp3").c_str(), 0600), 0);
  TrackLibrary library(test::RootOf(device_));
  ASSERT_TRUE(library.LoadDatabase());

  TrackFileLocator locator;
  std::vector<std::string> found;
  // The second pass asks the same locator again, after it has already resolved these folders.
  // Every answer must still equal a separate LocateTrackFile call.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [id, track] : library.tracks()) {
      const auto file = locator.Locate(track);
      EXPECT_EQ(file, LocateTrackFile(track)) << id;
      found.push_back(file ? file->filename().string() : "-");
    }
  }
  // These follow the track ids in order. Track 3 reports "one.mp3" because the link's target is
  // returned, and every path that leads off the device or to a non-regular file gives "-".
  const std::vector<std::string> once = {"one.mp3", "two.mp3", "one.mp3", "-", "-", "-", "-", "-"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(found, twice);
  // After both passes, the locator still returns the full path of track 2.
  EXPECT_EQ(*locator.Locate(library.tracks().at(2)), music / "F00" / "two.mp3");
}

// A FIFO, and then a folder, placed at the track's path are each refused as its file.
TEST_F(DeviceFilesTest, OnlyRegularFilesCountAsTrackFiles) {
  auto track = test::SimpleTrack(1, u"special");
  track.media = mkipod::MediaKind::kNone;
  const Track loaded = Loaded(track);
  const auto file = device_ / "iPod_Control" / "Music" / "F00" / "TBA.mp3";
  std::filesystem::create_directories(file.parent_path());
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_FALSE(LocateTrackFile(loaded).has_value());
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_FALSE(LocateTrackFile(loaded).has_value());
}
#endif

}  // namespace
}  // namespace kestrune::library

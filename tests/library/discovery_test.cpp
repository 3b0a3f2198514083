/*
 * Tests drive listing and the search for a device across drives. ListRemovableDrives reads a
 * FolderDrives table of drive strings and types. RecordingDrives logs each string passed to
 * DriveType so the tests can see how the strings are normalised. FindDevice tries drives in order
 * and stops at the first whose database loads, or at the first malformed database; it fills
 * DeviceSearchFailure with a reason and a malformed flag. Databases of another form, and folders
 * or special files where the database belongs, are passed over so a later drive can still win.
 * FindDeviceTest builds devices in a temporary folder and can cut a database short.
 */
#include "library/discovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/folder_drives.h"
#include "support/devices.h"
#include "support/temp_folder.h"

namespace kestrune::library {
namespace {

using platform::FolderDrives;
using platform::kDriveFixed;
using platform::kDriveRemovable;

// Drives as the system would list them, remembering which types were asked for.
class RecordingDrives : public FolderDrives {
 public:
  using FolderDrives::FolderDrives;
  // Records the drive string and then answers as the base class does.
  unsigned DriveType(std::u16string_view drive) const override {
    asked.emplace_back(drive);
    return FolderDrives::DriveType(drive);
  }
  // Mutable because DriveType is a const method.
  mutable std::vector<std::u16string> asked;
};

TEST(ListRemovableDrives, KeepsRemovableDrivesOtherThanFloppies) {
  // A: and b: are dropped as floppies, C: is fixed and F: has type 5, so only e: and G: are added,
  // both upper-cased. They are appended after the entry already in the list.
  RecordingDrives drives({{u"A:", kDriveRemovable},
                          {u"b:", kDriveRemovable},
                          {u"C:", kDriveFixed},
                          {u"e:", kDriveRemovable},
                          {u"F:", 5},
                          {u"G:", kDriveRemovable}});
  std::vector<std::u16string> list{u"kept"};
  ListRemovableDrives(drives, list);
  EXPECT_EQ(list, (std::vector<std::u16string>{u"kept", u"E:", u"G:"}));
  // Types are asked with the upper-cased drive string, without its separator.
  EXPECT_EQ(drives.asked, (std::vector<std::u16string>{u"A:", u"B:", u"C:", u"E:", u"F:", u"G:"}));
}

TEST(ListRemovableDrives, KeepsTheLetterCaseOfFolderNames) {
  FolderDrives drives({{u"/media/user/iPod", kDriveRemovable}});
  std::vector<std::u16string> list;
  ListRemovableDrives(drives, list);
  EXPECT_EQ(list, (std::vector<std::u16string>{u"/media/user/iPod"}));
}

TEST(ListRemovableDrives, AnEmptyListGivesNothing) {
  std::vector<std::u16string> list;
  ListRemovableDrives(FolderDrives(), list);
  EXPECT_TRUE(list.empty());
}

class FindDeviceTest : public ::testing::Test {
 protected:
  // Writes a one-track device with the given device name under folder_/name and returns that
  // folder.
  std::filesystem::path Device(const char* name, const char16_t* deviceName) {
    mkipod::DeviceDescription device;
    device.deviceName = deviceName;
    device.tracks = {test::SimpleTrack(1, u"a")};
    mkipod::WriteDevice(device, folder_ / name);
    return folder_ / name;
  }

  // Drops the last 10 bytes of a freshly written database, so its records end early.
  std::filesystem::path Malformed(const char* name) {
    const std::filesystem::path device = Device(name, u"broken");
    auto bytes = test::ReadBytes(device / "iPod_Control" / "iTunes" / "iTunesDB");
    bytes.resize(bytes.size() - 10);
    test::WriteBytes(device / "iPod_Control" / "iTunes" / "iTunesDB", bytes);
    return device;
  }

  test::TempFolder folder_;
};

// "empty" holds no database and "first" is added as a fixed drive, so both are passed over and
// Second is found.
TEST_F(FindDeviceTest, TheFirstDriveThatLoadsWins) {
  FolderDrives drives;
  drives.AddFolder(folder_ / "empty");
  drives.AddFolder(Device("first", u"First"), kDriveFixed);
  drives.AddFolder(Device("second", u"Second"));
  drives.AddFolder(Malformed("third"));  // never opened: the search ended before it
  const auto library = FindDevice(drives);
  ASSERT_TRUE(library.has_value());
  EXPECT_EQ(library->deviceName(), u"Second");
  EXPECT_EQ(library->tracks().size(), 1u);
}

// A good device follows the malformed one but is never reached. The reason names the broken drive.
TEST_F(FindDeviceTest, AMalformedDatabaseEndsTheSearch) {
  FolderDrives drives;
  drives.AddFolder(Malformed("broken"));
  drives.AddFolder(Device("good", u"Good"));
  DeviceSearchFailure failure;
  EXPECT_FALSE(FindDevice(drives, &failure).has_value());
  EXPECT_TRUE(failure.malformed);
  EXPECT_NE(failure.reason.find("broken"), std::string::npos);
}

TEST_F(FindDeviceTest, NoCandidateMeansNoDevice) {
  FolderDrives drives;
  drives.AddFolder(folder_ / "nothing here");
  EXPECT_FALSE(FindDevice(drives).has_value());
  EXPECT_FALSE(FindDevice(FolderDrives()).has_value());
}

// A zero-length database counts as malformed and ends the search, like a cut one.
TEST_F(FindDeviceTest, AnEmptyDatabaseEndsTheSearch) {
  FolderDrives drives;
  const auto empty = Device("empty", u"Empty");
  test::WriteBytes(empty / "iPod_Control" / "iTunes" / "iTunesDB", {});
  drives.AddFolder(empty);
  drives.AddFolder(Device("good", u"Good"));
  DeviceSearchFailure failure;
  EXPECT_FALSE(FindDevice(drives, &failure).has_value());
  EXPECT_TRUE(failure.malformed);
  EXPECT_NE(failure.reason.find("empty"), std::string::npos) << failure.reason;
}

TEST_F(FindDeviceTest, ADatabaseOfAnotherFormIsPassedOverWithItsReason) {
  FolderDrives drives;
  const auto other = Device("other", u"Other");
  // An mhfd tag marks a file of another form. It is not flagged as malformed, and a device added
  // after it is still found.
  test::WriteBytes(other / "iPod_Control" / "iTunes" / "iTunesDB",
                   {'m', 'h', 'f', 'd', 0xFF, 0xFF});
  drives.AddFolder(other);
  DeviceSearchFailure failure;
  EXPECT_FALSE(FindDevice(drives, &failure).has_value());
  EXPECT_FALSE(failure.malformed);
  EXPECT_NE(failure.reason.find("other"), std::string::npos) << failure.reason;

  drives.AddFolder(Device("good", u"Good"));
  const auto library = FindDevice(drives, &failure);
  ASSERT_TRUE(library.has_value());
  EXPECT_EQ(library->deviceName(), u"Good");
}

// A folder standing where the database file belongs is skipped without the malformed flag.
TEST_F(FindDeviceTest, AFolderWhereTheDatabaseBelongsIsPassedOverWithItsReason) {
  const auto device = Device("folder", u"Folder");
  const auto database = device / "iPod_Control" / "iTunes" / "iTunesDB";
  std::filesystem::remove(database);
  std::filesystem::create_directory(database);
  FolderDrives drives;
  drives.AddFolder(device);
  DeviceSearchFailure failure;
  EXPECT_FALSE(FindDevice(drives, &failure).has_value());
  EXPECT_FALSE(failure.malformed);
  EXPECT_NE(failure.reason.find("folder"), std::string::npos) << failure.reason;
}

#ifndef _WIN32
TEST_F(FindDeviceTest, ASpecialFileWhereTheDatabaseBelongsIsNeverRead) {
  const auto device = Device("fifo", u"Fifo");
  const auto database = device / "iPod_Control" / "iTunes" / "iTunesDB";
  std::filesystem::remove(database);
  ASSERT_EQ(mkfifo(database.c_str(), 0600), 0);
  FolderDrives drives;
  drives.AddFolder(device);
  drives.AddFolder(Device("good", u"Good"));
  // A read of the FIFO would wait for a writer for good; one is let in if the search waits.
  auto search = std::async(std::launch::async, [&drives] {
    DeviceSearchFailure failure;
    auto library = FindDevice(drives, &failure);
    return std::make_pair(std::move(library), failure);
  });
  // If the search is still blocked after 20 seconds, opening the write end without blocking
  // releases a reader waiting on the FIFO. This lets the thread finish before the test returns.
  if (search.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    const int writer = open(database.c_str(), O_WRONLY | O_NONBLOCK);
    ADD_FAILURE() << "the search waited on the FIFO";
    search.wait();
    close(writer);
    return;
  }
  const auto [library, failure] = search.get();
  ASSERT_TRUE(library.has_value());
  EXPECT_EQ(library->deviceName(), u"Good");
}
#endif

// A drives service whose failure is not a standard exception.
class FailingDrives : public FolderDrives {
 public:
  // Throws an int so that the test can check FindDevice also stops on exceptions that do not
  // derive from std::exception.
  unsigned DriveType(std::u16string_view) const override { throw 42; }
};

TEST_F(FindDeviceTest, AnyErrorDuringTheSearchEndsItWithNothingFound) {
  FailingDrives drives;
  drives.AddFolder(Device("good", u"Good"));
  DeviceSearchFailure failure;
  std::optional<TrackLibrary> library;
  // The thrown int must not leave FindDevice. The search reports nothing found, and its reason is
  // not empty.
  EXPECT_NO_THROW(library = FindDevice(drives, &failure));
  EXPECT_FALSE(library.has_value());
  EXPECT_FALSE(failure.reason.empty());
}

}  // namespace
}  // namespace kestrune::library

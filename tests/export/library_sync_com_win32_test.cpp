// The library sync through the COM client, against the recording library's objects: in this
// process first, then registered under the desktop library's program id and made by it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/paths.h"
#include "export/library_sync.h"
#include "export/recording_display.h"
#include "platform/com_media_library.h"
#include "platform/fake/fake_shell.h"
#include "platform/thread_apartment.h"
#include "platform/win32/dispatch_media_library.h"
#include "recording_library/recording_library.h"
#include "support/temp_folder.h"

namespace kestrune::exporting {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

library::Playlist MakePlaylist(std::u16string name, std::initializer_list<std::uint32_t> ids) {
  library::Playlist playlist{std::move(name), {}};
  // Each track id is stored against itself.
  for (std::uint32_t id : ids) playlist.trackIds.emplace(id, id);
  return playlist;
}

// Hands the sync the recording application, as the system's automation would.
class InProcessAutomation final : public platform::MediaLibraryAutomation {
 public:
  explicit InProcessAutomation(test::RecordingLibraryScript script) : script_(std::move(script)) {}
  // Each call records the program id and makes a fresh recording application whose calls are
  // appended to `record`. Wrapping it in a DispatchObject makes the sync reach it through
  // IDispatch, as it would a real server.
  platform::CreatedApplication CreateApplication(std::u16string_view programId) override {
    programIds.emplace_back(programId);
    auto application = test::MakeRecordingApplication(
        script_, [this](const std::string& line) { record.push_back(line); });
    return {0, platform::MakeDispatchApplication(platform::DispatchObject(std::move(application)))};
  }
  std::vector<std::u16string> programIds;
  std::vector<std::string> record;

 private:
  test::RecordingLibraryScript script_;
};

// What the record holds for one file added to the library and waited for through two busy
// reads, whose one track the library keeps at `location`.
std::vector<std::string> AddedAndWaitedFor(int n, const std::string& path,
                                           const std::string& location) {
  // Objects are numbered in the order they are made, so the n-th added file gets the n-th status,
  // collection and track.
  const std::string status = "OperationStatus" + std::to_string(n);
  const std::string tracks = "TrackCollection" + std::to_string(n);
  const std::string track = "Track" + std::to_string(n);
  // With "busy 2" in the script, InProgress reads true twice before false. The Location read is
  // where the library filed the file.
  return {"LibraryPlaylist.AddFile(\"" + path + "\") -> " + status,
          status + ".InProgress -> true",
          status + ".InProgress -> true",
          status + ".InProgress -> false",
          status + ".Tracks -> " + tracks,
          tracks + ".Count -> 1",
          tracks + ".Item(1) -> " + track,
          track + ".Location -> \"" + location + "\""};
}

// The search of the source's playlists, from the first to `last`, of the library scripted
// below: the library's own, a smart "road trip", a user "favourites", a device's "Road Trip".
std::vector<std::string> PlaylistSearch(int collection, int last) {
  const std::string playlists = "PlaylistCollection" + std::to_string(collection);
  std::vector<std::string> lines = {"Application.LibrarySource -> LibrarySource",
                                    "LibrarySource.Playlists -> " + playlists,
                                    playlists + ".Count -> 4"};
  const std::vector<std::vector<std::string>> items = {
      {"Playlist1.Kind -> 1"},
      {"Playlist2.Kind -> 2", "Playlist2.Smart -> true"},
      {"Playlist3.Kind -> 2", "Playlist3.Smart -> false", "Playlist3.Name -> \"favourites\""},
      {"Playlist4.Kind -> 4"}};
  // The search stops at `last`. Only the third entry, a non-smart kind-2 playlist, has its name
  // read; the library's own, the smart one and the device's are passed by kind alone.
  for (int i = 1; i <= last; ++i) {
    lines.push_back(playlists + ".Item(" + std::to_string(i) + ") -> Playlist" + std::to_string(i));
    for (const std::string& line : items[static_cast<std::size_t>(i - 1)]) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

test::RecordingLibraryScript Script() {
  test::RecordingLibraryScript script;
  const bool parsed = script.Parse(
      "busy 2\n"
      "playlist 1 0 Library\n"
      "playlist 2 1 road trip\n"
      "playlist 2 0 favourites\n"
      "playlist 4 0 Road Trip\n"
      "relocate two.mp3 D:\\Library\\Two.mp3\n");
  // EXPECT rather than ASSERT, because gtest's ASSERT needs a function returning void.
  EXPECT_TRUE(parsed);
  return script;
}

// The record of a sync of three copies, the second filed elsewhere by the library, and the
// device playlists "Favourites" (1, 2, 9) and "Road Trip" (3).
std::vector<std::string> ExpectedRecord() {
  // Track 9 of "Favourites" was not copied, so only two files are added to it, the second at its
  // relocated path. "favourites" matches "Favourites" despite its case. The second search finds no
  // usable "Road Trip", so one is created.
  return Joined({{"Application.LibraryPlaylist -> LibraryPlaylist"},
                 AddedAndWaitedFor(1, "C:\\out\\one.mp3", "C:\\out\\one.mp3"),
                 AddedAndWaitedFor(2, "C:\\out\\two.mp3", "D:\\Library\\Two.mp3"),
                 AddedAndWaitedFor(3, "C:\\out\\three.mp3", "C:\\out\\three.mp3"),
                 PlaylistSearch(1, 3),
                 {"Playlist3.AddFile(\"C:\\out\\one.mp3\") -> OperationStatus4",
                  "Playlist3.AddFile(\"D:\\Library\\Two.mp3\") -> OperationStatus5"},
                 PlaylistSearch(2, 4),
                 {"Application.CreatePlaylist(\"Road Trip\") -> Playlist5",
                  "Playlist5.AddFile(\"C:\\out\\three.mp3\") -> OperationStatus6"}});
}

class ComLibrarySyncTest : public ::testing::Test {
 protected:
  void Sync(platform::MediaLibraryAutomation& automation) {
    const LibrarySyncContext context{automation, platform::SystemClock(), nullptr};
    SyncToItunes(copied_, playlists_, display_, context);
  }

  // The sync rewrites these paths in place with the locations the library reports.
  CopiedFiles copied_ = {
      {1, u"C:\\out\\one.mp3"}, {2, u"C:\\out\\two.mp3"}, {3, u"C:\\out\\three.mp3"}};
  std::vector<library::Playlist> playlists_ = {MakePlaylist(u"Favourites", {1, 2, 9}),
                                               MakePlaylist(u"Road Trip", {3})};
  test::RecordingDisplay display_;
};

TEST_F(ComLibrarySyncTest, TheSequenceReachesTheObjectsThroughIDispatchAndReleasesThemAll) {
  InProcessAutomation automation(Script());
  Sync(automation);
  EXPECT_THAT(automation.programIds, ElementsAreArray({u"iTunes.Application"}));
  EXPECT_THAT(automation.record, ElementsAreArray(ExpectedRecord()));
  EXPECT_EQ(copied_[2], u"D:\\Library\\Two.mp3");
  // Every object the library handed out has been released.
  EXPECT_EQ(test::LiveRecordingObjects(), 0);
}

TEST_F(ComLibrarySyncTest, AFileTheLibraryRefusesIsPassedOverAndTheNextAdded) {
  test::RecordingLibraryScript script = Script();
  // A refused AddFile throws before any status object exists, so two.mp3 still gets
  // OperationStatus1.
  script.refusedSuffixes.push_back(u"one.mp3");
  InProcessAutomation automation(script);
  Sync(automation);
  ASSERT_GE(automation.record.size(), 3u);
  EXPECT_EQ(automation.record[1],
            "LibraryPlaylist.AddFile(\"C:\\out\\one.mp3\") -> exception: the file is refused");
  EXPECT_EQ(automation.record[2],
            "LibraryPlaylist.AddFile(\"C:\\out\\two.mp3\") -> OperationStatus1");
  EXPECT_EQ(copied_[1], u"C:\\out\\one.mp3");
  EXPECT_EQ(copied_[2], u"D:\\Library\\Two.mp3");
  // The refused file still has its own "Adding" progress line.
  EXPECT_EQ(display_.CallsStartingWith("progress Adding").size(), 3u);
  EXPECT_EQ(test::LiveRecordingObjects(), 0);
}

TEST_F(ComLibrarySyncTest, AnOperationStillBusyAfterAMinuteIsPassedOver) {
  test::RecordingLibraryScript script = Script();
  script.busyReads = 1000000;
  InProcessAutomation automation(script);
  platform::FakeClock clock;
  SyncToItunes(copied_, playlists_, display_, LibrarySyncContext{automation, clock, nullptr});
  // A read at once, then one after each of the 6,000 pauses of 10 ms.
  const auto reads = std::count(automation.record.begin(), automation.record.end(),
                                "OperationStatus1.InProgress -> true");
  // The fake clock makes the minute pass at once: 6000 pauses of 10 ms, and 6000 reads after them
  // plus the first.
  EXPECT_EQ(reads, 6001);
  // Each of the three files waits out its full minute.
  EXPECT_EQ(clock.pauses, 3 * 6000);
  EXPECT_EQ(
      std::count_if(automation.record.begin(), automation.record.end(),
                    [](const std::string& line) { return line.find(".Tracks") != line.npos; }),
      0);
  // A file whose status never finished has no Location read, so its path stays as copied.
  EXPECT_EQ(copied_[2], u"C:\\out\\two.mp3");
  EXPECT_EQ(test::LiveRecordingObjects(), 0);
}

// The recording library's server, registered for the test's length.
class RegisteredServer {
 public:
  // Registration counts only when the loaded module exports DllRegisterServer and that call
  // returns S_OK. Otherwise `registered_` stays false and the test stops at its assertion.
  RegisteredServer() {
    const std::wstring path = ServerPath();
    module_ = LoadLibraryW(path.c_str());
    if (module_ == nullptr) return;
    const auto entry = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DllRegisterServer")));
    registered_ = entry != nullptr && entry() == S_OK;
  }
  // Unregistering and unloading happen only when the module was loaded.
  ~RegisteredServer() {
    if (module_ == nullptr) return;
    const auto entry = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DllUnregisterServer")));
    if (entry != nullptr) entry();
    FreeLibrary(module_);
  }
  bool registered() const { return registered_; }

 private:
  // The build names the server's file as the host sees it; Wine shows the host's root as Z:.
  static std::wstring ServerPath() {
    // RECORDING_LIBRARY_DLL is a string literal joined to the wide prefix, and its forward slashes
    // become backslashes.
    std::wstring path = L"Z:" RECORDING_LIBRARY_DLL;
    for (wchar_t& unit : path) {
      if (unit == L'/') unit = L'\\';
    }
    return path;
  }
  HMODULE module_ = nullptr;
  bool registered_ = false;
};

// Runs `body` on a thread of its own, as the export worker runs the sync.
template <typename Body>
void OnThread(Body body) {
  // A new thread begins outside any apartment, so each body sets up its own, and join waits for
  // the body to finish.
  std::thread thread(body);
  thread.join();
}

TEST_F(ComLibrarySyncTest, TheRegisteredServerIsMadeByItsProgramIdInsideTheThreadsApartment) {
  test::TempFolder folder;
  {
    // The script is written in its own scope, so the stream is closed and flushed before the
    // server reads it.
    std::ofstream script(folder / "script.txt", std::ios::binary);
    script << "busy 2\nplaylist 1 0 Library\nplaylist 2 1 road trip\nplaylist 2 0 favourites\n"
              "playlist 4 0 Road Trip\nrelocate two.mp3 D:\\Library\\Two.mp3\n";
  }
  // The server finds script.txt through this variable and writes its record to calls.txt in the
  // same folder.
  ASSERT_TRUE(
      SetEnvironmentVariableW(L"KESTRUNE_RECORDING_LIBRARY", folder.path().wstring().c_str()));
  const std::unique_ptr<platform::MediaLibraryAutomation> automation =
      platform::MakeComMediaLibrary();

  std::int32_t unregistered = 0;
  OnThread([&] {
    const platform::ThreadApartment apartment;
    // Before registration the program id resolves to no class.
    unregistered = automation->CreateApplication(kLibraryProgramId).result;
  });
  EXPECT_EQ(static_cast<std::uint32_t>(unregistered), 0x800401F3u);  // CO_E_CLASSSTRING

  RegisteredServer server;
  ASSERT_TRUE(server.registered());
  std::int32_t outsideApartment = 0;
  // Without a ThreadApartment on this thread, creation fails even though the server is now
  // registered.
  OnThread([&] { outsideApartment = automation->CreateApplication(kLibraryProgramId).result; });
  EXPECT_EQ(static_cast<std::uint32_t>(outsideApartment), 0x800401F0u);  // CO_E_NOTINITIALIZED

  bool entered = false;
  OnThread([&] {
    const platform::ThreadApartment apartment;
    entered = apartment.entered();
    Sync(*automation);
  });
  EXPECT_TRUE(entered);
  EXPECT_THAT(display_.CallsStartingWith("message"), IsEmpty());
  std::ifstream in(folder / "calls.txt", std::ios::binary);
  std::vector<std::string> record;
  for (std::string line; std::getline(in, line);) record.push_back(line);
  // The server made by program id records the same sequence as the in-process objects.
  EXPECT_THAT(record, ElementsAreArray(ExpectedRecord()));
  EXPECT_EQ(copied_[2], u"D:\\Library\\Two.mp3");
  SetEnvironmentVariableW(L"KESTRUNE_RECORDING_LIBRARY", nullptr);
}

}  // namespace
}  // namespace kestrune::exporting

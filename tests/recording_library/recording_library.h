#pragma once

#include <windows.h>
// After windows.h, whose types it needs.
#include <oleauto.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/com_ref.h"

namespace kestrune::test {

// How the recording library answers.
struct RecordingLibraryScript {
  struct Playlist {
    std::int32_t kind = 2;  // 1 the library's own, 2 a user playlist, others anything else
    bool smart = false;
    std::u16string name;
  };
  // What the library source's playlist collection holds at the start, in order.
  std::vector<Playlist> playlists;
  // Reads of an added file's "in progress" that answer true before it answers done.
  int busyReads = 2;
  // An added file whose path ends with `suffix` is kept at `location` instead.
  struct Relocation {
    std::u16string suffix;
    std::u16string location;
  };
  std::vector<Relocation> relocations;
  // Adding a file whose path ends with one of these fails with an exception the object
  // describes (DISP_E_EXCEPTION and its EXCEPINFO strings).
  std::vector<std::u16string> refusedSuffixes;
  // Calls (`Object.Member`) starting with one of these are announced before they are answered.
  std::vector<std::string> announcedCalls;

  // One item a line, UTF-8, words split by single spaces, the last one running to the line's
  // end:  busy N | playlist KIND SMART(0|1) NAME | relocate SUFFIX LOCATION | refuse SUFFIX |
  // announce CALL.
  // Empty lines and lines starting with # are passed over; false for any other line.
  bool Parse(std::string_view text);
};

// Receives every call the objects answer, as one line without its end.
using CallRecord = std::function<void(const std::string& line)>;
// Told of an announced call (`Object.Member`) before it is answered.
using CallAnnouncement = std::function<void(const std::string& call)>;

// The application object of a desktop media library, reached through IDispatch alone as the
// real one is by late binding: LibraryPlaylist, LibrarySource and CreatePlaylist, and behind
// them the library playlist's AddFile, operation statuses (InProgress, Tracks), track
// collections and tracks (Count, Item, Location), the source's playlist collection and its
// playlists (Kind, Smart, Name, AddFile). Every Invoke is recorded as
// `Object.Member(arguments) -> answer`, strings in double quotes, objects by label (`Playlist2`,
// `OperationStatus3`); a call of the wrong kind (a property called as a method) or with wrong
// arguments is refused and recorded too.
platform::ComRef<IDispatch> MakeRecordingApplication(RecordingLibraryScript script,
                                                     CallRecord record,
                                                     CallAnnouncement announce = {});

// The recording objects alive in this process: 0 once every reference has been released.
long LiveRecordingObjects();

}  // namespace kestrune::test

#pragma once

namespace kestrune::app::win32 {

// The wait cursor while one dispatched message is in handling for a while: device scans, list
// building and sorting run on the UI thread. The message loop calls BeforeDispatch after
// GetMessageW and AfterDispatch after DispatchMessageW. The first call starts the watchdog
// thread and installs a WH_GETMESSAGE hook on the UI thread; both last as long as the process.
// Every 25 ms the watchdog counts down from 5; the tick that reaches 0 shows the wait cursor.
// Any message the UI thread retrieves (a message box's or a dialog's nested loop) disarms it.
namespace busy_cursor {

void BeforeDispatch();
void AfterDispatch();

// The ticks of 25 ms a message may be in handling before the wait cursor shows.
inline constexpr int kTicks = 5;
inline constexpr unsigned kTickMilliseconds = 25;

}  // namespace busy_cursor

}  // namespace kestrune::app::win32

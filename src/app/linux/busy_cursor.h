#pragma once

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kestrune::app::gtk {

// The wait cursor while the UI thread is busy. GLib's main loop polls whenever it waits for
// input, in the program's own loop and in the nested loop of a dialog alike, so the time between
// two polls is time spent handling something. The watchdog counts 25 ms ticks from the end of a
// poll; at the fifth it shows the wait cursor from its own thread (the UI thread is busy and
// cannot), and the next poll gives the pointer's own cursor back. A handler that opens a dialog
// polls again at once, so it shows none.
class BusyCursorWatchdog {
 public:
  // How the cursor is changed. ShowWait runs on the watchdog's thread, so it must not need the
  // main loop (an X request on a connection of its own); Restore runs on the UI thread.
  class Cursors {
   public:
    virtual ~Cursors() = default;
    virtual void ShowWait() = 0;
    virtual void Restore() = 0;
  };

  static constexpr int kTicks = 5;
  static constexpr auto kTick = std::chrono::milliseconds(25);

  // Becomes the poll function of `context` (none: the default context) and starts its thread.
  // One watchdog at a time.
  explicit BusyCursorWatchdog(Cursors& cursors, GMainContext* context = nullptr);
  ~BusyCursorWatchdog();
  BusyCursorWatchdog(const BusyCursorWatchdog&) = delete;
  BusyCursorWatchdog& operator=(const BusyCursorWatchdog&) = delete;

 private:
  static gint Poll(GPollFD* fds, guint count, gint timeout);
  void Idle();
  void Busy();
  void Watch();

  Cursors& cursors_;
  GMainContext* context_;
  GPollFunc previousPoll_;
  std::mutex mutex_;  // makes "count down and show" and "stop and check shown" one step each
  int countdown_ = 0;
  bool shown_ = false;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kestrune::app::gtk

/*
 * Shows the wait cursor while the UI thread is busy. It replaces the context's poll function, so
 * time inside a poll counts as idle and time between polls as busy. A thread counts down ticks of
 * busy time and shows the cursor when they run out; the UI thread restores it on its next poll.
 */
#include "app/linux/busy_cursor.h"

namespace kestrune::app::gtk {

namespace {

// GLib passes a poll function no user data, so Poll reaches the watchdog through this pointer.
BusyCursorWatchdog* running = nullptr;

}  // namespace

BusyCursorWatchdog::BusyCursorWatchdog(Cursors& cursors, GMainContext* context)
    : cursors_(cursors),
      context_(context != nullptr ? context : g_main_context_default()),
      previousPoll_(g_main_context_get_poll_func(context_)) {
  running = this;
  g_main_context_set_poll_func(context_, &BusyCursorWatchdog::Poll);
  thread_ = std::thread([this] { Watch(); });
}

BusyCursorWatchdog::~BusyCursorWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
  g_main_context_set_poll_func(context_, previousPoll_);
  Idle();
  running = nullptr;
}

gint BusyCursorWatchdog::Poll(GPollFD* fds, guint count, gint timeout) {
  BusyCursorWatchdog* self = running;
  self->Idle();
  const gint result = self->previousPoll_(fds, count, timeout);
  self->Busy();
  return result;
}

void BusyCursorWatchdog::Idle() {
  bool wasShown = false;
  {
    std::lock_guard lock(mutex_);
    countdown_ = 0;
    wasShown = shown_;
    shown_ = false;
  }
  if (wasShown) cursors_.Restore();
}

void BusyCursorWatchdog::Busy() {
  std::lock_guard lock(mutex_);
  countdown_ = kTicks;
}

void BusyCursorWatchdog::Watch() {
  std::unique_lock lock(mutex_);
  // The predicate returns true once stopping_ is set; each timeout without it is one tick.
  while (!stop_.wait_for(lock, kTick, [this] { return stopping_; })) {
    if (countdown_ > 0 && --countdown_ == 0) {
      // Under the lock, so that the UI thread's next poll sees the cursor it has to restore.
      cursors_.ShowWait();
      shown_ = true;
    }
  }
}

}  // namespace kestrune::app::gtk

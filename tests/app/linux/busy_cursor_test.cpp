/*
 * Tests BusyCursorWatchdog on a GLib main context of the test's own. A handler that keeps one loop
 * iteration busy long enough gets the wait cursor, which comes back when the loop polls again.
 * Short handlers, and handlers waiting in a nested loop on the same context, get none. The
 * watchdog swaps in its own poll function while it lives, and when destroyed it restores the old
 * one along with any cursor it showed. Each test queues idle calls, runs g_main_context_iteration
 * without blocking, and reads what RecordingCursors counted.
 */
#include "app/linux/busy_cursor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kestrune::app::gtk {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class RecordingCursors final : public BusyCursorWatchdog::Cursors {
 public:
  void ShowWait() override {
    shownAt = Clock::now();
    ++shown;
  }
  void Restore() override { ++restored; }

  std::atomic<int> shown{0};
  std::atomic<int> restored{0};
  Clock::time_point shownAt;
};

// A main context of the test's own, with one call queued on it.
class BusyCursorWatchdogTest : public ::testing::Test {
 protected:
  BusyCursorWatchdogTest() : context_(g_main_context_new()) {}
  ~BusyCursorWatchdogTest() override { g_main_context_unref(context_); }

  void Queue(GSourceFunc call, void* data) {
    // An idle source runs at the next iteration. Dropping the test's reference leaves the context
    // owning it, and a callback returning G_SOURCE_REMOVE runs only once.
    GSource* source = g_idle_source_new();
    g_source_set_callback(source, call, data, nullptr);
    g_source_attach(source, context_);
    g_source_unref(source);
  }

  GMainContext* context_;
  RecordingCursors cursors_;
};

struct Blocking {
  milliseconds length;
  Clock::time_point begun;
};

gboolean Block(gpointer data) {
  auto& blocking = *static_cast<Blocking*>(data);
  // The start is recorded so the test can measure how far into the handler the wait cursor came.
  blocking.begun = Clock::now();
  std::this_thread::sleep_for(blocking.length);
  return G_SOURCE_REMOVE;
}

TEST_F(BusyCursorWatchdogTest, LongHandlerShowsWaitCursorAfterTheFifthTickUntilTheLoopWaitsAgain) {
  BusyCursorWatchdog watchdog(cursors_, context_);
  Blocking blocking{milliseconds(300), {}};
  Queue(&Block, &blocking);
  // This iteration runs the 300 ms handler, and the cursor must appear at least 100 ms after it
  // began.
  g_main_context_iteration(context_, FALSE);
  EXPECT_EQ(cursors_.shown, 1);
  EXPECT_GE(cursors_.shownAt - blocking.begun, milliseconds(100));
  EXPECT_EQ(cursors_.restored, 0) << "the pointer's cursor came back while the handler ran";
  // The next iteration polls again, which restores the cursor; the third must not restore it a
  // second time.
  g_main_context_iteration(context_, FALSE);
  EXPECT_EQ(cursors_.restored, 1);
  g_main_context_iteration(context_, FALSE);
  EXPECT_EQ(cursors_.restored, 1) << "restored again without having been shown";
}

TEST_F(BusyCursorWatchdogTest, HandlersShorterThanFiveTicksShowNone) {
  BusyCursorWatchdog watchdog(cursors_, context_);
  Blocking blocking{milliseconds(60), {}};
  // Four 60 ms handlers in separate iterations add up to 240 ms yet show nothing, so busy time
  // restarts at each poll.
  for (int i = 0; i < 4; ++i) {
    Queue(&Block, &blocking);
    g_main_context_iteration(context_, FALSE);
  }
  EXPECT_EQ(cursors_.shown, 0);
  EXPECT_EQ(cursors_.restored, 0);
}

gboolean RunNestedLoop(gpointer data) {
  // A dialog's loop: it waits for input on the same context for as long as the dialog is open.
  GMainContext* context = static_cast<GMainContext*>(data);
  // The nested loop polls the same context, and so goes through the watchdog's poll function.
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  // Quits the nested loop after 300 ms, the time the test checks the outer iteration lasted.
  GSource* timeout = g_timeout_source_new(300);
  g_source_set_callback(
      timeout,
      +[](gpointer nested) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(nested));
        return G_SOURCE_REMOVE;
      },
      loop, nullptr);
  g_source_attach(timeout, context);
  g_source_unref(timeout);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return G_SOURCE_REMOVE;
}

TEST_F(BusyCursorWatchdogTest, HandlerWaitingInANestedLoopShowsNone) {
  BusyCursorWatchdog watchdog(cursors_, context_);
  Queue(&RunNestedLoop, context_);
  const auto begun = Clock::now();
  g_main_context_iteration(context_, FALSE);
  // An assertion, because a zero shown count proves nothing if the nested loop did not wait.
  ASSERT_GE(Clock::now() - begun, milliseconds(300));
  EXPECT_EQ(cursors_.shown, 0);
}

TEST_F(BusyCursorWatchdogTest, GoingAwayGivesThePollBackAndTheCursorIfShown) {
  GPollFunc before = g_main_context_get_poll_func(context_);
  {
    BusyCursorWatchdog watchdog(cursors_, context_);
    // The watchdog installs its own poll function while it lives.
    EXPECT_NE(g_main_context_get_poll_func(context_), before);
    Blocking blocking{milliseconds(200), {}};
    Queue(&Block, &blocking);
    g_main_context_iteration(context_, FALSE);
    ASSERT_EQ(cursors_.shown, 1);
  }
  // Destroyed before any further iteration, the watchdog restores the cursor it had shown, as well
  // as the old poll function.
  EXPECT_EQ(cursors_.restored, 1);
  EXPECT_EQ(g_main_context_get_poll_func(context_), before);
}

}  // namespace
}  // namespace kestrune::app::gtk

// The wait cursor around the message loop, watched from a second thread with GetCursorInfo while
// the UI thread handles a message that blocks, returns soon, or opens a message box.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "app/win32/busy_cursor.h"

namespace kestrune::app::win32 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr UINT kBlock = WM_APP + 1;       // wParam: milliseconds to block for
constexpr UINT kMessageBox = WM_APP + 2;  // a message box with a nested loop
constexpr UINT kStop = WM_APP + 3;
constexpr wchar_t kBoxTitle[] = L"Busy cursor test box";

std::atomic<Clock::rep> handlerStarted{0};
std::atomic<Clock::rep> handlerEnded{0};

Clock::rep Now() { return Clock::now().time_since_epoch().count(); }
double MillisecondsBetween(Clock::rep from, Clock::rep to) {
  return std::chrono::duration<double, std::milli>(Clock::duration(to - from)).count();
}

LRESULT CALLBACK TestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kBlock:
      handlerStarted = Now();
      Sleep(static_cast<DWORD>(wParam));
      handlerEnded = Now();
      return 0;
    case kMessageBox:
      handlerStarted = Now();
      MessageBoxW(window, L"A nested loop", kBoxTitle, MB_OK | MB_ICONINFORMATION);
      handlerEnded = Now();
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// What the observer saw: when the wait cursor first showed, and whether the arrow was back
// shortly after the handler ended.
struct Observation {
  std::optional<Clock::rep> waitShown;
  std::optional<Clock::rep> arrowBack;
  std::optional<Clock::rep> boxShown;  // when the test's message box was first seen visible
};

class BusyCursorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TestProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // The arrow is the window's own cursor: what comes back once the wait is over.
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"KestruneBusyCursorTest";
    RegisterClassExW(&windowClass);
  }

  void SetUp() override {
    window_ = CreateWindowExW(0, L"KestruneBusyCursorTest", L"Busy cursor test", WS_POPUP, 100, 100,
                              300, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetCursorPos(250, 250);
    RunLoop(milliseconds(300));
    arrow_ = LoadCursorW(nullptr, IDC_ARROW);
    wait_ = LoadCursorW(nullptr, IDC_WAIT);
    CURSORINFO info{sizeof info, 0, nullptr, {}};
    ASSERT_TRUE(GetCursorInfo(&info));
    ASSERT_EQ(info.hCursor, arrow_) << "the window's arrow shows before the test";
  }

  void TearDown() override { DestroyWindow(window_); }

  // The program's loop, with the watchdog around each dispatch, for a while or until kStop.
  void RunLoop(Clock::duration longest) {
    const UINT_PTR timer = SetTimer(
        nullptr, 0, static_cast<UINT>(std::chrono::duration_cast<milliseconds>(longest).count()),
        nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (message.message == kStop || (message.message == WM_TIMER && message.wParam == timer))
        break;
      busy_cursor::BeforeDispatch();
      TranslateMessage(&message);
      DispatchMessageW(&message);
      busy_cursor::AfterDispatch();
    }
    KillTimer(nullptr, timer);
  }

  // Posts `message` and watches the cursor from another thread until the handler has ended and
  // `after` more has passed; `during` runs on that thread once the handler has started.
  Observation Watch(UINT message, WPARAM wParam, milliseconds after,
                    void (*during)(HWND) = nullptr) {
    Observation seen;
    handlerStarted = 0;
    handlerEnded = 0;
    const DWORD uiThread = GetCurrentThreadId();
    std::thread observer([&] {
      PostMessageW(window_, message, wParam, 0);
      bool poked = false;
      for (;;) {
        CURSORINFO info{sizeof info, 0, nullptr, {}};
        GetCursorInfo(&info);
        const Clock::rep now = Now();
        if (info.hCursor == wait_ && !seen.waitShown) seen.waitShown = now;
        const Clock::rep ended = handlerEnded;
        if (ended != 0 && info.hCursor == arrow_ && !seen.arrowBack) seen.arrowBack = now;
        if (!seen.boxShown && handlerStarted != 0 && ended == 0) {
          HWND box = FindWindowW(L"#32770", kBoxTitle);
          if (box != nullptr && IsWindowVisible(box)) seen.boxShown = now;
        }
        if (during != nullptr && !poked && handlerStarted != 0 &&
            MillisecondsBetween(handlerStarted, now) > 300) {
          during(window_);
          poked = true;
        }
        if (ended != 0 && MillisecondsBetween(ended, now) > static_cast<double>(after.count()))
          break;
        Sleep(1);
      }
      PostThreadMessageW(uiThread, kStop, 0, 0);
    });
    RunLoop(std::chrono::seconds(10));
    observer.join();
    return seen;
  }

  HWND window_ = nullptr;
  HCURSOR arrow_ = nullptr;
  HCURSOR wait_ = nullptr;
};

TEST_F(BusyCursorTest, ShowsTheWaitCursorAfterFiveTicksAndTheArrowOnceTheHandlerReturns) {
  const Observation seen = Watch(kBlock, 300, milliseconds(100));
  ASSERT_TRUE(seen.waitShown.has_value()) << "no wait cursor during a 300 ms handler";
  const double shownAfter = MillisecondsBetween(handlerStarted, *seen.waitShown);
  // Five ticks of 25 ms from the arming before dispatch: 100 to 125 ms, plus what Sleep(25)
  // oversleeps over five ticks and the observer's own 1 ms steps.
  EXPECT_GE(shownAfter, 100.0 - 2.0);
  EXPECT_LE(shownAfter, 125.0 + 8.0);
  ASSERT_TRUE(seen.arrowBack.has_value()) << "the arrow did not come back";
  EXPECT_GE(*seen.arrowBack, handlerEnded.load());
  EXPECT_LE(MillisecondsBetween(handlerEnded, *seen.arrowBack), 50.0);
  std::printf("wait cursor after %.1f ms; arrow back %.1f ms after the handler\n", shownAfter,
              MillisecondsBetween(handlerEnded, *seen.arrowBack));
}

TEST_F(BusyCursorTest, AHandlerOfFiftyMillisecondsShowsNoWaitCursor) {
  const Observation seen = Watch(kBlock, 50, milliseconds(150));
  EXPECT_FALSE(seen.waitShown.has_value());
  EXPECT_GE(MillisecondsBetween(handlerStarted, handlerEnded), 50.0);
}

TEST_F(BusyCursorTest, AMessageBoxShowsNoWaitCursorWhileItIsOpen) {
  // The box's loop disarms the watchdog with its first message; a box that took the whole 100 ms
  // to appear (a machine busy with other work) says nothing either way, and is tried again.
  for (int attempt = 1; attempt <= 5; ++attempt) {
    const Observation seen = Watch(kMessageBox, 0, milliseconds(150), [](HWND) {
      // The box has been open for 300 ms: answer it.
      if (HWND box = FindWindowW(L"#32770", kBoxTitle)) PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(seen.boxShown.has_value()) << "the box was not shown";
    EXPECT_GT(MillisecondsBetween(handlerStarted, handlerEnded), 300.0);
    const double appeared = MillisecondsBetween(handlerStarted, *seen.boxShown);
    if (appeared < 80.0) {
      EXPECT_FALSE(seen.waitShown.has_value())
          << "the wait cursor showed " << MillisecondsBetween(handlerStarted, *seen.waitShown)
          << " ms into a box that appeared after " << appeared << " ms";
      return;
    }
    std::printf("the box took %.1f ms to appear; again\n", appeared);
  }
  GTEST_SKIP() << "the message box never appeared within 80 ms";
}

}  // namespace
}  // namespace kestrune::app::win32

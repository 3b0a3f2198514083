#include "app/win32/busy_cursor.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace kestrune::app::win32::busy_cursor {

namespace {

// The watchdog thread's stack: it only sleeps, counts and sets a cursor.
constexpr SIZE_T kWatchdogStack = 1000;

// Shared by the UI thread, its hook and the watchdog without a lock: a lost update only delays
// or drops one wait cursor. Relaxed atomics keep each access whole.
DWORD uiThread = 0;
HHOOK hook = nullptr;
std::atomic<std::int32_t> countdown{0};
std::atomic<HCURSOR> savedCursor{nullptr};

DWORD WINAPI Watchdog(LPVOID) {
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  // With the UI thread's input attached, SetCursor here changes the cursor the UI thread shows.
  AttachThreadInput(GetCurrentThreadId(), uiThread, TRUE);
  for (;;) {
    Sleep(kTickMilliseconds);
    const std::int32_t left = countdown.load(std::memory_order_relaxed);
    if (left >= 1) {
      countdown.store(left - 1, std::memory_order_relaxed);
      if (left == 1) savedCursor.store(SetCursor(wait), std::memory_order_relaxed);
    }
  }
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  countdown.store(0, std::memory_order_relaxed);
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

void BeforeDispatch() {
  if (uiThread == 0) {
    uiThread = GetCurrentThreadId();
    if (HANDLE thread = CreateThread(nullptr, kWatchdogStack, Watchdog, nullptr, 0, nullptr))
      CloseHandle(thread);
    hook = SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, uiThread);
  }
  countdown.store(kTicks, std::memory_order_relaxed);
  savedCursor.store(nullptr, std::memory_order_relaxed);
}

void AfterDispatch() {
  countdown.store(0, std::memory_order_relaxed);
  if (savedCursor.load(std::memory_order_relaxed) != nullptr) {
    // Setting the pointer where it is makes the window under it set its own cursor again.
    POINT point;
    if (GetCursorPos(&point)) SetCursorPos(point.x, point.y);
  }
}

}  // namespace kestrune::app::win32::busy_cursor

// The engine's host in a real Win32 window: the window's messages become the engine's input
// (hit test, clicks, typed text, the cursor the element asks for), the engine's wake-ups from
// another thread arrive through the window's queue, and WM_PAINT paints the page.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/win32/win32_window_host.h"
#include "html/api/htmlayout.h"

namespace kestrune::app::win32 {
namespace {

namespace ev = html::events;

// Fixed pixel boxes the tests aim at: (50,25) is inside the button, which asks for the pointer
// cursor; (240,25) is inside the red plain div; (100,112) is inside the text input; and (300,200)
// falls on the body.
constexpr char kPage[] = R"(<html><body style="margin:0">
<button id="go" style="position:absolute; left:10px; top:10px; width:80px; height:30px;
  cursor:pointer">Go</button>
<div id="plain" style="position:absolute; left:200px; top:10px; width:80px; height:30px;
  background-color:#ff0000"></div>
<input type="text" id="text" style="position:absolute; left:10px; top:100px; width:200px;
  height:24px">
</body></html>)";

// Each message goes to the engine first, and only what it leaves unhandled reaches DefWindowProcW.
LRESULT CALLBACK TestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL handled = FALSE;
  const LRESULT result = HTMLayoutProcND(window, message, wParam, lParam, &handled);
  if (handled) return result;
  return DefWindowProcW(window, message, wParam, lParam);
}

std::atomic<int> clicks{0};

// Counts only behaviour events whose command is a button click; any other group or command leaves
// the count alone.
bool CountClicks(void*, html::HELEMENT, unsigned group, void* params) {
  if (group == ev::kHandleBehaviorEvent &&
      static_cast<ev::BehaviorEventParams*>(params)->cmd == ev::kButtonClick)
    ++clicks;
  return false;
}

class WindowHostTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // CS_DBLCLKS lets the window receive double-click messages from the mouse.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = TestProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // White: what would show if the page were not painted over the erased background.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"KestruneWindowHostTest";
    RegisterClassExW(&windowClass);
  }

  void SetUp() override {
    window_ = CreateWindowExW(0, L"KestruneWindowHostTest", L"Host test", WS_POPUP, 40, 40, 400,
                              300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    // The host is built around the window, then the engine is created on the host and loads the
    // page, and only then is the host attached to it. TearDown undoes this in reverse.
    host_ = std::make_unique<Win32WindowHost>(window_);
    engine_ = html::HTMLayoutCreateWindow(*host_);
    ASSERT_EQ(html::HTMLayoutLoadHtml(engine_, reinterpret_cast<const unsigned char*>(kPage),
                                      sizeof kPage - 1),
              html::DomResult::kOk);
    host_->Attach(engine_);
    html::HTMLayoutWindowAttachEventHandler(engine_, &CountClicks, nullptr,
                                            ev::kHandleBehaviorEvent);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    // The messages the show and update produced are handled first, then the count is reset so that
    // only each test's own clicks count.
    Pump();
    clicks = 0;
  }

  void TearDown() override {
    host_->Attach(nullptr);
    html::HTMLayoutDestroyWindow(engine_);
    host_.reset();
    DestroyWindow(window_);
  }

  // Handles only the messages already queued and returns without waiting for more.
  static void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // WM_NCHITTEST takes screen coordinates. The frameless popup sits at 40,40, so client (50,25)
  // becomes (90,65).
  LPARAM Screen(int x, int y) const {
    POINT point{x, y};
    ClientToScreen(window_, &point);
    return MAKELPARAM(point.x, point.y);
  }

  // Sent rather than posted, so each message is handled before the next. The move first puts the
  // pointer over the point, as a user's would.
  void Click(int x, int y) {
    SendMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Pump();
  }

  // found stays nullptr when no element has the id.
  html::HELEMENT ById(const char16_t* id) const {
    html::HELEMENT root = nullptr;
    html::HTMLayoutGetRootElement(engine_, &root);
    html::HELEMENT found = nullptr;
    html::HTMLayoutVisitElements(
        root, nullptr, "id", id,
        [](html::HELEMENT element, void* into) {
          *static_cast<html::HELEMENT*>(into) = element;
          return true;
        },
        &found, 0);
    return found;
  }

  HWND window_ = nullptr;
  std::unique_ptr<Win32WindowHost> host_;
  html::HLWINDOW engine_ = nullptr;
};

TEST_F(WindowHostTest, TheHitTestIsTakenOverAControlAndLeftToTheWindowElsewhere) {
  BOOL handled = FALSE;
  // Over the button the engine claims the hit test and answers HTCLIENT. Later checks preset
  // handled to TRUE, so only the engine clearing it passes.
  EXPECT_EQ(HTMLayoutProcND(window_, WM_NCHITTEST, 0, Screen(50, 25), &handled), HTCLIENT);
  EXPECT_TRUE(handled) << "over the button";
  handled = TRUE;
  HTMLayoutProcND(window_, WM_NCHITTEST, 0, Screen(240, 25), &handled);
  EXPECT_FALSE(handled) << "over a plain element";
  handled = TRUE;
  HTMLayoutProcND(window_, WM_NCHITTEST, 0, Screen(300, 200), &handled);
  EXPECT_FALSE(handled) << "over the body";
}

TEST_F(WindowHostTest, APressAndReleaseOnTheButtonClickIt) {
  Click(50, 25);
  EXPECT_EQ(clicks, 1);
  Click(240, 25);
  EXPECT_EQ(clicks, 1) << "a click beside it";
}

TEST_F(WindowHostTest, CharactersTypedGoToTheFocusedInput) {
  Click(100, 112);
  // Each UTF-16 unit goes in its own WM_CHAR with a repeat count of 1; é is a single unit.
  for (const wchar_t unit : std::wstring(L"Hé!")) SendMessageW(window_, WM_CHAR, unit, 1);
  Pump();
  html::ControlValue value;
  ASSERT_EQ(html::HTMLayoutControlGetValue(ById(u"text"), &value), html::DomResult::kOk);
  EXPECT_EQ(value.string, u"Hé!");
}

TEST_F(WindowHostTest, TheFocusedInputShowsItsFocusOnlyWhileTheWindowHasTheKeyboard) {
  Click(100, 112);
  const auto focused = [this] {
    unsigned state = 0;
    html::HTMLayoutGetElementState(ById(u"text"), &state);
    return (state & html::dom::kStateFocus) != 0;
  };
  ASSERT_TRUE(focused());
  // Sent directly, with no real change of keyboard focus, so only the engine's reaction to the
  // message is tested.
  SendMessageW(window_, WM_KILLFOCUS, 0, 0);
  Pump();
  EXPECT_FALSE(focused()) << "another window has the keyboard";
  SendMessageW(window_, WM_SETFOCUS, 0, 0);
  Pump();
  EXPECT_TRUE(focused()) << "the window has it back";
}

TEST_F(WindowHostTest, TheCursorIsTheOneTheElementUnderThePointerAsksFor) {
  SendMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(50, 25));
  // A nonzero result means the window set the cursor itself; the button's cursor:pointer shows as
  // the hand.
  EXPECT_NE(SendMessageW(window_, WM_SETCURSOR, reinterpret_cast<WPARAM>(window_),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            0);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  SendMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
  SendMessageW(window_, WM_SETCURSOR, reinterpret_cast<WPARAM>(window_),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(WindowHostTest, ACallFromAnotherThreadRunsOnTheWindowsThread) {
  const DWORD uiThread = GetCurrentThreadId();
  std::atomic<DWORD> ranOn{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    html::HTMLayoutRunOnUiThread(engine_, [&] { ranOn = GetCurrentThreadId(); });
    done = true;
  });
  // The UI thread waits up to 10 seconds, waking on any queued message or every 10 ms to pump.
  // This lets a wake-up posted to the window be dispatched while the worker is still inside the
  // call.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  worker.join();
  EXPECT_EQ(ranOn, uiThread);
}

TEST_F(WindowHostTest, APaintShowsThePageAndNotTheErasedBackground) {
  // The whole window is erased with the white class brush and painted at once, so red at the div
  // can only come from the page.
  InvalidateRect(window_, nullptr, TRUE);
  UpdateWindow(window_);
  HDC screen = GetDC(window_);
  const COLORREF plain = GetPixel(screen, 240, 25);
  const COLORREF beside = GetPixel(screen, 300, 200);
  ReleaseDC(window_, screen);
  EXPECT_EQ(plain, RGB(255, 0, 0));
  EXPECT_NE(beside, RGB(255, 0, 0));
}

}  // namespace
}  // namespace kestrune::app::win32

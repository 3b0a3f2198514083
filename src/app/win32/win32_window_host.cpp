/*
 * Connects an HTML engine window to a Win32 window: it turns window messages into the engine's
 * mouse, key and focus input, paints invalid areas through a GDI canvas, and answers the engine's
 * requests for repaints, cursors, capture, clipboard and wake-ups. The constructor stores the host
 * as a window property, and HTMLayoutProcND finds it there for each message before passing it to
 * Handle. Until Attach gives it an engine, Handle leaves every message to the window procedure.
 * Wake-ups and engine timers share one path: a posted kWakeMessage or the one-shot kTimerId timer
 * both end in RunPending, which re-arms the timer for the engine's next due work.
 */
#include "app/win32/win32_window_host.h"

#include <windowsx.h>

#include <cstring>

#include "app/win32/win32_input.h"

namespace kestrune::app::win32 {

namespace ev = html::events;

namespace {

// The property name under which the window keeps its host; Of and the destructor must use the same
// name.
constexpr wchar_t kHostProperty[] = L"Kestrune.EngineHost";
// HTMLayoutControlGetType's answer for an element that is neither a control nor handled.
constexpr unsigned kNoControl = 0;
// One notch of the wheel in the units of WM_MOUSEWHEEL deltas.
constexpr int kWheelNotch = WHEEL_DELTA;

}  // namespace

Win32WindowHost::Win32WindowHost(HWND window)
    : window_(window), cursor_(LoadCursorW(nullptr, IDC_ARROW)) {
  // Stores the host on the window so that Of can find it from the HWND alone.
  SetPropW(window_, kHostProperty, this);
}

Win32WindowHost::~Win32WindowHost() {
  // The window may already be destroyed, and a destroyed window has no timer or property left to
  // remove.
  if (IsWindow(window_)) {
    KillTimer(window_, kTimerId);
    RemovePropW(window_, kHostProperty);
  }
}

Win32WindowHost* Win32WindowHost::Of(HWND window) {
  return static_cast<Win32WindowHost*>(GetPropW(window, kHostProperty));
}

void Win32WindowHost::Attach(html::HLWINDOW engine) {
  engine_ = engine;
  // Asks for a wake-up at once so that work the engine queued before it was attached gets run.
  if (engine_ != nullptr) RequestWakeUp();
}

LRESULT Win32WindowHost::Handle(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = false;
  // Without an engine, every message falls through to the window procedure with handled false.
  if (engine_ == nullptr) return 0;
  switch (message) {
    case WM_PAINT:
      Paint();
      handled = true;
      return 0;
    case WM_ERASEBKGND:
      // The page covers the whole client area; erasing first would only flicker.
      handled = true;
      return 1;
    // The page claims a point only where a control or handled element lies under it; elsewhere
    // handled stays false, so the window's own hit test still decides, for example to drag the
    // window.
    case WM_NCHITTEST: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(window_, &point);
      RECT client;
      GetClientRect(window_, &client);
      if (PtInRect(&client, point) && TakesPoint(point)) {
        handled = true;
        return HTCLIENT;
      }
      return 0;
    }
    case WM_SETCURSOR:
      // Only this window's client area gets the engine's cursor; child windows and the frame keep
      // the default handling.
      if (reinterpret_cast<HWND>(wParam) == window_ && LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(cursor_);
        handled = true;
        return TRUE;
      }
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      // Marked handled whatever the engine answers, so the window procedure never sees these mouse
      // messages.
      Mouse(message, wParam, lParam);
      handled = true;
      return 0;
    case WM_MOUSELEAVE: {
      // Windows ends tracking with this message, so the next move must ask for it again.
      tracking_ = false;
      POINT point;
      GetCursorPos(&point);
      ScreenToClient(window_, &point);
      ev::MouseInput input;
      input.cmd = ev::kMouseLeave;
      input.pos = {point.x, point.y};
      input.keys = KeyStates();
      html::HTMLayoutMouseInput(engine_, input);
      handled = true;
      return 0;
    }
    case WM_MOUSEWHEEL:
      // Wheel's coordinates are screen ones, unlike other mouse messages, so it converts them
      // itself.
      handled = Wheel(wParam, lParam);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      handled = Key(ev::kKeyDown, static_cast<unsigned>(wParam));
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      handled = Key(ev::kKeyUp, static_cast<unsigned>(wParam));
      return 0;
    case WM_CHAR:
      handled = Key(ev::kKeyChar, static_cast<unsigned>(wParam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focused element shows its focus only while the window has the keyboard's.
      html::HTMLayoutFocusInput(engine_, message == WM_SETFOCUS);
      return 0;
    case WM_SIZE:
      // A minimized window reports a 0 by 0 client area, which would collapse the layout.
      if (wParam != SIZE_MINIMIZED)
        html::HTMLayoutSetViewSize(engine_, {LOWORD(lParam), HIWORD(lParam)});
      return 0;
    case WM_TIMER:
      if (wParam != kTimerId) return 0;
      // Killed first so the timer fires once; RunPending sets it again when the engine has more
      // work due.
      KillTimer(window_, kTimerId);
      RunPending();
      handled = true;
      return 0;
    case kWakeMessage:
      RunPending();
      handled = true;
      return 0;
    default:
      return 0;
  }
}

void Win32WindowHost::Paint() {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(window_, &paint);
  // BeginPaint and EndPaint stay paired even when there is nothing to draw, since EndPaint
  // validates the area.
  if (target != nullptr && !IsRectEmpty(&paint.rcPaint)) {
    const html::Rect area{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                          paint.rcPaint.bottom};
    canvas_.BeginPaint(target, area);
    html::HTMLayoutPaint(engine_, canvas_, area);
    canvas_.EndPaint();
  }
  EndPaint(window_, &paint);
}

bool Win32WindowHost::TakesPoint(POINT client) const {
  html::HELEMENT element = nullptr;
  // A point with no element under it is never taken.
  if (html::HTMLayoutFindElement(engine_, {client.x, client.y}, &element) != html::DomResult::kOk)
    return false;
  html::HELEMENT root = nullptr;
  html::HTMLayoutGetRootElement(engine_, &root);
  // The root itself is not tested, so a handler on the root alone does not make the whole page
  // claim points; a failed parent lookup also ends the walk.
  while (element != nullptr && element != root) {
    unsigned type = kNoControl;
    if (html::HTMLayoutControlGetType(element, &type) == html::DomResult::kOk && type != kNoControl)
      return true;
    html::HELEMENT parent = nullptr;
    if (html::HTMLayoutGetParentElement(element, &parent) != html::DomResult::kOk) break;
    element = parent;
  }
  return false;
}

bool Win32WindowHost::Mouse(UINT message, WPARAM wParam, LPARAM lParam) {
  const unsigned cmd = MouseCommand(message);
  // tracking_ keeps TrackMouseEvent to one call per visit of the pointer.
  if (cmd == ev::kMouseMove && !tracking_) {
    // Ask for WM_MOUSELEAVE once the pointer goes.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
    tracking_ = TrackMouseEvent(&track) != FALSE;
  }
  // A press gives the window the keyboard focus, so that key messages reach the engine afterwards.
  if (cmd == ev::kMouseDown && GetFocus() != window_) SetFocus(window_);
  ev::MouseInput input;
  input.cmd = cmd;
  input.pos = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // A press or release names its own button; a move, every button held.
  input.buttons = cmd == ev::kMouseMove ? ButtonStates(wParam) : ButtonOf(message);
  input.keys = KeyStates();
  return html::HTMLayoutMouseInput(engine_, input);
}

bool Win32WindowHost::Wheel(WPARAM wParam, LPARAM lParam) {
  // Fine-grained wheels send parts of a notch; the rest waits for the next message.
  wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
  // Integer division truncates toward zero: deltas of 40, 40 and 40 add up to 120, give one notch
  // and leave 0; a rest of 80 followed by -120 leaves -40, and no notch, until more turns the same
  // way.
  const int notches = wheelRest_ / kWheelNotch;
  wheelRest_ -= notches * kWheelNotch;
  // A part notch is still reported as handled, so the default procedure does not scroll on its
  // own.
  if (notches == 0) return true;
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(window_, &point);
  ev::MouseInput input;
  input.cmd = ev::kMouseWheel;
  input.pos = {point.x, point.y};
  input.buttons = ButtonStates(GET_KEYSTATE_WPARAM(wParam));
  input.keys = KeyStates();
  input.wheelDelta = notches;
  html::HTMLayoutMouseInput(engine_, input);
  return true;
}

bool Win32WindowHost::Key(unsigned cmd, unsigned code) {
  ev::KeyInput input;
  input.cmd = cmd;
  input.keyCode = code;
  input.keys = KeyStates();
  return html::HTMLayoutKeyInput(engine_, input);
}

// A null area means the whole client area; an empty area asks for nothing; the background is not
// marked for erasing.
void Win32WindowHost::Invalidate(const html::Rect* area) {
  if (area == nullptr) {
    InvalidateRect(window_, nullptr, FALSE);
  } else if (area->width() > 0 && area->height() > 0) {
    const RECT rect{area->left, area->top, area->right, area->bottom};
    InvalidateRect(window_, &rect, FALSE);
  }
}

bool Win32WindowHost::UpdateNow() {
  // Paints what is invalid before returning; nothing while the window is not shown yet.
  UpdateWindow(window_);
  // Always true: UpdateWindow's own result is not passed on.
  return true;
}

html::Size Win32WindowHost::ClientSize() const {
  // Zeroed so that a failed GetClientRect gives a size of 0 by 0.
  RECT client{};
  GetClientRect(window_, &client);
  return {client.right - client.left, client.bottom - client.top};
}

void Win32WindowHost::SetMouseCapture(bool captured) {
  if (captured)
    SetCapture(window_);
  else if (GetCapture() == window_)
    ReleaseCapture();
}

void Win32WindowHost::RequestWakeUp() {
  // The flag folds many requests into one posted message until RunPending clears it; a failed post
  // clears it so that the next request tries again.
  if (wakePending_.exchange(true)) return;
  if (!PostMessageW(window_, kWakeMessage, 0, 0)) wakePending_ = false;
}

void Win32WindowHost::RunPending() {
  // Cleared before running, so a wake-up requested while the engine runs posts a new message.
  wakePending_ = false;
  if (engine_ == nullptr) return;
  const int next = html::HTMLayoutRunPending(engine_);
  // A negative answer means nothing is due; otherwise it is a wait in milliseconds, raised to
  // USER_TIMER_MINIMUM, so an answer of 0 waits 10 ms.
  if (next >= 0)
    SetTimer(window_, kTimerId,
             static_cast<UINT>(next < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : next), nullptr);
  else
    KillTimer(window_, kTimerId);
}

void Win32WindowHost::SetCursor(unsigned cursorType) {
  cursor_ = CursorFor(cursorType);
  // At once when the pointer is over the page; otherwise with the next WM_SETCURSOR. The engine
  // asks from inside its input handling: no hit test is sent back to it from here.
  POINT point;
  RECT client;
  // Each step must succeed: the pointer is on screen, over this window and not over a child or
  // another window, and inside the client area.
  if (GetCursorPos(&point) && WindowFromPoint(point) == window_ &&
      ScreenToClient(window_, &point) && GetClientRect(window_, &client) &&
      PtInRect(&client, point))
    ::SetCursor(cursor_);
}

std::u16string Win32WindowHost::ClipboardText() {
  std::u16string text;
  if (!OpenClipboard(window_)) return text;
  // An empty string comes back when the clipboard cannot be opened or holds no Unicode text.
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
      // Copies up to the terminating null the clipboard text carries.
      text = units;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void Win32WindowHost::SetClipboardText(const std::u16string& text) {
  if (!OpenClipboard(window_)) return;
  // Emptying makes this window the clipboard's owner, as SetClipboardData requires.
  EmptyClipboard();
  // Includes the terminating null: "abc" takes 4 units, 8 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* into = GlobalLock(data)) {
      std::memcpy(into, text.c_str(), bytes);
      GlobalUnlock(data);
      // On success the system owns the memory; only a refused handle is freed here.
      if (SetClipboardData(CF_UNICODETEXT, data) == nullptr) GlobalFree(data);
    } else {
      GlobalFree(data);
    }
  }
  CloseClipboard();
}

std::intptr_t Win32WindowHost::SendHostMessage(unsigned message, std::uintptr_t wParam,
                                               const void* record, std::size_t recordSize) {
  (void)recordSize;
  // Only the record's address travels in lParam; its size is not passed on, so the receiver must
  // know the record's layout from the message.
  return SendMessageW(window_, message, wParam, reinterpret_cast<LPARAM>(record));
}

std::uint32_t Win32WindowHost::NativeHandle() const {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window_));
}

std::uint32_t Win32WindowHost::DialogControlId() const {
  return static_cast<std::uint32_t>(GetDlgCtrlID(window_));
}

LRESULT HTMLayoutProcND(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  bool taken = false;
  LRESULT result = 0;
  if (Win32WindowHost* host = Win32WindowHost::Of(window))
    result = host->Handle(message, wParam, lParam, taken);
  // handled may be null; a window with no host reports FALSE with a result of 0.
  if (handled != nullptr) *handled = taken ? TRUE : FALSE;
  return result;
}

}  // namespace kestrune::app::win32

/*
 * Translates Win32 input into the engine's terms: flag masks for the modifier keys and held
 * buttons, the button and command a mouse message stands for, and the system cursor for an engine
 * cursor type.
 */
#include "app/win32/win32_input.h"

#include "html/api/htmlayout.h"

namespace kestrune::app::win32 {

namespace ev = html::events;

unsigned KeyStates() {
  unsigned keys = 0;
  // A negative GetKeyState value has the high bit set, meaning held down as of the message being
  // handled; VK_CONTROL and VK_SHIFT cover both sides, and VK_MENU is Alt.
  if (GetKeyState(VK_CONTROL) < 0) keys |= ev::kControlKeyPressed;
  if (GetKeyState(VK_SHIFT) < 0) keys |= ev::kShiftKeyPressed;
  if (GetKeyState(VK_MENU) < 0) keys |= ev::kAltKeyPressed;
  return keys;
}

unsigned ButtonStates(WPARAM wParam) {
  unsigned buttons = 0;
  // Other wParam bits are dropped: MK_LBUTTON | MK_SHIFT gives only kMainMouseButton, and X
  // buttons give nothing.
  if (wParam & MK_LBUTTON) buttons |= ev::kMainMouseButton;
  if (wParam & MK_RBUTTON) buttons |= ev::kPropMouseButton;
  if (wParam & MK_MBUTTON) buttons |= ev::kMiddleMouseButton;
  return buttons;
}

unsigned ButtonOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return ev::kMainMouseButton;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return ev::kPropMouseButton;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return ev::kMiddleMouseButton;
    default:
      // Moves and X-button messages also land here.
      return 0;
  }
}

unsigned MouseCommand(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
      return ev::kMouseMove;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return ev::kMouseDown;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      return ev::kMouseUp;
    // With CS_DBLCLKS on the class, the second press of a double click arrives as a DBLCLK message
    // in place of a DOWN.
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      return ev::kMouseDClick;
    default:
      return 0;
  }
}

HCURSOR CursorFor(unsigned cursorType) {
  const wchar_t* id = IDC_ARROW;
  switch (cursorType) {
    case ev::kCursorIBeam:
      id = IDC_IBEAM;
      break;
    case ev::kCursorWait:
      id = IDC_WAIT;
      break;
    case ev::kCursorCross:
      id = IDC_CROSS;
      break;
    case ev::kCursorUpArrow:
      id = IDC_UPARROW;
      break;
    case ev::kCursorSizeNwse:
      id = IDC_SIZENWSE;
      break;
    case ev::kCursorSizeNesw:
      id = IDC_SIZENESW;
      break;
    case ev::kCursorSizeWe:
      id = IDC_SIZEWE;
      break;
    case ev::kCursorSizeNs:
      id = IDC_SIZENS;
      break;
    case ev::kCursorSizeAll:
      id = IDC_SIZEALL;
      break;
    case ev::kCursorNo:
      id = IDC_NO;
      break;
    case ev::kCursorAppStarting:
      id = IDC_APPSTARTING;
      break;
    case ev::kCursorHelp:
      id = IDC_HELP;
      break;
    case ev::kCursorHand:
      id = IDC_HAND;
      break;
    // Unlisted types keep IDC_ARROW.
    default:
      break;
  }
  // A null instance loads a shared system cursor, which is not to be destroyed.
  return LoadCursorW(nullptr, id);
}

}  // namespace kestrune::app::win32

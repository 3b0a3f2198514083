#pragma once

#include <windows.h>

namespace kestrune::app::win32 {

// The engine's keyboard states (control, shift, alt) as the keyboard holds them now.
unsigned KeyStates();
// The engine's button states from a mouse message's wParam (MK_LBUTTON ...).
unsigned ButtonStates(WPARAM wParam);
// The button a press, release or double click message is about; 0 for other messages.
unsigned ButtonOf(UINT message);
// The engine's mouse command of a client-area mouse message; 0 for other messages.
unsigned MouseCommand(UINT message);
// The system cursor for the engine's cursor type.
HCURSOR CursorFor(unsigned cursorType);

}  // namespace kestrune::app::win32

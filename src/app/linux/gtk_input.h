#pragma once

#include <gdk/gdk.h>

namespace kestrune::app::gtk {

// The engine's keyboard states (control, shift, alt) of a GDK modifier mask.
unsigned KeyStates(guint modifiers);
// The engine's mouse buttons held in a GDK modifier mask, and the one a GDK button number names.
unsigned ButtonStates(guint modifiers);
unsigned ButtonOf(guint button);
// The Windows virtual key of a key event, 0 when it has none. Letters and digits keep their
// codes whatever the layout: a key that gives no Latin letter is looked up in the first group,
// as Windows does for a Cyrillic or Greek layout.
unsigned VirtualKey(const GdkEventKey& event);
// The engine's cursor types as the desktop's cursor names.
const char* CursorName(unsigned cursorType);

}  // namespace kestrune::app::gtk

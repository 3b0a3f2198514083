/*
 * Translates GDK input into the engine's terms: modifier masks become key and button states,
 * button numbers become engine buttons, key events become Windows-style virtual keys, and engine
 * cursor types become desktop cursor names. A key is first range-checked as a letter, digit,
 * keypad digit or function key, then looked up in a table of the remaining named keys.
 */
#include "app/linux/gtk_input.h"

#include <gdk/gdkkeysyms.h>

#include "html/api/htmlayout.h"

namespace kestrune::app::gtk {

namespace ev = html::events;

namespace {

struct KeyPair {
  guint keyval;
  unsigned virtualKey;
};

// The keypad's navigation keys give the same virtual keys as the arrows, Home, End and the page
// keys, and left and right modifier keys are not told apart. ISO_Left_Tab, which GDK gives for
// Shift+Tab, stays Tab.
constexpr KeyPair kKeys[] = {
    {GDK_KEY_BackSpace, ev::kVkBack},
    {GDK_KEY_Tab, ev::kVkTab},
    {GDK_KEY_ISO_Left_Tab, ev::kVkTab},
    {GDK_KEY_Return, ev::kVkReturn},
    {GDK_KEY_KP_Enter, ev::kVkReturn},
    {GDK_KEY_Escape, ev::kVkEscape},
    {GDK_KEY_space, ev::kVkSpace},
    {GDK_KEY_Page_Up, ev::kVkPrior},
    {GDK_KEY_Page_Down, ev::kVkNext},
    {GDK_KEY_End, ev::kVkEnd},
    {GDK_KEY_Home, ev::kVkHome},
    {GDK_KEY_Left, ev::kVkLeft},
    {GDK_KEY_Up, ev::kVkUp},
    {GDK_KEY_Right, ev::kVkRight},
    {GDK_KEY_Down, ev::kVkDown},
    {GDK_KEY_Insert, ev::kVkInsert},
    {GDK_KEY_Delete, ev::kVkDelete},
    {GDK_KEY_KP_Page_Up, ev::kVkPrior},
    {GDK_KEY_KP_Page_Down, ev::kVkNext},
    {GDK_KEY_KP_End, ev::kVkEnd},
    {GDK_KEY_KP_Home, ev::kVkHome},
    {GDK_KEY_KP_Left, ev::kVkLeft},
    {GDK_KEY_KP_Up, ev::kVkUp},
    {GDK_KEY_KP_Right, ev::kVkRight},
    {GDK_KEY_KP_Down, ev::kVkDown},
    {GDK_KEY_KP_Insert, ev::kVkInsert},
    {GDK_KEY_KP_Delete, ev::kVkDelete},
    {GDK_KEY_Shift_L, 0x10},
    {GDK_KEY_Shift_R, 0x10},
    {GDK_KEY_Control_L, 0x11},
    {GDK_KEY_Control_R, 0x11},
    {GDK_KEY_Alt_L, 0x12},
    {GDK_KEY_Alt_R, 0x12},
    {GDK_KEY_Menu, 0x5D},
};

unsigned LatinKey(guint keyval) {
  // Both cases give the upper-case letter: GDK_KEY_c gives 'A' + 2, which is 'C'.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
  // Keypad digits and F1 to F24 get consecutive codes from their bases, so GDK_KEY_F3 gives 0x70 +
  // 2.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return 0x60 + (keyval - GDK_KEY_KP_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return 0x70 + (keyval - GDK_KEY_F1);
  // Anything else is a linear search of kKeys; a keyval found nowhere gives 0.
  for (const KeyPair& pair : kKeys) {
    if (pair.keyval == keyval) return pair.virtualKey;
  }
  return 0;
}

}  // namespace

unsigned KeyStates(guint modifiers) {
  unsigned keys = 0;
  if (modifiers & GDK_CONTROL_MASK) keys |= ev::kControlKeyPressed;
  if (modifiers & GDK_SHIFT_MASK) keys |= ev::kShiftKeyPressed;
  // Only control, shift and alt (GDK's MOD1) are carried; any other bit in the mask is dropped.
  if (modifiers & GDK_MOD1_MASK) keys |= ev::kAltKeyPressed;
  return keys;
}

unsigned ButtonStates(guint modifiers) {
  unsigned buttons = 0;
  if (modifiers & GDK_BUTTON1_MASK) buttons |= ev::kMainMouseButton;
  if (modifiers & GDK_BUTTON2_MASK) buttons |= ev::kMiddleMouseButton;
  if (modifiers & GDK_BUTTON3_MASK) buttons |= ev::kPropMouseButton;
  return buttons;
}

// Any other button number gives 0.
unsigned ButtonOf(guint button) {
  switch (button) {
    case GDK_BUTTON_PRIMARY:
      return ev::kMainMouseButton;
    case GDK_BUTTON_MIDDLE:
      return ev::kMiddleMouseButton;
    case GDK_BUTTON_SECONDARY:
      return ev::kPropMouseButton;
    default:
      return 0;
  }
}

unsigned VirtualKey(const GdkEventKey& event) {
  if (const unsigned key = LatinKey(event.keyval)) return key;
  guint keyval = 0;
  // Fallback: the hardware keycode translated with no modifiers in group 0. On a layout whose
  // letters are not Latin, the key's letter in the first group is used. When that gives no known
  // key either, the result is 0.
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  if (gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode,
                                          static_cast<GdkModifierType>(0), 0, &keyval, nullptr,
                                          nullptr, nullptr))
    return LatinKey(keyval);
  return 0;
}

// Any type not listed gets the default arrow.
const char* CursorName(unsigned cursorType) {
  switch (cursorType) {
    case ev::kCursorIBeam:
      return "text";
    case ev::kCursorWait:
      return "wait";
    case ev::kCursorCross:
      return "crosshair";
    case ev::kCursorSizeNwse:
      return "nwse-resize";
    case ev::kCursorSizeNesw:
      return "nesw-resize";
    case ev::kCursorSizeWe:
      return "ew-resize";
    case ev::kCursorSizeNs:
      return "ns-resize";
    case ev::kCursorSizeAll:
      return "move";
    case ev::kCursorNo:
      return "not-allowed";
    case ev::kCursorAppStarting:
      return "progress";
    case ev::kCursorHelp:
      return "help";
    case ev::kCursorHand:
      return "pointer";
    default:
      return "default";
  }
}

}  // namespace kestrune::app::gtk

/*
 * Turns key events into access-key names and activates the element they name. A key-down without
 * Alt is named by AccessKeyName from its virtual-key code; an Alt character is named by the
 * character itself. OfferName then selects elements whose accesskey or accesskey-alt equals that
 * name and activates the first enabled, visible one.
 */
#include "behaviors/access_keys.h"

#include <string_view>

#include "engine/element_ops.h"

namespace kestrune::behaviors {

namespace ev = html::events;
using engine::ElementHandle;

namespace {

constexpr unsigned kVkAlt = 0x12;

struct KeyName {
  unsigned key;
  const char* name;
};
// Names for virtual-key codes that are not letters, digits, number-pad digits or function keys; a
// code found nowhere gets no name.
constexpr KeyName kKeyNames[] = {
    {0x08, "BACK"},      {0x0C, "CLEAR"},    {0x0D, "RETURN"},  {0x1B, "ESCAPE"},   {0x20, "SPACE"},
    {0x21, "PRIOR"},     {0x22, "NEXT"},     {0x23, "END"},     {0x24, "HOME"},     {0x25, "LEFT"},
    {0x26, "UP"},        {0x27, "RIGHT"},    {0x28, "DOWN"},    {0x29, "SELECT"},   {0x2A, "PRINT"},
    {0x2B, "EXECUTE"},   {0x2C, "SNAPSHOT"}, {0x2D, "INSERT"},  {0x2E, "DELETE"},   {0x2F, "HELP"},
    {0x5B, "LWIN"},      {0x5C, "RWIN"},     {0x5D, "APPS"},    {0x6A, "MULTIPLY"}, {0x6B, "ADD"},
    {0x6C, "SEPARATOR"}, {0x6D, "SUBTRACT"}, {0x6E, "DECIMAL"}, {0x6F, "DIVIDE"},
};

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string KeyText(unsigned key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    return std::u16string(1, static_cast<char16_t>(key));
  }
  // Number-pad codes 0x60–0x69 minus 0x30 land on '0'–'9', so 0x65 names "NUMPAD5".
  if (key >= 0x60 && key <= 0x69)
    return u"NUMPAD" + std::u16string(1, static_cast<char16_t>(key - 0x30));
  // 0x70 is F1, so 0x74 gives "F5" and 0x87 gives "F24".
  if (key >= 0x70 && key <= 0x87) return u"F" + Widen(std::to_string(key - 0x70 + 1));
  for (const KeyName& entry : kKeyNames) {
    if (entry.key == key) return Widen(entry.name);
  }
  return {};
}

// The first enabled and visible element below `root` that the name is the access key of:
// clicked, or else activated through its parent.
bool OfferName(const ElementHandle& root, const std::u16string& name) {
  for (const ElementHandle& candidate :
       engine::SelectAll(root, "[accesskey=='%S'],[accesskey-alt=='%S']", {name, name})) {
    if (!candidate.IsEnabled() || !candidate.IsVisible()) continue;
    ev::MethodParams click{ev::kDoClick};
    // Only the first enabled, visible match is tried. If its click method is not handled, its
    // parent is asked to activate it, and that answer is final.
    if (candidate.CallMethod(click)) return true;
    return candidate.Parent().Send(ev::kActivateChild, candidate, 0);
  }
  return false;
}

}  // namespace

std::u16string AccessKeyName(unsigned virtualKey, unsigned keys) {
  // Shift gives no name, and neither does Alt pressed alone; Control+S gives "^S" and plain F5
  // gives "!F5".
  if ((keys & ev::kShiftKeyPressed) || virtualKey == kVkAlt) return {};
  const std::u16string key = KeyText(virtualKey);
  if (key.empty()) return {};
  if (keys & ev::kControlKeyPressed) return u"^" + key;
  return u"!" + key;
}

AccessKeys::AccessKeys() : NamedBehavior(ev::kHandleKey, "accesskeys") {}

bool AccessKeys::OnKey(HELEMENT element, HELEMENT, unsigned eventType, unsigned keyCode,
                       unsigned keys) {
  std::u16string name;
  const bool alt = keys & ev::kAltKeyPressed;
  // Only sinking key-downs without Alt and sinking characters with Alt are named; anything else
  // leaves the name empty and the event unhandled.
  if (eventType == (ev::kKeyDown | ev::kSinking) && !alt) {
    name = AccessKeyName(keyCode, keys);
  } else if (eventType == (ev::kKeyChar | ev::kSinking) && alt) {
    // Quotes would end the selector's strings early.
    if (keyCode == '\'' || keyCode == '"' || keyCode == 0 || keyCode > 0xFFFF) return false;
    name = std::u16string(1, static_cast<char16_t>(keyCode));
  }
  if (name.empty()) return false;
  // Our windows host no documents inside documents (no frames), so the element itself is the
  // only root the name is offered to.
  return OfferName(ElementHandle(element), name);
}

}  // namespace kestrune::behaviors

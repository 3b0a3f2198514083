#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::platform {

// The hours, minutes and seconds of the local time.
struct LocalTime {
  int hour = 0;  // 0 to 23
  int minute = 0;
  int second = 0;
};

// A picture for the engine: PNG bytes with its size in pixels.
struct IconImage {
  std::vector<unsigned char> png;
  int width = 0;
  int height = 0;
};

// What the pages' behaviors ask of the desktop besides the window: a message box of their own,
// the warning beep, the local time and the system's icon for a type of file.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // A message box without owner, with an OK button; returns when it is closed.
  virtual void ShowAlert(const std::u16string& text, const std::u16string& caption) = 0;
  // The system sound of a message box type (0x30: the warning).
  virtual void Beep(unsigned type) = 0;
  virtual LocalTime Now() const = 0;
  // The system's small icon for files of this name's type (the file need not exist), at the
  // system's small icon size; none when the system has none.
  virtual std::optional<IconImage> SmallFileIcon(const std::u16string& fileName) = 0;
};

// The desktop of the system being built: message boxes, MessageBeep, the local time and
// SHGetFileInfoW on Windows; GTK dialogs, the display's bell and the icon theme on Linux.
std::unique_ptr<Desktop> MakeSystemDesktop();

}  // namespace kestrune::platform

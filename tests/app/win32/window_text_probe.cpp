// window_text_probe COMMAND: what the Wine scenarios ask of the running Kestrune.exe from outside.
//   dump            has the window (class "Kestrune") write its document to the file its
//                   KESTRUNE_DUMP_FILE names (registered message "KestruneDumpDocument"), and
//                   returns once it is written; exit 1 when there is no window to ask
//   messages        prints one JSON line for each message box on the screen, {"title": ...,
//                   "text": ...}, then "count N"
//   close TITLE     presses OK on the message boxes titled TITLE; prints "closed N"
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The dialog class of message boxes, and the id of their text.
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kMessageText = 0xFFFF;

std::string Json(const std::wstring& text) {
  std::string out = "\"";
  for (const wchar_t unit : text) {
    if (unit == L'"' || unit == L'\\') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit < 0x20 || unit >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
      out += escaped;
    } else {
      out += static_cast<char>(unit);
    }
  }
  return out + "\"";
}

std::wstring TextOf(HWND window) {
  std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
  GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  return text.data();
}

// A function of its own: a lambda has no stdcall conversion on i686.
BOOL CALLBACK CollectMessageBox(HWND window, LPARAM list) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (IsWindowVisible(window) && std::wstring(name) == kDialogClass)
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> MessageBoxes() {
  std::vector<HWND> found;
  EnumWindows(CollectMessageBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"dump") {
    const HWND window = FindWindowW(L"Kestrune", nullptr);
    DWORD_PTR answer = 0;
    if (window == nullptr ||
        SendMessageTimeoutW(window, RegisterWindowMessageW(L"KestruneDumpDocument"), 0, 0,
                            SMTO_NORMAL, 30000, &answer) == 0)
      return 1;
    return 0;
  }
  if (command == L"messages") {
    const std::vector<HWND> boxes = MessageBoxes();
    for (const HWND box : boxes) {
      std::printf("{\"title\": %s, \"text\": %s}\n", Json(TextOf(box)).c_str(),
                  Json(TextOf(GetDlgItem(box, kMessageText))).c_str());
    }
    std::printf("count %zu\n", boxes.size());
    return 0;
  }
  if (command == L"close" && argc > 2) {
    int closed = 0;
    for (const HWND box : MessageBoxes()) {
      if (TextOf(box) != argv[2]) continue;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      ++closed;
    }
    std::printf("closed %d\n", closed);
    return 0;
  }
  std::printf("usage: window_text_probe dump | messages | close TITLE\n");
  return 2;
}

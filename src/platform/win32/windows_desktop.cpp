/*
 * Provides the desktop services on Windows: an alert box, a system beep, the local time of day,
 * and a file type's small icon as PNG. The icon comes from the system image list. It is drawn
 * twice, over black and over white, and the two renders are compared per pixel to recover colour
 * and alpha before encoding.
 */
#include <windows.h>
// After windows.h:
#include <commctrl.h>
#include <shellapi.h>

#include "platform/desktop.h"
#include "platform/png_writer.h"

namespace kestrune::platform {
namespace {

// Valid only while `text` lives; it relies on wchar_t being 16-bit here.
const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// The icon drawn over a plain background, as 32-bit BGRA rows, top row first.
std::vector<unsigned char> Render(HIMAGELIST list, int index, int width, int height,
                                  COLORREF background) {
  std::vector<unsigned char> pixels;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run top to bottom.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  // 32 bits gives 4 bytes per pixel, which is the size the copy below assumes.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT);
    // GDI may batch drawing, so it must finish before the bits are read.
    GdiFlush();
    const auto* begin = static_cast<const unsigned char*>(bits);
    pixels.assign(begin,
                  begin + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The bitmap is selected out before deletion, since a selected bitmap cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixels;
}

class WindowsDesktop : public Desktop {
 public:
  void ShowAlert(const std::u16string& text, const std::u16string& caption) override {
    MessageBoxW(nullptr, Wide(text), Wide(caption), MB_OK);
  }

  // `type` is passed through as the MessageBeep sound type.
  void Beep(unsigned type) override { MessageBeep(type); }

  LocalTime Now() const override {
    SYSTEMTIME time{};
    GetLocalTime(&time);
    // Hour, minute and second only; the date is dropped.
    return {time.wHour, time.wMinute, time.wSecond};
  }

  // By the name's type alone (the file need not exist): the system image list's small icon,
  // drawn transparently over black and over white to recover its alpha for the engine.
  std::optional<IconImage> SmallFileIcon(const std::u16string& fileName) override {
    SHFILEINFOW file{};
    // With SHGFI_SYSICONINDEX the return value is the system image list and the icon's index goes
    // into `file`.
    const auto list = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(Wide(fileName), FILE_ATTRIBUTE_NORMAL, &file, sizeof file,
                       SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON));
    if (list == nullptr) return std::nullopt;
    const int width = GetSystemMetrics(SM_CXSMICON);
    const int height = GetSystemMetrics(SM_CYSMICON);
    // Non-positive metrics would make an empty or invalid bitmap.
    if (width <= 0 || height <= 0) return std::nullopt;
    const auto black = Render(list, file.iIcon, width, height, RGB(0, 0, 0));
    const auto white = Render(list, file.iIcon, width, height, RGB(255, 255, 255));
    // Either render failing leaves its vector empty, so no icon is built.
    if (black.empty() || black.size() != white.size()) return std::nullopt;
    std::vector<unsigned char> rgba(black.size());
    for (std::size_t i = 0; i < black.size(); i += 4) {
      // Over white a pixel shows as much of the background as it lets through.
      const int through =
          (white[i] - black[i] + white[i + 1] - black[i + 1] + white[i + 2] - black[i + 2]) / 3;
      const int alpha = through < 0 ? 255 : through > 255 ? 0 : 255 - through;
      for (std::size_t c = 0; c < 3; ++c) {
        // Over black the colour is scaled by alpha, so dividing undoes that; e.g. 64 at alpha 128
        // gives 127. The index i+2-c turns BGR into RGB.
        const int value = alpha == 0 ? 0 : black[i + 2 - c] * 255 / alpha;
        rgba[i + c] = static_cast<unsigned char>(value > 255 ? 255 : value);
      }
      rgba[i + 3] = static_cast<unsigned char>(alpha);
    }
    // EncodePng gives empty bytes when it fails, which is tested next.
    IconImage image{EncodePng(width, height, rgba), width, height};
    if (image.png.empty()) return std::nullopt;
    return image;
  }
};

}  // namespace

std::unique_ptr<Desktop> MakeSystemDesktop() { return std::make_unique<WindowsDesktop>(); }

}  // namespace kestrune::platform

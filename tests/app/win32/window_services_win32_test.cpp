// What the window asks of Windows: a message box owned by it with the text, the title, OK and
// the information icon; minimizing; destroying; the shell's open of a missing file.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/win32/win32_window_services.h"
#include "platform/win32/desktop_services.h"

namespace kestrune::app::win32 {
namespace {

class NoPicker : public platform::FolderPicker {
 public:
  std::u16string BrowseForFolder(platform::NativeWindow, std::u16string_view) override {
    return {};
  }
};

struct SeenBox {
  HWND owner = nullptr;
  std::wstring text;
  bool hasIcon = false;
  bool hasOk = false;
};

// Sets the bool `into` points at when the child is a static control showing an icon.
BOOL CALLBACK FindIcon(HWND child, LPARAM into) {
  if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
      SendMessageW(child, STM_GETICON, 0, 0) != 0)
    *reinterpret_cast<bool*>(into) = true;
  return TRUE;
}

class WindowServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ =
        CreateWindowExW(0, L"STATIC", L"Services test", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 50,
                        50, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
  }
  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
  }

  HWND window_ = nullptr;
  NoPicker picker_;
};

TEST_F(WindowServicesTest, AMessageBoxIsOwnedByTheWindowWithItsTextIconAndOk) {
  Win32WindowServices services(window_, picker_);
  SeenBox seen;
  std::atomic<bool> answered{false};
  std::thread answerer([&] {
    HWND box = nullptr;
    for (int i = 0; i < 1000 && box == nullptr; ++i) {
      box = FindWindowW(L"#32770", L"The title");
      if (box == nullptr) Sleep(10);
    }
    if (box == nullptr) return;
    seen.owner = GetWindow(box, GW_OWNER);
    wchar_t text[256] = {};
    // The box's text is the static control 0xFFFF; its icon a static control showing one.
    GetDlgItemTextW(box, 0xFFFF, text, 256);
    seen.text = text;
    EnumChildWindows(box, &FindIcon, reinterpret_cast<LPARAM>(&seen.hasIcon));
    seen.hasOk = GetDlgItem(box, IDOK) != nullptr && GetDlgItem(box, IDCANCEL) == nullptr;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    answered = true;
  });
  services.ShowMessage(u"Nothing is ticked.", u"The title");
  answerer.join();
  ASSERT_TRUE(answered) << "no message box appeared";
  EXPECT_EQ(seen.owner, window_);
  EXPECT_EQ(seen.text, L"Nothing is ticked.");
  EXPECT_TRUE(seen.hasIcon);
  EXPECT_TRUE(seen.hasOk);
}

TEST_F(WindowServicesTest, MinimizeIconifiesAndCloseDestroysTheWindow) {
  Win32WindowServices services(window_, picker_);
  services.Minimize();
  EXPECT_TRUE(IsIconic(window_));
  services.Close();
  EXPECT_FALSE(IsWindow(window_));
}

TEST_F(WindowServicesTest, TheShellSaysWhenItCannotOpenATarget) {
  EXPECT_FALSE(platform::ShellOpen(window_, u"C:\\no such folder\\no such file.kestrune", 1));
}

}  // namespace
}  // namespace kestrune::app::win32

// window_probe PROGRAM [ARGUMENT]: starts a Windows program and reports, on standard output, one
// line each as it learns them:
//   created MS      milliseconds from the start until the window exists (before its page loads)
//   shown MS        milliseconds from the start until the window of class "Kestrune" is visible
//                   and its thread is back in its message loop (its first paint done)
//   rect X Y W H    the window's rectangle on the screen
//   region L T R B  the bounding box of the window's region, then "corners" and four 0/1 values
//                   (whether each corner pixel is inside the region) and "inset" with the same for
//                   the pixels 5 px in from each corner diagonally
//   exit CODE       the program's exit code, once it has ended
// It leaves the program alone in between, so that a test can drive it meanwhile.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

int Fail(const char* what) {
  std::printf("error %s %lu\n", what, GetLastError());
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Fail("usage");
  std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
  for (int i = 2; i < argc; ++i) commandLine += L" \"" + std::wstring(argv[i]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const auto started = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return Fail("start");
  HWND window = nullptr;
  bool created = false;
  for (;;) {
    window = FindWindowW(L"Kestrune", nullptr);
    if (window != nullptr && !created) {
      created = true;
      std::printf("created %.1f\n", std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - started)
                                        .count());
    }
    if (window != nullptr && IsWindowVisible(window)) break;
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) return Fail("ended");
  }
  // The window is shown; ShowWindow and UpdateWindow have run once its thread answers.
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
  const auto shown = std::chrono::steady_clock::now();
  std::printf("shown %.1f\n", std::chrono::duration<double, std::milli>(shown - started).count());
  RECT rect;
  GetWindowRect(window, &rect);
  std::printf("rect %ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(window, region) != ERROR) {
    RECT box;
    GetRgnBox(region, &box);
    const LONG w = rect.right - rect.left;
    const LONG h = rect.bottom - rect.top;
    std::printf("region %ld %ld %ld %ld\n", box.left, box.top, box.right, box.bottom);
    std::printf("corners %d %d %d %d\n", PtInRegion(region, 0, 0), PtInRegion(region, w - 1, 0),
                PtInRegion(region, 0, h - 1), PtInRegion(region, w - 1, h - 1));
    std::printf("inset %d %d %d %d\n", PtInRegion(region, 5, 5), PtInRegion(region, w - 6, 5),
                PtInRegion(region, 5, h - 6), PtInRegion(region, w - 6, h - 6));
  } else {
    std::printf("region none\n");
  }
  DeleteObject(region);
  std::fflush(stdout);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  std::printf("exit %lu\n", code);
  return 0;
}

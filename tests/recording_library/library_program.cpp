// A stand-in for the desktop library's program: started, it appends its command line (UTF-8)
// as one line to the file that KESTRUNE_LAUNCH_TRACE names, and ends.
#include <windows.h>

#include <fstream>
#include <string>

int wmain() {
  wchar_t trace[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"KESTRUNE_LAUNCH_TRACE", trace, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  const wchar_t* commandLine = GetCommandLineW();
  const int size = WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return 1;
  std::string line(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, line.data(), size, nullptr, nullptr);
  line.pop_back();  // the terminator
  std::ofstream out(trace, std::ios::binary | std::ios::app);
  out << line << '\n';
  return 0;
}

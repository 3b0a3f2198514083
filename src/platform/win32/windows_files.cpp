#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace kestrune::platform {
namespace {

std::error_code LastError() { return {static_cast<int>(GetLastError()), std::system_category()}; }

constexpr std::wstring_view kTemporaryPrefix = L"~kestrune-";
constexpr std::wstring_view kTemporarySuffix = L".tmp";

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  // Short, so that a target near the path length limit still has a temporary name.
  return target.parent_path() /
         (std::wstring(kTemporaryPrefix) + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(counter++) + std::wstring(kTemporarySuffix));
}

// "~kestrune-<digits>-<digits>.tmp", as TemporaryNameBeside makes them; nothing else is ours.
bool IsTemporaryName(std::wstring_view name) {
  if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size()) return false;
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return false;
  if (name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  name.remove_suffix(kTemporarySuffix.size());
  const std::size_t dash = name.find(L'-');
  if (dash == 0 || dash == std::wstring_view::npos || dash + 1 == name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i != dash && (name[i] < L'0' || name[i] > L'9')) return false;
  }
  return true;
}

// The temporary file of the copy under way, for the interrupt handler to remove.
wchar_t inProgressPath[32768];
std::atomic<bool> inProgressSet{false};

void NoteInProgress(const std::filesystem::path& temporary) {
  inProgressSet.store(false);
  const std::wstring& native = temporary.native();
  if (native.size() >= std::size(inProgressPath)) return;
  std::copy(native.c_str(), native.c_str() + native.size() + 1, inProgressPath);
  inProgressSet.store(true);
}

void Remove(const wchar_t* path) {
  // CopyFileW carries the source's read-only flag over, which would refuse the deletion.
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path);
}

bool IsFolder(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

class WindowsFiles : public Files {
 public:
  bool FileExists(const std::filesystem::path& path) const override {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::uint64_t FileSizeOf(const std::filesystem::path& path) const override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  }

  std::error_code CreateFolderPath(const std::filesystem::path& path) override {
    // A folder that is there is used as it is: the shell's function refuses some that are, such
    // as a drive's root.
    if (IsFolder(path)) return {};
    // The shell's function wants a full path.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    const int result = SHCreateDirectoryExW(nullptr, (error ? path : full).c_str(), nullptr);
    if (result == ERROR_SUCCESS || result == ERROR_ALREADY_EXISTS || result == ERROR_FILE_EXISTS)
      return IsFolder(path) ? std::error_code{}
                            : std::error_code{ERROR_DIRECTORY, std::system_category()};
    return {result, std::system_category()};
  }

  std::error_code CopyFileReplacing(const std::filesystem::path& source,
                                    const std::filesystem::path& target) override {
    const std::filesystem::path temporary = TemporaryNameBeside(target);
    NoteInProgress(temporary);
    std::error_code error;
    if (!CopyFileW(source.c_str(), temporary.c_str(), TRUE)) {
      error = LastError();
    } else if (!SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL)) {
      // The copy carries the source's read-only and hidden flags, which a copy must not keep.
      error = LastError();
    } else if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      error = LastError();
    }
    if (error) Remove(temporary.c_str());
    inProgressSet.store(false);
    return error;
  }

  void RemoveStaleTemporaryFiles(const std::filesystem::path& folder) override {
    WIN32_FIND_DATAW found;
    const std::wstring pattern = (folder / (std::wstring(kTemporaryPrefix) + L"*")).native();
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      if (!IsTemporaryName(found.cFileName)) continue;
      // A copy under way keeps its file open without sharing deletion, so this fails for it.
      DeleteFileW((folder / found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }

  void SetNormalAttributes(const std::filesystem::path& path) override {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
};

}  // namespace

void RemoveCopyInProgress() {
  if (inProgressSet.load()) Remove(inProgressPath);
}

std::unique_ptr<Files> MakeSystemFiles() { return std::make_unique<WindowsFiles>(); }

}  // namespace kestrune::platform

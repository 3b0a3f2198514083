// An in-process COM server for the recording library: registered (regsvr32) under the desktop
// library's program id, it answers as `MakeRecordingApplication` does. The folder named by the
// environment variable KESTRUNE_RECORDING_LIBRARY holds its script (script.txt, optional) and
// receives its record (calls.txt, one line a call, appended). Before an announced call is
// answered, the program's window (class "Kestrune") is asked to write its document to the file
// that KESTRUNE_DUMP_FILE names, which is kept as dump-N.json beside the record, and the line
// "N CALL" is appended to announced.txt: what the window showed while the call was made.
#include <windows.h>
// After windows.h, whose types they need.
#include <objbase.h>
#include <olectl.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "recording_library/recording_library.h"

namespace {

using kestrune::test::RecordingLibraryScript;

// {6B3D2C1E-4F5A-4C7B-9E21-0A5D3B7C9F14}
constexpr CLSID kClassId = {
    0x6b3d2c1e, 0x4f5a, 0x4c7b, {0x9e, 0x21, 0x0a, 0x5d, 0x3b, 0x7c, 0x9f, 0x14}};
constexpr wchar_t kClassKey[] = L"CLSID\\{6B3D2C1E-4F5A-4C7B-9E21-0A5D3B7C9F14}";
constexpr wchar_t kClassText[] = L"{6B3D2C1E-4F5A-4C7B-9E21-0A5D3B7C9F14}";
constexpr wchar_t kProgramId[] = L"iTunes.Application";

HMODULE module = nullptr;
std::atomic<long> locks{0};

std::filesystem::path Folder() {
  wchar_t folder[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"KESTRUNE_RECORDING_LIBRARY", folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::filesystem::path(folder);
}

std::filesystem::path DumpFile() {
  wchar_t file[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"KESTRUNE_DUMP_FILE", file, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::filesystem::path(file);
}

// The window writes its document on the UI thread while the caller (the export's worker)
// waits here, between two of its own steps, so the document cannot change until it returns. A
// test that reads the window's document too removes the file before each of its own requests:
// a document gone before it was kept is asked for again.
void DumpWindow(const std::filesystem::path& folder, const std::string& call) {
  static int dumps = 0;
  const int number = ++dumps;
  const HWND window = FindWindowW(L"Kestrune", nullptr);
  const UINT request = RegisterWindowMessageW(L"KestruneDumpDocument");
  const std::filesystem::path dump = DumpFile();
  for (int attempt = 0; attempt < 10 && window != nullptr && !dump.empty(); ++attempt) {
    DWORD_PTR answer = 0;
    std::error_code error;
    if (SendMessageTimeoutW(window, request, 0, 0, SMTO_NORMAL, 10000, &answer) != 0 &&
        std::filesystem::copy_file(dump, folder / ("dump-" + std::to_string(number) + ".json"),
                                   std::filesystem::copy_options::overwrite_existing, error))
      break;
  }
  std::ofstream out(folder / "announced.txt", std::ios::binary | std::ios::app);
  out << number << ' ' << call << '\n';
}

RecordingLibraryScript ReadScript(const std::filesystem::path& folder) {
  RecordingLibraryScript script;
  std::ifstream in(folder / "script.txt", std::ios::binary);
  if (in) script.Parse(std::string(std::istreambuf_iterator<char>(in), {}));
  return script;
}

// A static object, never deleted through the interface, whose destructor is not virtual.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // One factory for the module's life.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    const std::filesystem::path folder = Folder();
    // Without its folder the library answers as scripted by default and writes nothing.
    if (folder.empty()) {
      auto application = kestrune::test::MakeRecordingApplication({}, {});
      return application->QueryInterface(iid, object);
    }
    const std::filesystem::path record = folder / "calls.txt";
    auto application = kestrune::test::MakeRecordingApplication(
        ReadScript(folder),
        [record](const std::string& line) {
          std::ofstream out(record, std::ios::binary | std::ios::app);
          out << line << '\n';
        },
        [folder](const std::string& call) { DumpWindow(folder, call); });
    return application->QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    locks += lock ? 1 : -1;
    return S_OK;
  }
};
#pragma GCC diagnostic pop

ClassFactory factory;

LONG SetText(HKEY key, const wchar_t* name, const std::wstring& text) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

LONG WriteKey(const std::wstring& path, const wchar_t* name, const std::wstring& text) {
  HKEY key = nullptr;
  LONG result = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  result = SetText(key, name, text);
  RegCloseKey(key);
  return result;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) module = instance;
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, LPVOID* object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(classId, kClassId)) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(iid, object);
}

STDAPI DllCanUnloadNow() {
  return locks == 0 && kestrune::test::LiveRecordingObjects() == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return SELFREG_E_CLASS;
  const std::wstring classKey(kClassKey);
  const LONG results[] = {
      WriteKey(classKey, nullptr, L"Recording media library"),
      WriteKey(classKey + L"\\InprocServer32", nullptr, path),
      WriteKey(classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"),
      WriteKey(classKey + L"\\ProgID", nullptr, kProgramId),
      WriteKey(std::wstring(kProgramId) + L"\\CLSID", nullptr, kClassText),
  };
  for (const LONG result : results) {
    if (result != ERROR_SUCCESS) return SELFREG_E_CLASS;
  }
  return S_OK;
}

STDAPI DllUnregisterServer() {
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgramId);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey);
  return S_OK;
}

/*
 * Gives the settings store registry keys under the current user or local machine root. Each key is
 * opened with read and write access or for reading only, or created. An opened key is wrapped so
 * that named values can be read back with their type and raw bytes, and strings written. A failure
 * to open or create yields a null key rather than an error code.
 */
#include <string>

#include "platform/system.h"
#include "platform/win32/registry_key.h"

namespace kestrune::platform {
namespace {

// Read and write access, as the settings are opened for both.
constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;

// Widened unit by unit; both types are 16-bit here.
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

HKEY RootKey(RegistryRoot root) {
  // Any root other than the current user maps to the local machine.
  return root == RegistryRoot::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

class RegistrySettingsKey : public SettingsKey {
 public:
  explicit RegistrySettingsKey(RegistryKey key) : key_(std::move(key)) {}

  std::optional<RegistryValue> QueryValue(std::u16string_view name) const override {
    RegistryValue value;
    DWORD type = 0;
    std::vector<BYTE> data;
    // A missing value or a failed read gives empty, without distinguishing the two.
    if (key_.QueryValue(Wide(name).c_str(), type, data) != ERROR_SUCCESS) return std::nullopt;
    value.type = type;
    // The raw bytes are kept as read, so the caller interprets them by type.
    value.data.assign(data.begin(), data.end());
    return value;
  }

  bool SetString(std::u16string_view name, std::u16string_view text) override {
    return key_.SetString(Wide(name).c_str(), Wide(text)) == ERROR_SUCCESS;
  }

 private:
  RegistryKey key_;
};

class RegistryStore : public SettingsStore {
 public:
  std::unique_ptr<SettingsKey> OpenKey(RegistryRoot root, std::u16string_view subkey) override {
    RegistryKey key;
    // Opening does not create, so a missing key or denied access gives null.
    if (key.Open(RootKey(root), Wide(subkey).c_str(), kAccess) != ERROR_SUCCESS) return nullptr;
    return std::make_unique<RegistrySettingsKey>(std::move(key));
  }

  std::unique_ptr<SettingsKey> OpenKeyForReading(RegistryRoot root,
                                                 std::u16string_view subkey) override {
    RegistryKey key;
    // Read-only access can succeed where write access is refused.
    if (key.Open(RootKey(root), Wide(subkey).c_str(), KEY_READ) != ERROR_SUCCESS) return nullptr;
    return std::make_unique<RegistrySettingsKey>(std::move(key));
  }

  std::unique_ptr<SettingsKey> CreateKey(RegistryRoot root, std::u16string_view subkey) override {
    RegistryKey key;
    // Null when the key cannot be created or opened with both accesses.
    if (key.Create(RootKey(root), Wide(subkey).c_str(), kAccess) != ERROR_SUCCESS) return nullptr;
    return std::make_unique<RegistrySettingsKey>(std::move(key));
  }
};

}  // namespace

std::unique_ptr<SettingsStore> MakeSystemSettingsStore() {
  return std::make_unique<RegistryStore>();
}

}  // namespace kestrune::platform

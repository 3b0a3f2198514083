/*
 * Checks the registry-backed settings store on Windows against the registry's own functions.
 * Strings the store writes are read back raw, and values written raw are read through the store. A
 * key that was opened only for reading refuses writes.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/system.h"

namespace kestrune::platform {
namespace {

// Each run works below a key of its own under HKEY_CURRENT_USER and removes it afterwards.
class RegistryStoreTest : public ::testing::Test {
 protected:
  // Deletes the test key together with everything below it.
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, subkey_.c_str()); }

  // Widens each wchar_t to char16_t, which keeps the text intact on Windows, where both hold
  // UTF-16 units.
  std::u16string Subkey() const { return std::u16string(subkey_.begin(), subkey_.end()); }

  // Writes a value through the registry API without the store, creating the key if needed.
  void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subkey_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }

  // The process id keeps runs that happen at the same time out of each other's keys.
  std::wstring subkey_ = L"Software\\KestruneTest-" + std::to_wstring(GetCurrentProcessId());
  std::unique_ptr<SettingsStore> store_ = MakeSystemSettingsStore();
};

TEST_F(RegistryStoreTest, WritesTerminatedStringsThatTheRegistryReadsBack) {
  // Opening does not create, so before CreateKey there is no key.
  EXPECT_EQ(store_->OpenKey(RegistryRoot::kCurrentUser, Subkey()), nullptr);
  auto key = store_->CreateKey(RegistryRoot::kCurrentUser, Subkey());
  ASSERT_NE(key, nullptr);
  ASSERT_TRUE(key->SetString(u"OuputPath", u"D:\\Music \u00E9"));

  wchar_t buffer[64] = {};
  DWORD type = 0, size = sizeof buffer;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, subkey_.c_str(), L"OuputPath",
                         RRF_RT_ANY | RRF_NOEXPAND, &type, buffer, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // The size counts the terminating NUL: 10 characters plus 1, at 2 bytes each, is 22.
  EXPECT_EQ(size, (std::wstring(L"D:\\Music \u00E9").size() + 1) * 2);
  EXPECT_EQ(std::wstring(buffer), L"D:\\Music \u00E9");
}

TEST_F(RegistryStoreTest, QueriesValuesOfAnyTypeAndLengthWhole) {
  const std::wstring longText(700, L'x');
  SetRaw(L"Long", REG_EXPAND_SZ, longText.c_str(), static_cast<DWORD>((longText.size() + 1) * 2));
  const DWORD number = 7;
  SetRaw(L"Number", REG_DWORD, &number, sizeof number);
  auto key = store_->OpenKey(RegistryRoot::kCurrentUser, Subkey());
  ASSERT_NE(key, nullptr);
  // Value names match without regard to case, so long finds Long.
  const auto value = key->QueryValue(u"long");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, kRegExpandSz);
  // 700 characters plus the NUL, at 2 bytes each, make 1402 bytes, and they are returned whole.
  EXPECT_EQ(value->data.size(), 1402u);
  const auto dword = key->QueryValue(u"Number");
  ASSERT_TRUE(dword);
  EXPECT_EQ(dword->type, kRegDword);
  // A DWORD comes back as its four little-endian bytes.
  EXPECT_EQ(dword->data, (std::vector<unsigned char>{7, 0, 0, 0}));
  EXPECT_FALSE(key->QueryValue(u"Missing"));
}

TEST_F(RegistryStoreTest, AKeyOpenedForReadingReadsButCannotWrite) {
  const wchar_t text[] = L"C:\\Program Files\\iTunes\\iTunes.exe";
  // The empty name is the key's default value.
  SetRaw(L"", REG_SZ, text, sizeof text);
  auto key = store_->OpenKeyForReading(RegistryRoot::kCurrentUser, Subkey());
  ASSERT_NE(key, nullptr);
  const auto value = key->QueryValue(u"");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->data.size(), sizeof text);
  // Only read access was asked for, so the registry refuses a write through this key.
  EXPECT_FALSE(key->SetString(u"Written", u"x"));
  EXPECT_TRUE(store_->OpenKey(RegistryRoot::kCurrentUser, Subkey())->SetString(u"Written", u"x"));
  EXPECT_EQ(store_->OpenKeyForReading(RegistryRoot::kCurrentUser, Subkey() + u"\\Missing"),
            nullptr);
}

}  // namespace
}  // namespace kestrune::platform

/*
 * Keeps settings as a map from (root, upper-cased subkey) to a map of upper-cased value names, so
 * both key and value lookups ignore ASCII letter case. The MemoryKey handles given out by OpenKey,
 * OpenKeyForReading and CreateKey hold a reference to the store and their key id, and they read
 * and write the store's maps on each call, so they must not outlive the store. The two public
 * flags make key creation fail, or make machine keys refuse writing opens, while tests seed values
 * directly through SetValue.
 */
#include "platform/fake/memory_settings_store.h"

#include "base/text.h"

namespace kestrune::platform {

class MemoryKey : public SettingsKey {
 public:
  MemoryKey(MemorySettingsStore& store, MemorySettingsStore::KeyId id)
      : store_(store), id_(std::move(id)) {}

  std::optional<RegistryValue> QueryValue(std::u16string_view name) const override {
    // at() is used rather than operator[] so that a read never inserts a key. A handle is only
    // made for an id that was present in keys_.
    const auto& values = store_.keys_.at(id_);
    const auto found = values.find(base::AsciiUpper(name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  }

  bool SetString(std::u16string_view name, std::u16string_view text) override {
    // Always reports success: the value is stored as kRegSz with the bytes that StringValueBytes
    // gives, replacing any earlier value of that name.
    store_.keys_.at(id_)[base::AsciiUpper(name)] = RegistryValue{kRegSz, StringValueBytes(text)};
    return true;
  }

 private:
  MemorySettingsStore& store_;
  MemorySettingsStore::KeyId id_;
};

std::vector<unsigned char> StringValueBytes(std::u16string_view text) {
  std::vector<unsigned char> bytes;
  for (char16_t unit : text) {
    // The low byte comes first: u'A' (0x0041) gives 0x41, then 0x00.
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  // A terminating zero unit is written as two zero bytes, so empty text gives the two bytes {0,
  // 0}.
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

MemorySettingsStore::KeyId MemorySettingsStore::IdOf(RegistryRoot root,
                                                     std::u16string_view subkey) {
  return {root, base::AsciiUpper(subkey)};
}

std::unique_ptr<SettingsKey> MemorySettingsStore::OpenKey(RegistryRoot root,
                                                          std::u16string_view subkey) {
  // OpenKey is the writing open, so it is the one refused for machine keys; OpenKeyForReading
  // applies no flag.
  if (machineKeysReadOnly && root == RegistryRoot::kLocalMachine) return nullptr;
  return OpenKeyForReading(root, subkey);
}

std::unique_ptr<SettingsKey> MemorySettingsStore::OpenKeyForReading(RegistryRoot root,
                                                                    std::u16string_view subkey) {
  const KeyId id = IdOf(root, subkey);
  // Opening never creates a key; an absent key gives null.
  if (!keys_.contains(id)) return nullptr;
  return std::make_unique<MemoryKey>(*this, id);
}

std::unique_ptr<SettingsKey> MemorySettingsStore::CreateKey(RegistryRoot root,
                                                            std::u16string_view subkey) {
  if (machineKeysReadOnly && root == RegistryRoot::kLocalMachine) return nullptr;
  const KeyId id = IdOf(root, subkey);
  if (!keys_.contains(id)) {
    // refuseCreate only blocks keys that do not exist yet; an existing key still opens here.
    if (refuseCreate) return nullptr;
    // operator[] inserts the key with an empty value map.
    keys_[id];
  }
  return std::make_unique<MemoryKey>(*this, id);
}

void MemorySettingsStore::SetValue(RegistryRoot root, std::u16string_view subkey,
                                   std::u16string_view name, RegistryValue value) {
  // Creates the key if it is missing and ignores both flags, so a test can place values under keys
  // the code itself is refused.
  keys_[IdOf(root, subkey)][base::AsciiUpper(name)] = std::move(value);
}

std::optional<RegistryValue> MemorySettingsStore::Value(RegistryRoot root,
                                                        std::u16string_view subkey,
                                                        std::u16string_view name) const {
  const auto key = keys_.find(IdOf(root, subkey));
  if (key == keys_.end()) return std::nullopt;
  const auto value = key->second.find(base::AsciiUpper(name));
  if (value == key->second.end()) return std::nullopt;
  return value->second;
}

bool MemorySettingsStore::HasKey(RegistryRoot root, std::u16string_view subkey) const {
  return keys_.contains(IdOf(root, subkey));
}

}  // namespace kestrune::platform

/*
 * Reads and writes the export options as string values under the current user's settings key, and
 * works out the default output folder. Reads fall back to a given default text when the key, the
 * value or its string form is unusable, and standard exceptions are caught on both reads and
 * writes. Booleans are stored as "true" or "false".
 */
#include "export/settings.h"

#include <exception>

#include "base/paths.h"
#include "base/text.h"

namespace kestrune::exporting {
namespace {

bool IsAsciiLetter(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

std::u16string BoolText(bool value) { return value ? u"true" : u"false"; }

std::optional<std::u16string> StringFrom(const platform::RegistryValue& value) {
  // Only string and expandable string values are accepted; expandable ones are returned as stored,
  // not expanded.
  if (value.type != platform::kRegSz && value.type != platform::kRegExpandSz) return std::nullopt;
  const std::vector<unsigned char>& bytes = value.data;
  // Data must be whole UTF-16 units ending in a zero unit: two characters and the terminator make
  // 6 bytes.
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
  if (bytes[bytes.size() - 2] != 0 || bytes[bytes.size() - 1] != 0) return std::nullopt;
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Low byte first; the text stops at the first zero unit, so anything after an embedded zero is
    // dropped.
    const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

}  // namespace

std::u16string ReadRegistryString(platform::SettingsStore& store, platform::RegistryRoot root,
                                  std::u16string_view subkey, std::u16string_view name,
                                  std::u16string_view defaultText, bool readOnly) {
  try {
    const std::unique_ptr<platform::SettingsKey> key =
        readOnly ? store.OpenKeyForReading(root, subkey) : store.OpenKey(root, subkey);
    if (!key) return std::u16string(defaultText);
    const std::optional<platform::RegistryValue> value = key->QueryValue(name);
    if (!value) return std::u16string(defaultText);
    return StringFrom(*value).value_or(std::u16string(defaultText));
  } catch (const std::exception&) {
    return std::u16string(defaultText);
  }
}

std::u16string ReadSetting(platform::SettingsStore& store, std::u16string_view name,
                           std::u16string_view defaultText) {
  return ReadRegistryString(store, platform::RegistryRoot::kCurrentUser, kSettingsKey, name,
                            defaultText);
}

void WriteSetting(platform::SettingsStore& store, std::u16string_view name,
                  std::u16string_view text) {
  try {
    if (const auto key = store.CreateKey(platform::RegistryRoot::kCurrentUser, kSettingsKey))
      key->SetString(name, text);
  } catch (const std::exception&) {
    // Settings that cannot be stored are not worth interrupting anyone for.
  }
}

ExportOptions LoadExportOptions(platform::SettingsStore& store, const platform::Shell& shell) {
  ExportOptions options;
  // Any stored text other than exactly "true", such as "True", reads as false; a missing value
  // reads as true.
  options.addToItunes = ReadSetting(store, kAddToItunesValue, u"true") == u"true";
  options.openTarget = ReadSetting(store, kOpenTargetValue, u"true") == u"true";
  options.organized = ReadSetting(store, kOrganizedValue, u"true") == u"true";
  options.outputPath = ReadSetting(store, kOutputPathValue, DefaultOutputFolder(shell));
  return options;
}

void SaveExportOptions(platform::SettingsStore& store, const ExportOptions& options) {
  WriteSetting(store, kAddToItunesValue, BoolText(options.addToItunes));
  WriteSetting(store, kOpenTargetValue, BoolText(options.openTarget));
  WriteSetting(store, kOrganizedValue, BoolText(options.organized));
  // An empty output path is not written, so the stored folder stays.
  if (!options.outputPath.empty()) WriteSetting(store, kOutputPathValue, options.outputPath);
}

std::u16string DefaultOutputFolder(const platform::Shell& shell) {
  const std::u16string program = shell.ProgramPath();
  std::u16string fallback;
  // A program run from a drive-letter path puts the fallback at that drive's root with the letter
  // upper-cased; otherwise the fallback goes below the user profile.
  if (program.size() >= 2 && program[1] == u':' && IsAsciiLetter(program[0])) {
    fallback = std::u16string(1, base::AsciiUpper(program[0])) + u":\\VizUveVuzod";
  } else {
    fallback = shell.SpecialFolderPath(platform::SpecialFolder::kProfile).value_or(u"") +
               base::kPathSeparator + u"VizUveVuzod";
  }
  const std::optional<std::u16string> music =
      shell.SpecialFolderPath(platform::SpecialFolder::kMusic);
  // The fallback is used only when the music folder cannot be found; otherwise the result is its
  // iTunes Music subfolder.
  if (!music) return fallback;
  return *music + base::kPathSeparator + u"iTunes" + base::kPathSeparator + u"iTunes Music";
}

}  // namespace kestrune::exporting

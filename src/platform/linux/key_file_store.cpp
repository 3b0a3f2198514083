/*
 * Keeps settings keys and string values in a key file of bracketed group lines and Name=value
 * lines. Every read loads the whole file into lines. Every change edits those lines in memory and
 * writes them all back through WriteAtomically, so nothing is cached between calls and lines the
 * code does not parse survive. KeyFileStore maps a root and subkey to a group name and hands out
 * KeyFileKey objects that hold only the file path and that name. Names match without regard to
 * ASCII letter case, and the first match in the file wins.
 */
#include "platform/linux/key_file_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "base/text.h"
#include "base/utf.h"
#include "platform/system.h"

namespace kestrune::platform {
namespace {

using Lines = std::vector<std::string>;

// Any root other than kCurrentUser is written as HKEY_LOCAL_MACHINE; kCurrentUser with the subkey
// Software\Kestrune gives HKEY_CURRENT_USER\Software\Kestrune.
std::string GroupName(RegistryRoot root, std::u16string_view subkey) {
  const char* rootName =
      root == RegistryRoot::kCurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
  return std::string(rootName) + "\\" + base::EncodeUtf8(subkey);
}

// Both names are decoded from UTF-8 before the comparison, which gives the case rule SettingsKey
// promises for key and value names.
bool SameName(std::string_view a, std::string_view b) {
  return base::EqualsIgnoringAsciiCase(base::DecodeUtf8(a), base::DecodeUtf8(b));
}

// Empty only when the file cannot be opened, as when it does not exist yet; a trailing carriage
// return is dropped from each line, so files with CRLF endings parse the same.
std::optional<Lines> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Lines lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

bool IsGroupLine(const std::string& line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// The index of the group's header line, or lines.size().
std::size_t FindGroup(const Lines& lines, const std::string& group) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsGroupLine(lines[i]) &&
        SameName(std::string_view(lines[i]).substr(1, lines[i].size() - 2), group))
      return i;
  }
  return lines.size();
}

// One past the section's last line: the index of the next header, or lines.size() when the group
// runs to the end of the file.
std::size_t SectionEnd(const Lines& lines, std::size_t header) {
  std::size_t end = header + 1;
  while (end < lines.size() && !IsGroupLine(lines[end])) ++end;
  return end;
}

std::optional<std::size_t> FindEntry(const Lines& lines, std::size_t header,
                                     std::string_view name) {
  for (std::size_t i = header + 1; i < SectionEnd(lines, header); ++i) {
    // Lines without '=', such as comments and blank lines, are skipped; the name is everything
    // before the first '=', untrimmed, so "A =1" has the name "A " and does not match "A".
    const std::size_t equals = lines[i].find('=');
    if (equals != std::string::npos && SameName(std::string_view(lines[i]).substr(0, equals), name))
      return i;
  }
  return std::nullopt;
}

std::string Escape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Only a leading space is escaped, as \s; a space later in the value is kept as it is.
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c == ' ' && i == 0)
      out += "\\s";
    else
      out += c;
  }
  return out;
}

std::string Unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash as the last character, and any escape not listed below, are copied as they
    // stand, so "x\q" stays "x\q".
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    if (next == 's')
      out += ' ';
    else if (next == 'n')
      out += '\n';
    else if (next == 'r')
      out += '\r';
    else if (next == 't')
      out += '\t';
    else if (next == '\\')
      out += '\\';
    else
      out += {'\\', next};
  }
  return out;
}

bool WriteAtomically(const std::filesystem::path& file, const Lines& lines) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  // The process id keeps two processes that write the same file from sharing a temporary name; the
  // rename below then replaces the target in one step, and a failed write leaves it untouched.
  const std::filesystem::path temporary = file.string() + "." + std::to_string(::getpid()) + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
    if (put <= 0) break;
    written += static_cast<std::size_t>(put);
  }
  // The bytes must be on the disk before the name points at them.
  const bool whole = written == text.size() && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!whole || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

class KeyFileKey : public SettingsKey {
 public:
  KeyFileKey(std::filesystem::path file, std::string group)
      : file_(std::move(file)), group_(std::move(group)) {}

  std::optional<RegistryValue> QueryValue(std::u16string_view name) const override {
    const std::optional<Lines> lines = ReadLines(file_);
    if (!lines) return std::nullopt;
    const std::size_t header = FindGroup(*lines, group_);
    if (header == lines->size()) return std::nullopt;
    const std::optional<std::size_t> entry = FindEntry(*lines, header, base::EncodeUtf8(name));
    if (!entry) return std::nullopt;
    const std::string& line = (*lines)[*entry];
    // The value is everything after the first '=', so an '=' inside a value needs no escape.
    const std::u16string text =
        base::DecodeUtf8(Unescape(std::string_view(line).substr(line.find('=') + 1)));
    // Builds the stored form of a registry string: each UTF-16 unit as two bytes, low byte first,
    // then a zero unit; the value "A" gives the bytes 41 00 00 00.
    RegistryValue value{kRegSz, {}};
    for (char16_t unit : text) {
      value.data.push_back(static_cast<unsigned char>(unit & 0xFF));
      value.data.push_back(static_cast<unsigned char>(unit >> 8));
    }
    value.data.insert(value.data.end(), {0, 0});
    return value;
  }

  bool SetString(std::u16string_view name, std::u16string_view text) override {
    const std::string utf8Name = base::EncodeUtf8(name);
    // Names that are empty, hold '=' or a line break, or begin with '[' would read back as another
    // name, as split lines or as a group header, so they are refused.
    if (utf8Name.empty() || utf8Name.find_first_of("=\n\r") != std::string::npos ||
        utf8Name.front() == '[') {
      return false;
    }
    // A string value ends at its first zero unit for every reader.
    const std::u16string_view stored = text.substr(0, text.find(u'\0'));
    Lines lines = ReadLines(file_).value_or(Lines{});
    std::size_t header = FindGroup(lines, group_);
    if (header == lines.size()) lines.push_back("[" + group_ + "]");
    const std::string value = "=" + Escape(base::EncodeUtf8(stored));
    if (const std::optional<std::size_t> entry = FindEntry(lines, header, utf8Name)) {
      // As in the registry, the name keeps the letter case it was first stored with.
      lines[*entry] = lines[*entry].substr(0, lines[*entry].find('=')) + value;
    } else {
      std::size_t end = SectionEnd(lines, header);
      while (end > header + 1 && lines[end - 1].empty()) --end;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), utf8Name + value);
    }
    return WriteAtomically(file_, lines);
  }

 private:
  std::filesystem::path file_;
  std::string group_;
};

}  // namespace

KeyFileStore::KeyFileStore(std::filesystem::path file) : file_(std::move(file)) {}

// Never writes: a missing file or group gives nullptr, where CreateKey would add the group.
std::unique_ptr<SettingsKey> KeyFileStore::OpenKey(RegistryRoot root, std::u16string_view subkey) {
  const std::string group = GroupName(root, subkey);
  const std::optional<Lines> lines = ReadLines(file_);
  if (!lines || FindGroup(*lines, group) == lines->size()) return nullptr;
  return std::make_unique<KeyFileKey>(file_, group);
}

std::unique_ptr<SettingsKey> KeyFileStore::CreateKey(RegistryRoot root,
                                                     std::u16string_view subkey) {
  const std::string group = GroupName(root, subkey);
  Lines lines = ReadLines(file_).value_or(Lines{});
  // The file is written only when the group is new; a blank line separates the new group from a
  // last line that is not blank.
  if (FindGroup(lines, group) == lines.size()) {
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.push_back("[" + group + "]");
    if (!WriteAtomically(file_, lines)) return nullptr;
  }
  return std::make_unique<KeyFileKey>(file_, group);
}

std::filesystem::path UserConfigFolder() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome != nullptr && configHome[0] == '/') return configHome;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/") / ".config";
}

std::filesystem::path UserSettingsFile() {
  return UserConfigFolder() / "kestrune" / "settings.ini";
}

std::unique_ptr<SettingsStore> MakeSystemSettingsStore() {
  return std::make_unique<KeyFileStore>(UserSettingsFile());
}

}  // namespace kestrune::platform

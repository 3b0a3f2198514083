#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace kestrune::cli {

// A JSON string literal of program text: quotes, backslashes and control characters escaped,
// other characters as UTF-8, and an unpaired surrogate unit as its \uXXXX escape so that the
// text comes back exactly.
std::string JsonString(std::u16string_view text);

// The same appended to `out`.
void AppendJsonString(std::string& out, std::u16string_view text);

// A long JSON document written to a stream through one buffer of fixed size, flushed when full
// and when the writer goes: the listing of a large device is ten megabytes, and making it whole
// in memory first cost more in fresh pages than writing it.
class JsonOutput {
 public:
  explicit JsonOutput(std::ostream& out);
  JsonOutput(const JsonOutput&) = delete;
  JsonOutput& operator=(const JsonOutput&) = delete;
  ~JsonOutput() { Flush(); }

  // Text written as it stands.
  void Raw(std::string_view text);
  // A string literal, as AppendJsonString makes it.
  void String(std::u16string_view text);
  void Number(std::uint64_t value);
  void Flush();

 private:
  // Room for `bytes` more (at most kSize), flushing first when the buffer cannot take them.
  char* Room(std::size_t bytes);

  static constexpr std::size_t kSize = std::size_t{1} << 16;
  std::ostream& out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace kestrune::cli

#include "app/headless/recording_services.h"

#include <cstdio>

#include "base/utf.h"

namespace kestrune::app::headless {

std::string JsonString(std::u16string_view text) {
  const std::string utf8 = EncodeUtf8(text);
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void RecordingServices::Record(std::string line) {
  if (log_ != nullptr) *log_ << line << '\n' << std::flush;
  calls_.push_back(std::move(line));
  callThreads_.push_back(std::this_thread::get_id());
}

void RecordingServices::Open(std::u16string_view target, int showCommand) {
  Record("{\"call\": \"open\", \"target\": " + JsonString(target) +
         ", \"show\": " + std::to_string(showCommand) + "}");
}

void RecordingServices::ShowMessage(std::u16string_view text, std::u16string_view title) {
  Record("{\"call\": \"message\", \"title\": " + JsonString(title) +
         ", \"text\": " + JsonString(text) + "}");
}

std::u16string RecordingServices::BrowseForFolder(std::u16string_view title) {
  std::u16string answer;
  if (!pickerAnswers_.empty()) {
    answer = std::move(pickerAnswers_.front());
    pickerAnswers_.pop_front();
  }
  Record("{\"call\": \"picker\", \"title\": " + JsonString(title) +
         ", \"answer\": " + JsonString(answer) + "}");
  return answer;
}

}  // namespace kestrune::app::headless

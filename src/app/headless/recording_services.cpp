/*
 * Writes each dialog and shell call of the window as a JSON line and keeps it with the thread it
 * came on.
 */
#include "app/headless/recording_services.h"

#include "base/utf.h"

namespace kestrune::app::headless {

void RecordingServices::Record(std::string line) {
  // Flushed per line so the log stays complete even if the process ends abruptly.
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

// Queued answers are taken in the order queued; with none queued the picker answers empty text.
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

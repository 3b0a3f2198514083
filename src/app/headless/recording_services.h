#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/document_dump.h"
#include "app/window_services.h"

namespace kestrune::app::headless {

// The window's dialogs and shell without a desktop: each call is written as one JSON object a
// line ({"call": "open", "target": ..., "show": ...}, {"call": "message", ...}, {"call":
// "picker", ...}) to the log, if any, and kept for tests. The folder picker answers what was
// queued for it, empty text when nothing was.
class RecordingServices final : public WindowServices {
 public:
  explicit RecordingServices(std::ostream* log = nullptr) : log_(log) {}

  void Open(std::u16string_view target, int showCommand) override;
  void ShowMessage(std::u16string_view text, std::u16string_view title) override;
  std::u16string BrowseForFolder(std::u16string_view title) override;
  void Minimize() override { ++minimized_; }
  void Close() override { closeRequested_ = true; }

  void QueuePickerAnswer(std::u16string folder) { pickerAnswers_.push_back(std::move(folder)); }
  const std::vector<std::string>& calls() const { return calls_; }
  // The thread each call came on: dialogs and the shell belong to the window's (UI) thread.
  const std::vector<std::thread::id>& callThreads() const { return callThreads_; }
  bool closeRequested() const { return closeRequested_; }
  int minimized() const { return minimized_; }
  // Writes one call, a JSON object, to the log and keeps it.
  void Record(std::string line);

 private:
  std::ostream* log_;
  std::vector<std::string> calls_;
  std::vector<std::thread::id> callThreads_;
  std::deque<std::u16string> pickerAnswers_;
  bool closeRequested_ = false;
  int minimized_ = 0;
};

using app::JsonString;

}  // namespace kestrune::app::headless

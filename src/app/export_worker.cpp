#include "app/export_worker.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>
#include <utility>

#include "platform/thread_apartment.h"

namespace kestrune::app {

// The export job's display: every call goes to the window on the UI thread.
class ExportWorker::Display final : public exporting::ExportDisplay {
 public:
  Display(ExportWorker& worker, const exporting::ExportReport& report)
      : worker_(worker), report_(report) {}

  void EnableForm(bool enabled) override {
    worker_.Send([&] { worker_.side_.EnableForm(enabled); });
  }
  std::vector<library::Track> CollectTickedTracks() override {
    std::vector<library::Track> tracks;
    worker_.Send([&] { tracks = worker_.side_.CollectTickedTracks(); });
    return tracks;
  }
  std::u16string OutputFolderText() override {
    std::u16string folder;
    worker_.Send([&] { folder = worker_.side_.TakeOutputFolder(); });
    return folder;
  }
  bool IsTicked(exporting::ExportOption option) override {
    bool ticked = false;
    worker_.Send([&] { ticked = worker_.side_.IsTicked(option); });
    return ticked;
  }
  void ShowMessage(std::u16string_view text, std::u16string_view title) override {
    worker_.Send([&] { worker_.side_.ShowMessage(text, title); });
  }
  void ShowProgressPanel() override {
    worker_.Send([&] { worker_.side_.ShowProgressPanel(); });
  }
  void ShowProgress(const exporting::ProgressView& progress) override {
    worker_.Send([&] { worker_.side_.ShowProgress(progress); });
  }
  // The update is on its way while the file it announces is copied; the panel has shown it
  // before the worker's next call to the window.
  void ShowCopyProgress(const exporting::ProgressView& progress) override {
    worker_.Post([&worker = worker_, progress] { worker.side_.ShowProgress(progress); });
  }
  void ShowFinish() override {
    // The report is the worker's own: it is read here, on the worker thread.
    const auto failed = static_cast<std::uint32_t>(std::count_if(
        report_.results.begin(), report_.results.end(), [](const exporting::TrackResult& result) {
          return result.outcome == exporting::CopyOutcome::kFailed;
        }));
    worker_.Send([&] { worker_.side_.ShowFinish(failed); });
  }

 private:
  ExportWorker& worker_;
  const exporting::ExportReport& report_;
};

ExportWorker::ExportWorker(html::HLWINDOW window, WindowExportSide& side, ExportPlatform platform)
    : window_(window), side_(side), platform_(platform) {}

ExportWorker::~ExportWorker() { StopAndWait(); }

bool ExportWorker::Start(bool libraryLoaded, std::vector<library::Playlist> playlists) {
  if (running_) return false;
  // The last job's thread has made its last call already; only its end is left to wait for.
  if (thread_.joinable()) thread_.join();
  // Cleared here rather than on the worker, so that a close right after the start is not lost.
  stop_.Clear();
  running_ = true;
  try {
    thread_ = std::thread(
        [this, libraryLoaded, playlists = std::move(playlists)] { Run(libraryLoaded, playlists); });
  } catch (const std::system_error&) {
    running_ = false;
    return false;
  }
  return true;
}

void ExportWorker::Run(bool libraryLoaded, const std::vector<library::Playlist>& playlists) {
  // The desktop library's automation objects are made and released inside this thread's
  // apartment, which lives as long as the job: declared first, it ends after all of them.
  const platform::ThreadApartment apartment;
  exporting::ExportReport report;
  Display display(*this, report);
  exporting::ExportContext context{
      display, platform_.files, stop_, {platform_.automation, platform_.clock, platform_.launcher}};
  try {
    display.EnableForm(false);
    const std::vector<library::Track> tracks = display.CollectTickedTracks();
    const std::u16string outputFolder = display.OutputFolderText();
    if (exporting::ValidateExport(libraryLoaded, tracks.size(), outputFolder, display)) {
      exporting::ExportTracks(tracks, outputFolder, playlists, context, report);
    } else {
      display.EnableForm(true);
    }
  } catch (...) {
    // Nothing may escape the worker thread: it would end the process.
  }
  try {
    Send([this] { running_ = false; });
  } catch (...) {
    // Sending is what failed; a waiting window gives up on its own.
  }
}

void ExportWorker::Send(const std::function<void()>& call) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++sent_;
  }
  sentOrRun_.notify_all();
  // A fault on the UI thread is the worker's to handle: it must not unwind the message loop.
  std::exception_ptr failure;
  html::HTMLayoutRunOnUiThread(window_, [&] {
    try {
      call();
    } catch (...) {
      failure = std::current_exception();
    }
    NoteRun(nullptr);
  });
  // Whatever was posted before has run now, in its order.
  RaisePostedFault();
  if (failure) std::rethrow_exception(failure);
}

void ExportWorker::Post(std::function<void()> call) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    sentOrRun_.wait(lock, [this] { return run_ == sent_; });
    ++sent_;
  }
  sentOrRun_.notify_all();
  RaisePostedFault();
  html::HTMLayoutPostToUiThread(window_, [this, call = std::move(call)] {
    std::exception_ptr failure;
    try {
      call();
    } catch (...) {
      failure = std::current_exception();
    }
    NoteRun(failure);
  });
}

void ExportWorker::NoteRun(std::exception_ptr postedFault) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++run_;
    if (postedFault && !postedFault_) postedFault_ = postedFault;
  }
  sentOrRun_.notify_all();
}

void ExportWorker::RaisePostedFault() {
  std::exception_ptr fault;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fault = std::exchange(postedFault_, nullptr);
  }
  if (fault) std::rethrow_exception(fault);
}

void ExportWorker::StopAndWait() {
  if (running_) {
    stop_.Raise();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      lock.unlock();
      html::HTMLayoutRunPending(window_);
      lock.lock();
      if (!running_) break;
      // Woken as soon as the worker sends its next call; the timeout only bounds a lost wake-up.
      sentOrRun_.wait_for(lock, std::chrono::milliseconds(20), [this] { return sent_ != run_; });
    }
  }
  if (thread_.joinable()) thread_.join();
}

}  // namespace kestrune::app

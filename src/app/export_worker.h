#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "export/export_job.h"
#include "html/api/htmlayout.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/media_library.h"

namespace kestrune::app {

// What an export from the window needs of the computer besides the window's own services. All
// are borrowed and outlive the window.
struct ExportPlatform {
  platform::Files& files;
  platform::MediaLibraryAutomation& automation;
  platform::Clock& clock;
  // Starts the desktop library's program first; none for a library that needs no program.
  const exporting::LibraryLauncher* launcher = nullptr;
};

// The window's side of one export as the worker sees it: each call is carried to the UI thread
// through the engine, in the order the worker makes them, and waited for; the copy loop's
// per-file update is waited for before the worker's next call instead.
class WindowExportSide {
 public:
  virtual ~WindowExportSide() = default;
  virtual void EnableForm(bool enabled) = 0;
  virtual std::vector<library::Track> CollectTickedTracks() = 0;
  // Also becomes the window's output folder, which Finish opens.
  virtual std::u16string TakeOutputFolder() = 0;
  virtual bool IsTicked(exporting::ExportOption option) = 0;
  virtual void ShowMessage(std::u16string_view text, std::u16string_view title) = 0;
  virtual void ShowProgressPanel() = 0;
  virtual void ShowProgress(const exporting::ProgressView& progress) = 0;
  // `failed` tracks could not be copied; the panel says so in its last line.
  virtual void ShowFinish(std::uint32_t failed) = 0;
};

// One export thread at a time for a window. Start and StopAndWait are called on the UI thread;
// the worker reaches the window only through `side`, on the UI thread.
class ExportWorker {
 public:
  ExportWorker(html::HLWINDOW window, WindowExportSide& side, ExportPlatform platform);
  // Waits for a running worker as StopAndWait does: it must not outlive the window.
  ~ExportWorker();
  ExportWorker(const ExportWorker&) = delete;
  ExportWorker& operator=(const ExportWorker&) = delete;

  // Starts a job unless one runs; `libraryLoaded` and the device's `playlists` are taken as they
  // stand now. False when a job was already running.
  bool Start(bool libraryLoaded, std::vector<library::Playlist> playlists);
  // Between two files the copy loop stops; a request made later is kept for the next job,
  // which clears it when it starts.
  void RequestStop() { stop_.Raise(); }
  // Whether a job runs, as the UI thread knows it: the worker's last call clears it.
  bool running() const { return running_; }
  // Asks the job to stop after its current file and waits for its end, still running the
  // worker's calls to the UI thread, so that neither waits for the other.
  void StopAndWait();

 private:
  class Display;

  void Run(bool libraryLoaded, const std::vector<library::Playlist>& playlists);
  // Runs `call` on the UI thread and waits for it.
  void Send(const std::function<void()>& call);
  // Queues `call` for the UI thread once everything sent before has run there, and goes on
  // without waiting for it: the worker is never more than one call ahead of the window.
  void Post(std::function<void()> call);
  // Counts a call run on the UI thread, keeping the first fault of a posted one for the worker.
  void NoteRun(std::exception_ptr postedFault);
  // On the worker: the fault of a posted call, raised at the worker's next call.
  void RaisePostedFault();

  html::HLWINDOW window_;
  WindowExportSide& side_;
  ExportPlatform platform_;
  exporting::StopRequest stop_;
  std::thread thread_;
  bool running_ = false;  // UI thread only
  // Calls sent to the UI thread and calls run there: a waiting UI thread runs its queue
  // while they differ.
  std::mutex mutex_;
  std::condition_variable sentOrRun_;
  std::uint64_t sent_ = 0;
  std::uint64_t run_ = 0;
  std::exception_ptr postedFault_;
};

}  // namespace kestrune::app

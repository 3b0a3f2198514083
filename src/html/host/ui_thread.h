#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kestrune::html::host {

// The way onto the UI thread: the engine is not thread safe, so a worker hands it calls. `Send`
// waits until the call has run (in the order workers send them); `Post` does not wait. The UI
// thread runs what is queued from RunQueued, which its host calls when woken.
class UiThreadQueue {
 public:
  // `wake` is called from any thread and must make the UI thread call RunQueued soon.
  explicit UiThreadQueue(std::function<void()> wake);

  void Post(std::function<void()> call);
  // On the UI thread itself the call runs at once.
  void Send(const std::function<void()>& call);
  // Runs the queued calls in order. `afterEach` runs on the UI thread after each of them, once a
  // sender waiting for that call has been answered, and before the next call is taken: what a
  // call leaves to do for the screen is done there while its sender goes on.
  void RunQueued(const std::function<void()>& afterEach = {});
  bool OnUiThread() const { return std::this_thread::get_id() == uiThread_; }

 private:
  struct Answer;
  struct Entry {
    std::function<void()> call;
    std::shared_ptr<Answer> answer;  // none for a posted call
  };

  void Enqueue(Entry entry);

  std::function<void()> wake_;
  std::thread::id uiThread_;
  std::mutex mutex_;
  std::deque<Entry> queue_;
};

}  // namespace kestrune::html::host

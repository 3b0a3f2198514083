/*
 * Queues calls from any thread onto the thread that built the queue, which is recorded as the UI
 * thread. Enqueue appends under mutex_ and calls wake_ after the lock is released. RunQueued takes
 * one entry at a time under the lock and runs it unlocked, so a running call can queue more. A
 * Send from another thread waits on its own Answer, shared with its entry, until the UI thread has
 * run the call.
 */
#include "html/host/ui_thread.h"

#include <condition_variable>

namespace kestrune::html::host {

struct UiThreadQueue::Answer {
  std::mutex mutex;
  std::condition_variable ran;
  bool done = false;

  void Give() {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    ran.notify_all();
  }
};

UiThreadQueue::UiThreadQueue(std::function<void()> wake)
    : wake_(std::move(wake)), uiThread_(std::this_thread::get_id()) {}

void UiThreadQueue::Enqueue(Entry entry) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(entry));
  }
  if (wake_) wake_();
}

void UiThreadQueue::Post(std::function<void()> call) { Enqueue({std::move(call), nullptr}); }

void UiThreadQueue::Send(const std::function<void()>& call) {
  if (OnUiThread()) {
    call();
    return;
  }
  auto answer = std::make_shared<Answer>();
  // Capturing the call by reference holds because Send does not return before the call has run.
  Enqueue({[&call] { call(); }, answer});
  std::unique_lock<std::mutex> lock(answer->mutex);
  answer->ran.wait(lock, [&] { return answer->done; });
}

void UiThreadQueue::RunQueued(const std::function<void()>& afterEach) {
  for (;;) {
    Entry entry;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return;
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    // The sender is answered even when the call throws: it must not wait for good.
    struct Answering {
      Answer* answer;
      ~Answering() {
        if (answer) answer->Give();
      }
    };
    {
      const Answering answering{entry.answer.get()};
      entry.call();
    }
    if (afterEach) afterEach();
  }
}

}  // namespace kestrune::html::host

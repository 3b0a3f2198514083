/*
 * Records repaint requests and host messages for a window that has no display, and paints the
 * united invalid area onto a canvas, either at once or, when painting in frames, only once
 * PresentFrame runs. UpdateNow, AfterPresented and PresentFrame share framePending_: while a frame
 * is pending, after-paint work waits in afterFrame_. Pump blocks on a condition variable until
 * RequestWakeUp is called or the timeout passes, then runs the window's pending work.
 */
#include "html/host/headless_host.h"

#include <algorithm>

#include "html/host/window.h"

namespace kestrune::html::host {

void HeadlessHost::Invalidate(const Rect* area) {
  ++invalidations_;
  // A null area stands for the whole client area, from the origin to size_.
  invalid_.push_back(area ? *area : Rect{0, 0, size_.width, size_.height});
}

bool HeadlessHost::UpdateNow() {
  ++immediateUpdates_;
  if (framed_) {
    framePending_ = true;
    // False tells the caller nothing was painted yet; the paint waits for PresentFrame.
    return false;
  }
  PaintInvalid();
  if (updateHook_) updateHook_();
  return true;
}

void HeadlessHost::AfterPresented(std::function<void()> work) {
  if (framePending_)
    afterFrame_.push_back(std::move(work));
  else
    work();
}

void HeadlessHost::PresentFrame() {
  PaintInvalid();
  if (updateHook_) updateHook_();
  framePending_ = false;
  std::vector<std::function<void()>> waiting;
  // Swapped out first, so work that queues more work cannot change the vector being iterated.
  waiting.swap(afterFrame_);
  for (auto& work : waiting) work();
}

void HeadlessHost::PaintInvalid() {
  if (!canvas_ || !window_ || invalid_.empty()) return;
  // All invalid rectangles are united into one box, e.g. {0,0,10,10} and {20,5,30,40} give
  // {0,0,30,40}, painted with one call.
  Rect area = invalid_.front();
  for (const Rect& r : invalid_) {
    area = {std::min(area.left, r.left), std::min(area.top, r.top), std::max(area.right, r.right),
            std::max(area.bottom, r.bottom)};
  }
  invalid_.clear();
  window_->Paint(*canvas_, area);
}

std::intptr_t HeadlessHost::SendHostMessage(unsigned message, std::uintptr_t wParam,
                                            const void* record, std::size_t recordSize) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  hostMessages_.push_back({message, wParam,
                           bytes ? std::vector<unsigned char>(bytes, bytes + recordSize)
                                 : std::vector<unsigned char>()});
  if (hostMessageHook_) {
    const HostMessage sent = hostMessages_.back();  // the hook may send another
    hostMessageHook_(sent);
  }
  return 0;
}

void HeadlessHost::RequestWakeUp() {
  std::lock_guard<std::mutex> lock(mutex_);
  wakeUp_ = true;
  woken_.notify_all();
}

bool HeadlessHost::Pump(Window& window, std::chrono::milliseconds wait) {
  bool woke;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    woke = woken_.wait_for(lock, wait, [this] { return wakeUp_; });
    // Cleared whether or not the wait timed out, so each wake-up is used by one Pump.
    wakeUp_ = false;
  }
  window.RunPending();
  return woke;
}

}  // namespace kestrune::html::host

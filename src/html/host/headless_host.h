#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "html/host/window_host.h"
#include "html/paint/canvas.h"

namespace kestrune::html::host {

// A window host without a window: it notes repaint requests, keeps a clipboard, lets the UI
// thread (the test, a scenario) run the engine's pending work when woken, and paints onto a
// canvas when given one, so that pages, input, painting and workers can be exercised without
// any display. Text is measured with FixedMetrics unless another measurer is given.
class HeadlessHost final : public WindowHost {
 public:
  explicit HeadlessHost(Size size) : size_(size) {}
  HeadlessHost(const layout::TextMeasurer& measurer, Size size)
      : measurer_(&measurer), size_(size) {}

  void Invalidate(const Rect* area) override;
  // With a canvas to render to, paints what is invalid at once; when painting in frames, asks
  // for a frame (PresentFrame) instead.
  bool UpdateNow() override;
  void AfterPresented(std::function<void()> work) override;
  void RequestWakeUp() override;
  const layout::TextMeasurer& Measurer() override {
    return measurer_ ? *measurer_ : WindowHost::Measurer();
  }
  Size ClientSize() const override { return size_; }
  std::optional<Rect> PopupArea() const override { return popupArea_; }
  // Popups stay inside the view unless told of a larger area (a host with popup windows).
  void SetPopupArea(std::optional<Rect> area) { popupArea_ = area; }
  void SetCursor(unsigned cursorType) override { cursor_ = cursorType; }
  void SetMouseCapture(bool captured) override { captured_ = captured; }
  std::u16string ClipboardText() override { return clipboard_; }
  void SetClipboardText(const std::u16string& text) override { clipboard_ = text; }

  // Measures with another measurer from now on; the window is told with HTMLayoutMeasurerChanged.
  void SetMeasurer(const layout::TextMeasurer& measurer) { measurer_ = &measurer; }

  // Messages sent to the window, each with a copy of its record, in order; answered with 0.
  struct HostMessage {
    unsigned message;
    std::uintptr_t wParam;
    std::vector<unsigned char> record;
  };
  std::intptr_t SendHostMessage(unsigned message, std::uintptr_t wParam, const void* record,
                                std::size_t recordSize) override;
  const std::vector<HostMessage>& hostMessages() const { return hostMessages_; }
  // Called with each message as it is sent, after it is kept.
  void SetHostMessageHook(std::function<void(const HostMessage&)> hook) {
    hostMessageHook_ = std::move(hook);
  }
  void ForgetHostMessages() { hostMessages_.clear(); }
  // What the window's handle and control id read as (a stand-in for a native window's).
  void SetNativeIds(std::uint32_t handle, std::uint32_t controlId) {
    nativeHandle_ = handle;
    controlId_ = controlId;
  }
  std::uint32_t NativeHandle() const override { return nativeHandle_; }
  std::uint32_t DialogControlId() const override { return controlId_; }

  // Where "redraw at once" paints: the window and the canvas (none: nowhere).
  void RenderTo(Window* window, paint::Canvas* canvas) {
    window_ = window;
    canvas_ = canvas;
  }
  // Paints the invalid area onto the canvas given to RenderTo and forgets it.
  void PaintInvalid();
  // Behaves as a host that paints only in its frame cycle (GTK): "redraw at once" waits for
  // PresentFrame, which paints and then runs the work that waited for it.
  void SetPaintsInFrames(bool framed) { framed_ = framed; }
  bool framePending() const { return framePending_; }
  void PresentFrame();
  // Called at each "redraw at once", after painting: tests read what the screen shows then.
  void SetUpdateHook(std::function<void()> hook) { updateHook_ = std::move(hook); }

  // Runs the window's pending work until nothing is left; with a timeout, first waits up to
  // that long for a wake-up from another thread. Answers whether a wake-up came.
  bool Pump(Window& window, std::chrono::milliseconds wait = std::chrono::milliseconds(0));

  int invalidations() const { return invalidations_; }
  int immediateUpdates() const { return immediateUpdates_; }
  // The areas asked to be repainted since the last paint (or ForgetInvalid).
  const std::vector<Rect>& invalidated() const { return invalid_; }
  void ForgetInvalid() { invalid_.clear(); }
  unsigned cursor() const { return cursor_; }
  bool captured() const { return captured_; }

 private:
  const layout::TextMeasurer* measurer_ = nullptr;
  Size size_;
  std::optional<Rect> popupArea_;
  int invalidations_ = 0;
  int immediateUpdates_ = 0;
  std::vector<Rect> invalid_;
  Window* window_ = nullptr;
  paint::Canvas* canvas_ = nullptr;
  unsigned cursor_ = 0;
  bool captured_ = false;
  bool framed_ = false;
  bool framePending_ = false;
  std::vector<std::function<void()>> afterFrame_;
  std::function<void()> updateHook_;
  std::u16string clipboard_;
  std::vector<HostMessage> hostMessages_;
  std::function<void(const HostMessage&)> hostMessageHook_;
  std::uint32_t nativeHandle_ = 0;
  std::uint32_t controlId_ = 0;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wakeUp_ = false;
};

}  // namespace kestrune::html::host

#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "html/api/htmlayout.h"
#include "html/canvas_gdi/gdi_canvas.h"
#include "html/host/window_host.h"

namespace kestrune::app::win32 {

// The engine's host in a Win32 window: what the engine asks of the window (repaints, "redraw at
// once" as UpdateWindow, wake-ups and timers through the window's messages, the cursor, mouse
// capture, the clipboard), and the window's messages turned into the engine's platform-neutral
// input by HTMLayoutProcND below. The window is the caller's; the host paints all of its client
// area with the GDI canvas, through the canvas's back buffer.
class Win32WindowHost final : public html::host::WindowHost {
 public:
  // Posted to the window to run the engine's queued calls, posted events and due timers.
  static constexpr UINT kWakeMessage = WM_APP + 0x100;
  static constexpr UINT_PTR kTimerId = 0x4B45;

  explicit Win32WindowHost(HWND window);
  ~Win32WindowHost() override;
  Win32WindowHost(const Win32WindowHost&) = delete;
  Win32WindowHost& operator=(const Win32WindowHost&) = delete;

  // The host of a window, once made; none for other windows.
  static Win32WindowHost* Of(HWND window);

  // The engine window to paint and feed; none before it is made and once it goes.
  void Attach(html::HLWINDOW engine);
  HWND window() const { return window_; }

  // The engine's share of the window procedure: the answer, and whether the message was taken.
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

  void Invalidate(const html::Rect* area) override;
  bool UpdateNow() override;
  const html::layout::TextMeasurer& Measurer() override { return canvas_; }
  html::Size ClientSize() const override;
  void SetMouseCapture(bool captured) override;
  void RequestWakeUp() override;
  void SetCursor(unsigned cursorType) override;
  std::u16string ClipboardText() override;
  void SetClipboardText(const std::u16string& text) override;
  std::intptr_t SendHostMessage(unsigned message, std::uintptr_t wParam, const void* record,
                                std::size_t recordSize) override;
  std::uint32_t NativeHandle() const override;
  std::uint32_t DialogControlId() const override;

 private:
  void Paint();
  void RunPending();
  bool Mouse(UINT message, WPARAM wParam, LPARAM lParam);
  bool Wheel(WPARAM wParam, LPARAM lParam);
  bool Key(unsigned cmd, unsigned code);
  // Whether the page takes a press at this point of the client area: the element under it, or
  // one of its ancestors, is a control or has a handler. Elsewhere the window's own hit test
  // decides (the top band drags the window).
  bool TakesPoint(POINT client) const;

  HWND window_;
  html::HLWINDOW engine_ = nullptr;
  html::canvas_gdi::GdiCanvas canvas_;
  std::atomic<bool> wakePending_{false};
  HCURSOR cursor_;
  bool tracking_ = false;
  int wheelRest_ = 0;
};

// The first step of the window procedure, named after the engine entry it stands for: gives the
// message to the engine host of the window; `handled` tells whether the procedure must stop
// there with the answer.
LRESULT HTMLayoutProcND(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);

}  // namespace kestrune::app::win32

#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "html/api/htmlayout.h"
#include "html/canvas_cairo/cairo_canvas.h"
#include "html/host/window_host.h"
#include "ui/main_window.h"

namespace kestrune::app::gtk {

// The program's window on a GTK 3 desktop: an undecorated 900 x 623 window with rounded corners,
// centred on the monitor, whose whole area the engine paints with cairo. It turns GTK's input
// into the engine's (mouse, wheel, keys with their virtual codes and the input method's text),
// wakes the engine through the GLib main context, and shows the cursor the page asks for.
class GtkWindowHost final : public html::host::WindowHost {
 public:
  static constexpr int kWidth = ui::kMainWindowWidth;
  static constexpr int kHeight = ui::kMainWindowHeight;
  // A press this near the top that the page does not take drags the window.
  static constexpr int kDragBand = 50;

  GtkWindowHost();
  ~GtkWindowHost() override;
  GtkWindowHost(const GtkWindowHost&) = delete;
  GtkWindowHost& operator=(const GtkWindowHost&) = delete;

  // The engine window to paint and feed; none before it is made and once it goes.
  void Attach(html::HLWINDOW window);
  // Centres the window on the primary monitor and shows it.
  void Show();
  GtkWindow* window() const { return GTK_WINDOW(window_); }
  // Ends the main loop; the program then saves and leaves. The desktop's close does the same.
  void RequestClose();
  bool closeRequested() const { return closeRequested_; }
  // Sets the cursor the page asked for last again (after the wait cursor).
  void ApplyCursor();
  // Each paint's engine time, for measuring; `started` is when the process began.
  void LogFrames(FILE* log, std::chrono::steady_clock::time_point started);

  void Invalidate(const html::Rect* area) override;
  bool UpdateNow() override;
  const html::layout::TextMeasurer& Measurer() override { return *text_; }
  html::Size ClientSize() const override { return {kWidth, kHeight}; }
  void RequestWakeUp() override;
  void SetCursor(unsigned cursorType) override;
  std::u16string ClipboardText() override;
  void SetClipboardText(const std::u16string& text) override;

 private:
  void Connect();
  void Reshape();
  void RunPending();
  void SendMouse(unsigned cmd, double x, double y, unsigned buttons, guint modifiers,
                 int wheel = 0);
  void SendKey(unsigned cmd, unsigned code, unsigned keys);
  bool Press(GdkEventButton& event);
  bool KeyPress(GdkEventKey& event);
  bool KeyRelease(GdkEventKey& event);
  void Commit(const char* text);
  void Scroll(GdkEventScroll& event);
  void Draw(cairo_t* cairo);
  // The window gained or lost the keyboard focus: the input method and the page are told.
  void WindowFocus(bool focused);
  // The window is on a screen of another scale: text is shaped anew for it.
  void ScaleChanged();

  // Text shaped at the screen's scale; replaced when the scale changes.
  std::unique_ptr<html::canvas_cairo::PangoText> text_;
  html::HLWINDOW engine_ = nullptr;
  GtkWidget* window_;
  GtkWidget* area_;
  GtkIMContext* im_;
  std::atomic<bool> wakePending_{false};
  guint timer_ = 0;
  unsigned cursor_ = 0;
  std::map<unsigned, GdkCursor*> cursors_;
  // A key press not yet given to the engine: it goes before the text the input method commits.
  bool keyPending_ = false;
  unsigned pendingKey_ = 0;
  unsigned pendingStates_ = 0;
  double wheelRest_ = 0;
  bool closeRequested_ = false;
  FILE* frameLog_ = nullptr;
  std::chrono::steady_clock::time_point started_;
  bool painted_ = false;
};

}  // namespace kestrune::app::gtk

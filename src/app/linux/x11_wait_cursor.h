#pragma once

#include <memory>

#include "app/linux/busy_cursor.h"
#include "app/linux/gtk_window_host.h"

namespace kestrune::app::gtk {

// The wait cursor put on the window by an X connection of the watchdog's own, so that it shows
// while the UI thread (and GDK's connection with it) is busy; the host sets the page's cursor
// back through GDK.
class X11WaitCursor final : public BusyCursorWatchdog::Cursors {
 public:
  // None when the window is not on an X display (Wayland): the wait cursor is then not shown.
  static std::unique_ptr<X11WaitCursor> For(GtkWindowHost& host);
  ~X11WaitCursor() override;

  void ShowWait() override;
  void Restore() override { host_.ApplyCursor(); }

 private:
  struct Connection;
  X11WaitCursor(GtkWindowHost& host, std::unique_ptr<Connection> connection);

  GtkWindowHost& host_;
  std::unique_ptr<Connection> connection_;
};

}  // namespace kestrune::app::gtk

#include "app/linux/x11_wait_cursor.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

namespace kestrune::app::gtk {

struct X11WaitCursor::Connection {
  Display* display = nullptr;
  ::Window window = 0;
  ::Cursor cursor = 0;
  int pointer = 0;                 // the XInput 2 pointer GDK sets its cursors for
  GdkCursor* gdkCursor = nullptr;  // keeps the server's cursor alive
};

std::unique_ptr<X11WaitCursor> X11WaitCursor::For(GtkWindowHost& host) {
  GtkWidget* widget = GTK_WIDGET(host.window());
  gtk_widget_realize(widget);
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkDisplay* display = gtk_widget_get_display(widget);
  if (!GDK_IS_X11_DISPLAY(display) || window == nullptr) return nullptr;
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(DisplayString(GDK_DISPLAY_XDISPLAY(display)));
  if (connection->display == nullptr) return nullptr;
  connection->window = GDK_WINDOW_XID(window);
  connection->gdkCursor = gdk_cursor_new_from_name(display, "wait");
  if (connection->gdkCursor == nullptr)
    connection->gdkCursor = gdk_cursor_new_for_display(display, GDK_WATCH);
  // A cursor is a server resource, usable from any connection.
  connection->cursor = gdk_x11_cursor_get_xcursor(connection->gdkCursor);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  connection->pointer = GDK_IS_X11_DEVICE_XI2(pointer) ? gdk_x11_device_get_id(pointer) : 0;
  return std::unique_ptr<X11WaitCursor>(new X11WaitCursor(host, std::move(connection)));
}

X11WaitCursor::X11WaitCursor(GtkWindowHost& host, std::unique_ptr<Connection> connection)
    : host_(host), connection_(std::move(connection)) {}

X11WaitCursor::~X11WaitCursor() {
  XCloseDisplay(connection_->display);
  g_object_unref(connection_->gdkCursor);
}

void X11WaitCursor::ShowWait() {
  Connection& c = *connection_;
  // GDK gives each XInput 2 pointer a cursor of its own, which outranks the window's cursor.
  if (c.pointer != 0)
    XIDefineCursor(c.display, c.pointer, c.window, c.cursor);
  else
    XDefineCursor(c.display, c.window, c.cursor);
  // Processed before the UI thread can ask for its own cursor back.
  XSync(c.display, False);
}

}  // namespace kestrune::app::gtk

/*
 * Hosts the engine's page in an undecorated, fixed-size GTK 3 toplevel with rounded corners. GDK
 * signals on the drawing area and the window become the engine's mouse, wheel, key and focus
 * input, with an input method in between for text. The area's draw signal paints the page through
 * a Cairo canvas in device pixels. The engine's pending work runs from an idle source asked for by
 * RequestWakeUp and from the one timer the engine requests. Handlers check engine_, so input
 * arriving before Attach or after Attach(nullptr) is dropped.
 */
#include "app/linux/gtk_window_host.h"

#include <time.h>

#include <cmath>

#include "app/linux/gtk_input.h"
#include "base/utf.h"

namespace kestrune::app::gtk {

namespace ev = html::events;

namespace {

// The corners are cut as CreateRoundRectRgn cuts them with a 9 x 9 ellipse.
constexpr double kCornerRadius = 4.5;

// GdkEvent is a union of the event structs, so a handler given the generic event reads the member
// its signal delivers.
template <typename Event>
Event& As(GdkEvent* event) {
  return *reinterpret_cast<Event*>(event);
}

// Row by row, the window without its four rounded-off corners.
cairo_region_t* RoundedRegion(int width, int height) {
  // cornerRows is ceil(4.5) = 5. For row 0, dy = 4.5 - 0.5 = 4 and the inset is lround(4.5 -
  // sqrt(20.25 - 16)) = lround(2.44) = 2. Rows 1 to 4 give 2, 1, 0, 0, and the bottom rows mirror
  // them through fromEdge. Each row is a band one pixel high, inset on both sides.
  cairo_region_t* region = cairo_region_create();
  const int cornerRows = static_cast<int>(std::ceil(kCornerRadius));
  for (int row = 0; row < height; ++row) {
    int inset = 0;
    const int fromEdge = std::min(row, height - 1 - row);
    if (fromEdge < cornerRows) {
      const double dy = kCornerRadius - (fromEdge + 0.5);
      inset = static_cast<int>(
          std::lround(kCornerRadius - std::sqrt(kCornerRadius * kCornerRadius - dy * dy)));
    }
    const cairo_rectangle_int_t band{inset, row, width - 2 * inset, 1};
    cairo_region_union_rectangle(region, &band);
  }
  return region;
}

long long CpuMicroseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  // Nanoseconds are truncated to whole microseconds, so 999 ns adds nothing.
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

GtkWindowHost::GtkWindowHost()
    : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      area_(gtk_drawing_area_new()),
      im_(gtk_im_multicontext_new()) {
  // Takes a reference the host owns; the destructor destroys the window and then drops that
  // reference.
  g_object_ref_sink(window_);
  // The scale of the screen the window will open on; a move to another is followed.
  text_ = std::make_unique<html::canvas_cairo::PangoText>(gtk_widget_get_scale_factor(window_));
  gtk_window_set_title(window(), "Kestrune");
  gtk_window_set_decorated(window(), FALSE);
  gtk_window_set_resizable(window(), FALSE);
  gtk_window_set_icon_name(window(), "kestrune");
  gtk_widget_set_size_request(area_, kWidth, kHeight);
  gtk_widget_set_can_focus(area_, TRUE);
  // The area is sent only the events it asks for here. Smooth scroll is among them, so touchpads
  // report the fractional deltas Scroll accumulates.
  gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                   GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                   GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                                   GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                   GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
  gtk_container_add(GTK_CONTAINER(window_), area_);
  Connect();
}

// Each g_source_remove_by_user_data call removes one source and returns FALSE when none is left,
// so the loop runs until no idle or timer source carrying this host remains.
GtkWindowHost::~GtkWindowHost() {
  // Wake-ups and the timer: every source that would call back into this host.
  while (g_source_remove_by_user_data(this)) {
  }
  for (auto& [type, cursor] : cursors_) g_object_unref(cursor);
  // The input method lets go of its client window before it is freed and before the window under
  // it is destroyed.
  gtk_im_context_set_client_window(im_, nullptr);
  g_object_unref(im_);
  gtk_widget_destroy(window_);
  g_object_unref(window_);
}

void GtkWindowHost::Connect() {
  // Returning TRUE ends the draw signal here, so no other handler paints over the page.
  g_signal_connect(area_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cairo, gpointer self) {
                     static_cast<GtkWindowHost*>(self)->Draw(cairo);
                     return TRUE;
                   }),
                   this);
  g_signal_connect(area_, "realize", G_CALLBACK(+[](GtkWidget* area, gpointer self) {
                     auto* host = static_cast<GtkWindowHost*>(self);
                     // The area's GdkWindow exists only from realize on, so the input method gets
                     // its client window here, and the toplevel is shaped at the same time.
                     gtk_im_context_set_client_window(host->im_, gtk_widget_get_window(area));
                     host->Reshape();
                   }),
                   this);
  g_signal_connect(area_, "button-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent* event, gpointer self) {
                     return static_cast<gboolean>(
                         static_cast<GtkWindowHost*>(self)->Press(As<GdkEventButton>(event)));
                   }),
                   this);
  g_signal_connect(area_, "button-release-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent* event, gpointer self) {
                     const auto& button = As<GdkEventButton>(event);
                     // A release names one button, so ButtonOf is used. Motion and crossing events
                     // carry only the held buttons in their state mask, which ButtonStates reads.
                     static_cast<GtkWindowHost*>(self)->SendMouse(
                         ev::kMouseUp, button.x, button.y, ButtonOf(button.button), button.state);
                     return TRUE;
                   }),
                   this);
  g_signal_connect(
      area_, "motion-notify-event", G_CALLBACK(+[](GtkWidget*, GdkEvent* event, gpointer self) {
        const auto& motion = As<GdkEventMotion>(event);
        static_cast<GtkWindowHost*>(self)->SendMouse(ev::kMouseMove, motion.x, motion.y,
                                                     ButtonStates(motion.state), motion.state);
        return TRUE;
      }),
      this);
  g_signal_connect(
      area_, "enter-notify-event", G_CALLBACK(+[](GtkWidget*, GdkEvent* event, gpointer self) {
        const auto& crossing = As<GdkEventCrossing>(event);
        static_cast<GtkWindowHost*>(self)->SendMouse(ev::kMouseMove, crossing.x, crossing.y,
                                                     ButtonStates(crossing.state), crossing.state);
        return TRUE;
      }),
      this);
  g_signal_connect(
      area_, "leave-notify-event", G_CALLBACK(+[](GtkWidget*, GdkEvent* event, gpointer self) {
        const auto& crossing = As<GdkEventCrossing>(event);
        // Leaving for a child window or for a grab is not leaving the page.
        if (crossing.detail != GDK_NOTIFY_INFERIOR && crossing.mode == GDK_CROSSING_NORMAL)
          static_cast<GtkWindowHost*>(self)->SendMouse(ev::kMouseLeave, crossing.x, crossing.y,
                                                       ButtonStates(crossing.state),
                                                       crossing.state);
        return TRUE;
      }),
      this);
  g_signal_connect(area_, "scroll-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent* event, gpointer self) {
                     static_cast<GtkWindowHost*>(self)->Scroll(As<GdkEventScroll>(event));
                     return TRUE;
                   }),
                   this);
  // Keys are taken on the toplevel. KeyPress and KeyRelease both return true, so GTK's own key
  // handling on the window never runs.
  g_signal_connect(window_, "key-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent* event, gpointer self) {
                     return static_cast<gboolean>(
                         static_cast<GtkWindowHost*>(self)->KeyPress(As<GdkEventKey>(event)));
                   }),
                   this);
  g_signal_connect(window_, "key-release-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent* event, gpointer self) {
                     return static_cast<gboolean>(
                         static_cast<GtkWindowHost*>(self)->KeyRelease(As<GdkEventKey>(event)));
                   }),
                   this);
  // The window's focus is the page's: the focused element shows its focus only with it.
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                     static_cast<GtkWindowHost*>(self)->WindowFocus(true);
                     // FALSE lets GTK's own focus handling run after this handler.
                     return FALSE;
                   }),
                   this);
  g_signal_connect(window_, "focus-out-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                     static_cast<GtkWindowHost*>(self)->WindowFocus(false);
                     return FALSE;
                   }),
                   this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                     static_cast<GtkWindowHost*>(self)->RequestClose();
                     // TRUE stops GTK's default, which would destroy the window; closing is left
                     // to whoever reads closeRequested_.
                     return TRUE;
                   }),
                   this);
  // A move to a monitor of another scale: text is shaped again for it and everything repainted.
  g_signal_connect(window_, "notify::scale-factor",
                   G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                     static_cast<GtkWindowHost*>(self)->ScaleChanged();
                   }),
                   this);
  g_signal_connect(im_, "commit", G_CALLBACK(+[](GtkIMContext*, const char* text, gpointer self) {
                     // UTF-8 text that may arrive while a key press is being filtered or on its
                     // own later; Commit handles both.
                     static_cast<GtkWindowHost*>(self)->Commit(text);
                   }),
                   this);
}

// Attaching a window asks for a run of its pending work at once. Passing nullptr detaches, after
// which the handlers and RunPending do nothing.
void GtkWindowHost::Attach(html::HLWINDOW window) {
  engine_ = window;
  if (engine_ != nullptr) RequestWakeUp();
}

void GtkWindowHost::Show() {
  // The primary monitor's centre, as the Windows program centres on the desktop.
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // Without a primary monitor the first one is used; with no monitor at all the window is shown
  // without a move.
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor != nullptr) {
    GdkRectangle screen;
    gdk_monitor_get_geometry(monitor, &screen);
    // On a monitor at x 1920 and 1920 wide, the left edge is 1920 + (1920 - kWidth) / 2, half the
    // spare width in.
    gtk_window_move(window(), screen.x + (screen.width - kWidth) / 2,
                    screen.y + (screen.height - kHeight) / 2);
  }
  gtk_widget_show_all(window_);
  gtk_widget_grab_focus(area_);
}

void GtkWindowHost::Reshape() {
  cairo_region_t* region = RoundedRegion(kWidth, kHeight);
  gtk_widget_shape_combine_region(window_, region);
  cairo_region_destroy(region);
}

void GtkWindowHost::RequestClose() {
  closeRequested_ = true;
  // gtk_main_quit makes the innermost gtk_main return. Outside any gtk_main only the flag is set,
  // for the caller to read.
  if (gtk_main_level() > 0) gtk_main_quit();
}

void GtkWindowHost::LogFrames(FILE* log, std::chrono::steady_clock::time_point started) {
  // A null log turns the frame lines off; `started` is the moment first-paint-us is measured from.
  frameLog_ = log;
  started_ = started;
}

void GtkWindowHost::WindowFocus(bool focused) {
  // The input method follows the window's focus, so it composes only while the window has it.
  if (focused)
    gtk_im_context_focus_in(im_);
  else
    gtk_im_context_focus_out(im_);
  if (engine_ != nullptr) html::HTMLayoutFocusInput(engine_, focused);
}

void GtkWindowHost::ScaleChanged() {
  const int scale = gtk_widget_get_scale_factor(window_);
  // text_ is rebuilt only when the scale really differs; the reshape and redraw below run on every
  // notify.
  if (scale != text_->scale()) {
    auto previous = std::move(text_);
    text_ = std::make_unique<html::canvas_cairo::PangoText>(scale);
    // The engine lets the previous text go before it is destroyed.
    if (engine_ != nullptr) html::HTMLayoutMeasurerChanged(engine_);
  }
  Reshape();
  gtk_widget_queue_draw(area_);
}

void GtkWindowHost::Draw(cairo_t* cairo) {
  if (engine_ == nullptr) return;
  GdkRectangle clip;
  // An empty clip gives false; nothing is painted and no time is logged.
  if (!gdk_cairo_get_clip_rectangle(cairo, &clip)) return;
  const auto begun = std::chrono::steady_clock::now();
  const long long begunCpu = CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
  // GTK's context is in window pixels over the screen's scale; the canvas takes one in device
  // pixels and applies the scale itself, shaping text at the device's resolution.
  cairo_save(cairo);
  const double scale = text_->scale();
  cairo_scale(cairo, 1 / scale, 1 / scale);
  {
    html::canvas_cairo::CairoCanvas canvas(cairo, *text_);
    // The engine takes the dirty area as left, top, right and bottom, so width and height are
    // added to the origin.
    html::HTMLayoutPaint(engine_, canvas,
                         {clip.x, clip.y, clip.x + clip.width, clip.y + clip.height});
  }
  // The canvas's block closes before cairo_restore, so the canvas is gone before the context
  // returns to GTK's scale.
  cairo_restore(cairo);
  if (frameLog_ != nullptr) {
    const auto ended = std::chrono::steady_clock::now();
    using std::chrono::microseconds;
    // Beside each wall time the processor time, which a machine shared with other work does
    // not stretch: the process's since it started, the UI thread's for one paint.
    if (!painted_) {
      // Only the first paint is measured from started_. painted_ is set after every paint, whether
      // or not a log is open.
      std::fprintf(frameLog_, "first-paint-us %lld\n",
                   static_cast<long long>(
                       std::chrono::duration_cast<microseconds>(ended - started_).count()));
      std::fprintf(frameLog_, "first-paint-cpu-us %lld\n",
                   CpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID));
    }
    std::fprintf(
        frameLog_, "paint-us %lld %dx%d cpu-us %lld\n",
        static_cast<long long>(std::chrono::duration_cast<microseconds>(ended - begun).count()),
        clip.width, clip.height, CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID) - begunCpu);
    // Flushed each frame, so each frame's lines reach the file at once.
    std::fflush(frameLog_);
  }
  painted_ = true;
}

void GtkWindowHost::Invalidate(const html::Rect* area) {
  // A null area repaints the whole drawing area; an empty or inverted rectangle queues nothing.
  if (area == nullptr)
    gtk_widget_queue_draw(area_);
  else if (area->width() > 0 && area->height() > 0)
    gtk_widget_queue_draw_area(area_, area->left, area->top, area->width(), area->height());
}

bool GtkWindowHost::UpdateNow() {
  GdkWindow* window = gtk_widget_get_window(area_);
  // The result is true whether or not anything was painted.
  if (window == nullptr || !gtk_widget_get_mapped(area_)) return true;  // nothing on screen yet
  // Painting outside the frame cycle is what a busy UI thread needs to show a changed screen
  // before its long work; GTK 3 still honours it, so this host paints synchronously.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(window, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gdk_display_flush(gtk_widget_get_display(area_));
  return true;
}

void GtkWindowHost::RequestWakeUp() {
  // exchange sets the flag and returns its old value, so only the first request after a run adds
  // an idle source, and later requests share it.
  if (wakePending_.exchange(true)) return;
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer self) {
        static_cast<GtkWindowHost*>(self)->RunPending();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void GtkWindowHost::RunPending() {
  // The flag is cleared before the engine runs, so a wake-up asked for during HTMLayoutRunPending
  // schedules a fresh run instead of being lost.
  wakePending_ = false;
  if (engine_ == nullptr) return;
  // `next` is the delay in milliseconds to the engine's next timed work, negative for none. The
  // previous timer is removed either way, so at most one exists.
  const int next = html::HTMLayoutRunPending(engine_);
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
  if (next < 0) return;
  timer_ = g_timeout_add(
      static_cast<guint>(next),
      +[](gpointer self) {
        auto* host = static_cast<GtkWindowHost*>(self);
        // timer_ is zeroed first so that RunPending does not remove the source being dispatched
        // now. G_SOURCE_REMOVE then ends this source, and RunPending may add a new one.
        host->timer_ = 0;
        host->RunPending();
        return G_SOURCE_REMOVE;
      },
      this);
}

void GtkWindowHost::SetCursor(unsigned cursorType) {
  // The type is kept even before the window is realized; ApplyCursor then has no window to set it
  // on.
  cursor_ = cursorType;
  ApplyCursor();
}

void GtkWindowHost::ApplyCursor() {
  GdkWindow* window = gtk_widget_get_window(window_);
  if (window == nullptr) return;
  // Cursors are cached per type, so each is created once and released in the destructor. The
  // reference into the map lets a new cursor be stored in place.
  GdkCursor*& cursor = cursors_[cursor_];
  if (cursor == nullptr)
    cursor = gdk_cursor_new_from_name(gtk_widget_get_display(window_), CursorName(cursor_));
  // The toplevel's own cursor: the page fills the whole window, and the wait cursor is set on
  // the same native window.
  gdk_window_set_cursor(window, cursor);
}

std::u16string GtkWindowHost::ClipboardText() {
  // gtk_clipboard_wait_for_text runs a nested main loop until the owner answers, so other sources
  // can be dispatched meanwhile. No text gives an empty string.
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (text == nullptr) return {};
  std::u16string result = base::DecodeUtf8(text);
  g_free(text);
  return result;
}

void GtkWindowHost::SetClipboardText(const std::u16string& text) {
  const std::string utf8 = base::EncodeUtf8(text);
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.data(),
                         static_cast<gint>(utf8.size()));
}

void GtkWindowHost::SendMouse(unsigned cmd, double x, double y, unsigned buttons, guint modifiers,
                              int wheel) {
  if (engine_ == nullptr) return;
  ev::MouseInput input;
  input.cmd = cmd;
  // floor rather than a plain cast keeps points left of or above the area negative: x = -0.5 gives
  // -1, where the cast alone would give 0.
  input.pos = {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
  input.buttons = buttons;
  input.keys = KeyStates(modifiers);
  input.wheelDelta = wheel;
  html::HTMLayoutMouseInput(engine_, input);
}

bool GtkWindowHost::Press(GdkEventButton& event) {
  if (engine_ == nullptr) return true;
  gtk_widget_grab_focus(area_);
  unsigned cmd = ev::kMouseDown;
  // GDK_3BUTTON_PRESS and other types are ignored; the third press of a triple click goes out as
  // an ordinary press.
  if (event.type == GDK_2BUTTON_PRESS) {
    cmd = ev::kMouseDClick;
  } else if (event.type != GDK_BUTTON_PRESS) {
    return true;
  } else if (GdkEvent* next = gdk_event_peek()) {
    // Windows reports a double click in place of the second press; GTK reports both, the
    // double click right behind the press.
    const bool doubleClick = next->type == GDK_2BUTTON_PRESS && next->button.button == event.button;
    gdk_event_free(next);
    if (doubleClick) return true;
  }
  ev::MouseInput input;
  input.cmd = cmd;
  input.pos = {static_cast<int>(std::floor(event.x)), static_cast<int>(std::floor(event.y))};
  input.buttons = ButtonOf(event.button);
  input.keys = KeyStates(event.state);
  const bool taken = html::HTMLayoutMouseInput(engine_, input);
  // Only a primary press the page does not take, within kDragBand pixels of the top, starts a
  // move. The page first gets a matching up, so it is not left holding a press during the drag.
  if (!taken && cmd == ev::kMouseDown && event.button == GDK_BUTTON_PRIMARY &&
      event.y < kDragBand) {
    // The page's band of the title bar: the press ends here for the page and moves the window.
    input.cmd = ev::kMouseUp;
    html::HTMLayoutMouseInput(engine_, input);
    gtk_window_begin_move_drag(window(), static_cast<gint>(event.button),
                               static_cast<gint>(event.x_root), static_cast<gint>(event.y_root),
                               event.time);
  }
  // True in every case, so no other handler sees the press.
  return true;
}

void GtkWindowHost::Scroll(GdkEventScroll& event) {
  int notches = 0;
  switch (event.direction) {
    case GDK_SCROLL_UP:
      // One notch up is +1 and one down is -1, the sign this host gives the engine's wheel delta.
      notches = 1;
      break;
    case GDK_SCROLL_DOWN:
      notches = -1;
      break;
    case GDK_SCROLL_SMOOTH:
      // Touchpads scroll by fractions of a notch; the rest waits for the next event.
      wheelRest_ -= event.delta_y;
      // Three smooth events of delta_y 0.4 leave wheelRest_ at -0.4, -0.8 and then -1.2. At that
      // point trunc gives -1, one notch down, and -0.2 carries over.
      notches = static_cast<int>(std::trunc(wheelRest_));
      wheelRest_ -= notches;
      break;
    default:
      // Left and right scrolling are dropped.
      return;
  }
  if (notches != 0)
    SendMouse(ev::kMouseWheel, event.x, event.y, ButtonStates(event.state), event.state, notches);
}

void GtkWindowHost::SendKey(unsigned cmd, unsigned code, unsigned keys) {
  if (engine_ == nullptr) return;
  ev::KeyInput input;
  input.cmd = cmd;
  input.keyCode = code;
  input.keys = keys;
  html::HTMLayoutKeyInput(engine_, input);
}

bool GtkWindowHost::KeyPress(GdkEventKey& event) {
  // keyPending_ marks the press as not yet sent. If the input method commits text during
  // filtering, Commit sends the key down ahead of the text and clears the flag.
  keyPending_ = true;
  pendingKey_ = VirtualKey(event);
  pendingStates_ = KeyStates(event.state);
  const bool filtered = gtk_im_context_filter_keypress(im_, &event);
  if (keyPending_) {
    // Nothing was committed: a key without text, or one the input method is composing with.
    keyPending_ = false;
    constexpr unsigned kVkProcessKey = 0xE5;
    // A press the input method swallowed without text goes out as kVkProcessKey, whatever the key.
    // A key with no virtual key (0) and no text sends nothing.
    const unsigned key = filtered ? kVkProcessKey : pendingKey_;
    if (key != 0) SendKey(ev::kKeyDown, key, pendingStates_);
    // Enter types a carriage return, as on Windows, for a text area to take.
    if (!filtered && key == ev::kVkReturn) SendKey(ev::kKeyChar, u'\r', pendingStates_);
  }
  // Always true, so the window's own key handling never runs.
  return true;
}

bool GtkWindowHost::KeyRelease(GdkEventKey& event) {
  // The release goes through the input method too, yet every release with a virtual key is sent,
  // filtered or not.
  gtk_im_context_filter_keypress(im_, &event);
  if (const unsigned key = VirtualKey(event)) SendKey(ev::kKeyUp, key, KeyStates(event.state));
  return true;
}

void GtkWindowHost::Commit(const char* text) {
  unsigned states = 0;
  // A commit outside a key press, such as text the input method finishes later, sends no key down
  // and no modifier states.
  if (keyPending_) {
    keyPending_ = false;
    states = pendingStates_;
    if (pendingKey_ != 0) SendKey(ev::kKeyDown, pendingKey_, pendingStates_);
  }
  // Text goes out as UTF-16 units, so a character outside the Basic Multilingual Plane arrives as
  // two kKeyChar events, one per surrogate.
  for (const char16_t unit : base::DecodeUtf8(text)) SendKey(ev::kKeyChar, unit, states);
}

}  // namespace kestrune::app::gtk

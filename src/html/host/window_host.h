#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "html/dom/geometry.h"
#include "html/dom/handle.h"
#include "html/layout/text_measurer.h"

namespace kestrune::html::host {

class Window;

// The platform side of a window: what the engine asks of the native window (or of a test).
// The platform paints by calling HTMLayoutPaint with its canvas for the invalid area.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Something must be repainted; no area means the whole window. The engine asks for the
  // smallest area it knows to be affected.
  virtual void Invalidate(const Rect* area) = 0;
  // "Redraw at once", modelled on Win32's UpdateWindow: what is invalid must reach the screen
  // before the engine call that asked returns. A host that paints synchronously (Win32, through
  // its back buffer) paints it here and answers true. A host that paints only inside its own
  // frame cycle (GTK) cannot: it asks for a frame now and answers false, and the area shows with
  // that frame. For a call a worker sends to the UI thread, the window asks right after the
  // call has answered the worker, before the UI thread takes anything else.
  virtual bool UpdateNow() { return true; }
  // Runs `work` once everything asked to be redrawn at once is on the screen: at once when it
  // already is, else right after the frame that shows it. Work that must follow a visible
  // change (a device scan after its waiting panel shows) goes through here, so that both kinds
  // of host keep the order.
  virtual void AfterPresented(std::function<void()> work) { work(); }
  // How text is measured in this window: the measuring side of the canvas it paints with, in
  // CSS pixels at the window's scale. The default measures with FixedMetrics (no fonts), for
  // windows that are never shown. A host whose measurer changes (a window moved to a screen of
  // another scale) calls HTMLayoutMeasurerChanged; page lengths stay in CSS pixels, and the
  // host's canvas scales them to the screen.
  virtual const layout::TextMeasurer& Measurer();
  // The size of the view when the window is made; later sizes come through
  // HTMLayoutSetViewSize.
  virtual Size ClientSize() const = 0;
  // Where popups (menus, drop-down lists) must stay, in view coordinates. None: inside the view,
  // which is all a host without windows has. A host that shows each popup as a top-level window
  // of its own (Win32, GTK) answers its screen's work area relative to the view's origin, so a
  // menu may reach past the window's edge; it places that popup window on the screen where the
  // engine laid the popup out, and paints it with the view's canvas.
  virtual std::optional<Rect> PopupArea() const { return std::nullopt; }
  // An element holds the mouse: the platform window should get the pointer's input even
  // outside itself until it is released.
  virtual void SetMouseCapture(bool captured) { (void)captured; }
  // Called from any thread: make the UI thread call Window::RunPending soon.
  virtual void RequestWakeUp() = 0;
  virtual void SetCursor(unsigned cursorType) { (void)cursorType; }
  virtual std::u16string ClipboardText() { return {}; }
  virtual void SetClipboardText(const std::u16string& text) { (void)text; }
  // A message for the platform window's own procedure, sent at once: `record` is the block its
  // pointer parameter points at (`recordSize` bytes, valid during the call only). A host that
  // does not take the message answers 0.
  virtual std::intptr_t SendHostMessage(unsigned message, std::uintptr_t wParam, const void* record,
                                        std::size_t recordSize) {
    (void)message, (void)wParam, (void)record, (void)recordSize;
    return 0;
  }
  // The platform window's handle and its dialog control id, as 32-bit record fields carry them
  // (a window handle's significant bits fit in 32 on 64-bit Windows too).
  virtual std::uint32_t NativeHandle() const { return 0; }
  virtual std::uint32_t DialogControlId() const { return 0; }
};

// Where Window::SetElementHtml puts the parsed HTML (the engine's insertion modes 0 to 5).
enum InsertionMode : unsigned {
  kReplaceContent = 0,
  kInsertAtStart = 1,
  kAppendAfterLast = 2,
  kReplaceElement = 3,
  kInsertBefore = 4,
  kInsertAfter = 5,
};

// Notifications to the program's callback, the engine's codes.
enum NotificationCode : unsigned {
  kNotifyLoadData = 0xB01,
  kNotifyDocumentComplete = 0xB04,
  kNotifyAttachBehavior = 0xB07,
};
inline constexpr unsigned kWmNotify = 0x004E;

struct NotificationHeader {
  Window* window;
  std::uintptr_t idFrom;
  unsigned code;
};

// A file the page needs. The program answers with DataReady during the call (or fills
// outData/outDataSize); otherwise the engine loads it itself.
struct LoadDataNotification {
  NotificationHeader header;
  const char16_t* uri;
  const void* outData;
  unsigned outDataSize;
  unsigned dataType;  // events::DataType
  dom::Element* principal;
  dom::Element* initiator;
};

// A behavior an element names; the program fills the three fields to attach a handler. When
// it does, its handler serves the name and the engine's built-in control of that name (told by
// `builtInControl`) is not attached: the program decides, knowing what it replaces.
struct AttachBehaviorNotification {
  NotificationHeader header;
  dom::Element* element;
  const char* behaviorName;
  dom::ElementEventProc elementProc;
  void* elementTag;
  unsigned elementEvents;
  bool builtInControl;  // the engine has a control of this name
};

// (message, wParam, lParam, context): message is kWmNotify and lParam points at the header.
using NotificationCallback = std::intptr_t (*)(unsigned message, std::uintptr_t wParam,
                                               std::intptr_t lParam, void* context);

}  // namespace kestrune::html::host

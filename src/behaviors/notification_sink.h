#pragma once

#include <cstdint>

#include "html/api/htmlayout.h"

namespace kestrune::behaviors {

// The engine's notification codes that reach the program's window, one operation each.
enum NotificationCode : unsigned {
  kCreateControl = 0xB00,
  kLoadData = 0xB01,
  kControlCreated = 0xB02,
  kDataLoaded = 0xB03,
  kDocumentComplete = 0xB04,
  kDestroyControl = 0xB06,
  kAttachBehavior = 0xB07,
  kDialogCreated = 0xB0F,
  kDocumentLoaded = 0xB10,
};

// The program's notification handler base. NotificationCallback reads the code of the header
// and calls the operation of that code; every default answers 0, and attach behavior answers
// from the behavior registry.
class NotificationSink {
 public:
  NotificationSink() = default;
  NotificationSink(const NotificationSink&) = delete;
  NotificationSink& operator=(const NotificationSink&) = delete;
  virtual ~NotificationSink() = default;

  // The virtual operations, in the engine's slot order.
  virtual std::intptr_t OnCreateControl(html::host::NotificationHeader& header);
  virtual std::intptr_t OnControlCreated(html::host::NotificationHeader& header);
  virtual std::intptr_t OnDestroyControl(html::host::NotificationHeader& header);
  virtual std::intptr_t OnLoadData(html::host::LoadDataNotification& notification);
  // The engine sends no data-loaded notification with a body of its own: only its header.
  virtual std::intptr_t OnDataLoaded(html::host::NotificationHeader& header);
  virtual std::intptr_t OnDocumentComplete(html::host::NotificationHeader& header);
  // Finds the named behavior in the registry and, if it gives a handler for the element, fills
  // the notification's element procedure (ElementEventCallback), tag and event groups.
  virtual std::intptr_t OnAttachBehavior(html::host::AttachBehaviorNotification& notification);
  virtual std::intptr_t OnDialogCreated(html::host::NotificationHeader& header);
  virtual std::intptr_t OnDocumentLoaded(html::host::NotificationHeader& header);
};

// The notification callback given to HTMLayoutSetCallback with the sink as context: lParam
// points at the notification's header. Codes without an operation answer 0.
std::intptr_t NotificationCallback(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                   void* context);

}  // namespace kestrune::behaviors

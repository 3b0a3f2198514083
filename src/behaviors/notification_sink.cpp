/*
 * Dispatches engine notifications to a sink object. The callback reads the code at the head of the
 * notification and calls the sink's operation for it, reading the header as the load-data or
 * attach-behavior structure for those two codes. Default operations do nothing and answer 0,
 * except attach behavior, which fills the notification from the registry first.
 */
#include "behaviors/notification_sink.h"

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

using html::host::NotificationHeader;

std::intptr_t NotificationSink::OnCreateControl(NotificationHeader&) { return 0; }
std::intptr_t NotificationSink::OnControlCreated(NotificationHeader&) { return 0; }
std::intptr_t NotificationSink::OnDestroyControl(NotificationHeader&) { return 0; }
std::intptr_t NotificationSink::OnLoadData(html::host::LoadDataNotification&) { return 0; }
std::intptr_t NotificationSink::OnDataLoaded(html::host::NotificationHeader&) { return 0; }
std::intptr_t NotificationSink::OnDocumentComplete(NotificationHeader&) { return 0; }

std::intptr_t NotificationSink::OnAttachBehavior(
    html::host::AttachBehaviorNotification& notification) {
  AttachBehavior(notification);
  // The answer is 0 whether or not a behavior was attached; the outcome shows only in the
  // notification's fields.
  return 0;
}

std::intptr_t NotificationSink::OnDialogCreated(NotificationHeader&) { return 0; }
std::intptr_t NotificationSink::OnDocumentLoaded(NotificationHeader&) { return 0; }

std::intptr_t NotificationCallback(unsigned, std::uintptr_t, std::intptr_t lParam, void* context) {
  // Without a sink or a notification there is nothing to read, so the answer is 0.
  if (context == nullptr || lParam == 0) return 0;
  auto& sink = *static_cast<NotificationSink*>(context);
  auto& header = *reinterpret_cast<NotificationHeader*>(lParam);
  // Each code's structure begins with the header.
  switch (header.code) {
    case kCreateControl:
      return sink.OnCreateControl(header);
    case kLoadData:
      // Only these two codes are read as a wider structure; the others get the bare header.
      return sink.OnLoadData(reinterpret_cast<html::host::LoadDataNotification&>(header));
    case kControlCreated:
      return sink.OnControlCreated(header);
    case kDataLoaded:
      return sink.OnDataLoaded(header);
    case kDocumentComplete:
      return sink.OnDocumentComplete(header);
    case kDestroyControl:
      return sink.OnDestroyControl(header);
    case kAttachBehavior:
      return sink.OnAttachBehavior(
          reinterpret_cast<html::host::AttachBehaviorNotification&>(header));
    case kDialogCreated:
      return sink.OnDialogCreated(header);
    case kDocumentLoaded:
      return sink.OnDocumentLoaded(header);
    default:
      return 0;
  }
}

}  // namespace kestrune::behaviors

/*
 * Makes an element act like a button that sends its window a command record. A press captures the
 * pointer and marks the element current. The release frees the capture and sends only if the
 * element was still current, has an id, and the pointer lies in its border box.
 */
#include "behaviors/command.h"

#include "behaviors/host_records.h"
#include "engine/element_handle.h"

namespace kestrune::behaviors {

namespace ev = html::events;
using engine::ElementHandle;

namespace {

void SendCommand(const ElementHandle& element, const std::u16string& id) {
  CommandRecord record{};
  // The record is filled in order: head, then the id text, then the element, before it goes to the
  // host window.
  WriteRecordHead(record.data(), element, kCommandNotification);
  WriteRecordText(record.data(), command_record::kId, id);
  WriteRecordElement(record.data(), command_record::kElement, element);
  SendToHostWindow(element, kCommandNotification, record.data(), record.size());
}

}  // namespace

Command::Command() : NamedBehavior(ev::kHandleMouse, "command") {}

bool Command::HandleMouse(HELEMENT he, ev::MouseParams& params) {
  const ElementHandle element(he);
  if (params.cmd == ev::kMouseDown) {
    element.Capture();
    element.SetState(html::dom::kStateCurrent, 0, true);
    return true;
  }
  if (params.cmd != ev::kMouseUp) return false;
  element.ReleaseCapture();
  const bool wasCurrent = element.HasState(html::dom::kStateCurrent);
  if (wasCurrent) element.SetState(0, html::dom::kStateCurrent, true);
  // The pointer's position is the view's; so is the box asked for.
  const auto box = element.Location(ev::kViewRelative | ev::kBorderBox);
  const bool inside = box && box->Contains(params.posDocument);
  const std::u16string id = element.Attribute("id").value_or(u"");
  if (inside && wasCurrent && !id.empty()) SendCommand(element, id);
  return true;
}

}  // namespace kestrune::behaviors

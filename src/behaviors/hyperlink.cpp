/*
 * Serves the links of a page. A press and release, or a space or return key, becomes the engine's
 * hyperlink click plus a link record sent to the host window, and entering or leaving the link
 * sends a record too. Notify builds that record. An activated link to an anchor in the page
 * scrolls to it instead, and one whose target names an element of the page loads the URL into that
 * element; in both cases the window is not told.
 */
#include "behaviors/hyperlink.h"

#include <vector>

#include "behaviors/host_records.h"
#include "engine/element_ops.h"

namespace kestrune::behaviors {

namespace ev = html::events;
using engine::ElementHandle;
using html::dom::kStateCurrent;

namespace {

ElementHandle DocumentRoot(const ElementHandle& element) {
  ElementHandle root = element;
  // Climbs parents until none is left, so the root is the link's topmost ancestor.
  for (ElementHandle up = root.Parent(); up; up = up.Parent()) root = up;
  return root;
}

std::u16string AbsoluteUrl(const ElementHandle& element, const std::u16string& url) {
  // The buffer is one unit longer than the engine is told, so the combined URL always ends in a
  // zero even when it fills all 2048 units.
  std::vector<char16_t> buffer(kRecordTextUnits + 1, u'\0');
  const std::size_t units = std::min(url.size(), kRecordTextUnits);
  std::copy(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(units), buffer.begin());
  html::HTMLayoutCombineURL(element.get(), buffer.data(), static_cast<unsigned>(kRecordTextUnits));
  return std::u16string(buffer.data());
}

// Fills the link record and sends it, unless the link was an anchor in the page or loads into
// an element of the page.
void Notify(const ElementHandle& link, std::uint32_t reason) {
  LinkRecord record{};
  WriteRecordHead(record.data(), link, kLinkNotification);
  WriteRecordWord(record.data(), link_record::kReason, reason);
  std::u16string url;
  if (const auto href = link.Attribute("href")) {
    // For href "#top" the page is searched for id or name "top"; only if nothing matches does the
    // link go on to the window as a URL.
    if (reason == kLinkActivated && !href->empty() && href->front() == u'#') {
      const std::u16string name = href->substr(1);
      const ElementHandle anchor =
          engine::SelectFirst(DocumentRoot(link), "[id='%S'],[name='%S']", {name, name});
      if (anchor) {
        anchor.ScrollToView(false, true);
        return;
      }
    }
    url = AbsoluteUrl(link, *href);
    WriteRecordText(record.data(), link_record::kHref, url);
  }
  if (const auto target = link.Attribute("target")) {
    // A target beginning with an underscore, and a link without a URL, go to the window as text.
    if (reason == kLinkActivated && !target->empty() && target->front() != u'_' && !url.empty()) {
      if (const ElementHandle frame = DocumentRoot(link).FindById(*target)) {
        html::HTMLayoutRequestElementData(frame.get(), url.c_str(), ev::kDataHtml, link.get());
        return;
      }
    }
    WriteRecordText(record.data(), link_record::kTarget, *target);
  }
  WriteRecordElement(record.data(), link_record::kElement, link);
  SendToHostWindow(link, kLinkNotification, record.data(), record.size());
}

}  // namespace

// A link of a page serves as the engine's own would (it posts the same hyperlink click), and
// tells the window besides.
Hyperlink::Hyperlink()
    : NamedBehavior(ev::kHandleMouse | ev::kHandleKey | ev::kHandleFocus | ev::kHandleMethodCall,
                    "hyperlink", BuiltIn::kReplace) {}

// Pages style links by :link and :visited, as they do the engine's own links.
void Hyperlink::Attached(HELEMENT he) {
  ElementHandle(he).SetState(html::dom::kStateLink, 0, false);
}

bool Hyperlink::HandleMouse(HELEMENT he, ev::MouseParams& params) {
  const ElementHandle link(he);
  switch (params.cmd) {
    case ev::kMouseEnter:
      Notify(link, kLinkEntered);
      return true;
    case ev::kMouseLeave:
      Notify(link, kLinkLeft);
      return true;
    case ev::kMouseDown:
      if (!(params.buttonState & ev::kMainMouseButton)) return false;
      // The pressed mark lets a release activate the link only when the press began on it.
      link.SetState(kStateCurrent, 0, true);
      return true;
    case ev::kMouseUp:
      if (!link.HasState(kStateCurrent)) return false;
      // Visited is set and the pressed mark cleared in one call, before the click is posted and
      // the window is told.
      link.SetState(html::dom::kStateVisited, kStateCurrent, true);
      link.Post(ev::kHyperlinkClick, link, ev::kByMouseClick);
      Notify(link, kLinkActivated);
      return true;
    default:
      return false;
  }
}

bool Hyperlink::OnKey(HELEMENT he, HELEMENT, unsigned eventType, unsigned keyCode, unsigned) {
  if (eventType != ev::kKeyUp || (keyCode != ev::kVkSpace && keyCode != ev::kVkReturn)) {
    return false;
  }
  const ElementHandle link(he);
  // Keys have no press mark to check: the key release alone activates the link.
  link.SetState(html::dom::kStateVisited, 0, true);
  link.Post(ev::kHyperlinkClick, link, ev::kByKeyClick);
  Notify(link, kLinkActivated);
  return true;
}

bool Hyperlink::OnFocus(HELEMENT, HELEMENT, unsigned) { return true; }

bool Hyperlink::OnMethodCall(HELEMENT he, unsigned methodId, ev::MethodParams&) {
  // A click call only focuses the link; it neither posts the click nor notifies the window.
  if (methodId != ev::kDoClick) return false;
  ElementHandle(he).SetState(html::dom::kStateFocus, 0, true);
  return true;
}

}  // namespace kestrune::behaviors

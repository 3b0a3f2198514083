/*
 * Keeps the windows created through the C-style interface and forwards per-window calls to them.
 * Three process-wide tables share the state: documents to windows, so an element handle can find
 * its window; open batches per window; and the list that owns each window from create to destroy.
 * Settle is how a DOM change asks for an update: inside a batch it only marks the batch pending,
 * and the outermost HTMLayoutEndBatch runs a single Update. Most entry points answer a null window
 * with kInvalidWindow before touching it.
 */
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "html/api/registry.h"

namespace kestrune::html {

namespace api_internal {
namespace {

// Maps a document to its window; Register replaces any earlier entry for the same document.
std::map<const dom::Document*, host::Window*>& Windows() {
  static std::map<const dom::Document*, host::Window*> windows;
  return windows;
}

// Windows inside HTMLayoutBeginBatch: how deep, and whether a change waits for the end.
struct Batch {
  // Counts nested HTMLayoutBeginBatch calls still open.
  int depth = 0;
  // Set when Settle was called during the batch.
  bool pending = false;
};
std::map<const host::Window*, Batch>& Batches() {
  static std::map<const host::Window*, Batch> batches;
  return batches;
}

// The interface's windows live until HTMLayoutDestroyWindow.
std::vector<std::unique_ptr<host::Window>>& Owned() {
  static std::vector<std::unique_ptr<host::Window>> owned;
  return owned;
}

}  // namespace

// Null for a null element or one whose document has no registered window.
host::Window* WindowOf(const dom::Element* element) {
  if (element == nullptr) return nullptr;
  auto found = Windows().find(element->document());
  return found == Windows().end() ? nullptr : found->second;
}

void Register(host::Window& window) { Windows()[&window.document()] = &window; }
// Also drops an open batch, since the batch table is keyed by the window's address.
void Unregister(host::Window& window) {
  Windows().erase(&window.document());
  Batches().erase(&window);
}

// Inside a batch the update waits for HTMLayoutEndBatch; otherwise it runs at once.
void Settle(const dom::Element* element) {
  host::Window* window = WindowOf(element);
  if (window == nullptr) return;
  if (auto batch = Batches().find(window); batch != Batches().end()) {
    batch->second.pending = true;
    return;
  }
  window->Update();
}

}  // namespace api_internal

// The first call creates the entry with depth 0 through operator[].
DomResult HTMLayoutBeginBatch(HLWINDOW window) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  ++api_internal::Batches()[window].depth;
  return DomResult::kOk;
}

// Begin, Begin, End drops depth to 1 and returns; the next End drops it to 0, erases the entry and
// runs Update only if something was settled. End with no open batch gives kInvalidParameter.
DomResult HTMLayoutEndBatch(HLWINDOW window) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  auto& batches = api_internal::Batches();
  auto batch = batches.find(window);
  if (batch == batches.end()) return DomResult::kInvalidParameter;
  if (--batch->second.depth > 0) return DomResult::kOk;
  const bool pending = batch->second.pending;
  // Erased before Update, so any Settle reached during Update no longer finds the batch.
  batches.erase(batch);
  if (pending) window->Update();
  return DomResult::kOk;
}

// The returned handle is a raw pointer into the owned list and stays valid until
// HTMLayoutDestroyWindow.
HLWINDOW HTMLayoutCreateWindow(host::WindowHost& host) {
  auto& owned = api_internal::Owned();
  owned.push_back(std::make_unique<host::Window>(host));
  api_internal::Register(*owned.back());
  return owned.back().get();
}

// Unregisters before erasing, because erasing destroys the Window. A handle not in the list is
// unregistered but nothing is freed.
void HTMLayoutDestroyWindow(HLWINDOW window) {
  if (window == nullptr) return;
  api_internal::Unregister(*window);
  auto& owned = api_internal::Owned();
  std::erase_if(owned,
                [window](const std::unique_ptr<host::Window>& w) { return w.get() == window; });
}

DomResult HTMLayoutSetCallback(HLWINDOW window, NotificationCallback callback, void* context) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  window->SetCallback(callback, context);
  return DomResult::kOk;
}

DomResult HTMLayoutLoadHtml(HLWINDOW window, const unsigned char* bytes, std::size_t length) {
  return HTMLayoutLoadHtmlEx(window, bytes, length, nullptr);
}

DomResult HTMLayoutLoadHtmlEx(HLWINDOW window, const unsigned char* bytes, std::size_t length,
                              const char16_t* baseUrl) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  // A null base URL becomes an empty string; a failed load is reported as kInvalidParameter.
  return window->LoadHtml(bytes, length, baseUrl ? std::u16string(baseUrl) : std::u16string())
             ? DomResult::kOk
             : DomResult::kInvalidParameter;
}

DomResult HTMLayoutDataReady(HLWINDOW window, const char16_t* uri, const unsigned char* bytes,
                             std::size_t length) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  if (uri == nullptr) return DomResult::kInvalidParameter;
  return window->DataReady(uri, bytes, length) ? DomResult::kOk : DomResult::kOperationFailed;
}

DomResult HTMLayoutWindowAttachEventHandler(HLWINDOW window, ElementEventProc proc, void* tag,
                                            unsigned subscription) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  if (proc == nullptr) return DomResult::kInvalidParameter;
  window->dispatcher().AttachWindowHandler(proc, tag, subscription);
  return DomResult::kOk;
}

DomResult HTMLayoutWindowDetachEventHandler(HLWINDOW window, ElementEventProc proc, void* tag) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  // Detaching a proc and tag pair that was not attached gives kInvalidParameter.
  return window->dispatcher().DetachWindowHandler(proc, tag) ? DomResult::kOk
                                                             : DomResult::kInvalidParameter;
}

bool HTMLayoutMouseInput(HLWINDOW window, const events::MouseInput& input) {
  if (window == nullptr) return false;
  return window->MouseInput(input);
}

bool HTMLayoutKeyInput(HLWINDOW window, const events::KeyInput& input) {
  if (window == nullptr) return false;
  // Update runs after every key, whether the input handled it or not.
  const bool handled = window->input().Key(input);
  window->Update();
  return handled;
}

// Returns milliseconds until the next pending work, or -1 for a null window or none pending.
int HTMLayoutRunPending(HLWINDOW window) {
  if (window == nullptr) return -1;
  const auto next = window->RunPending();
  if (!next) return -1;
  // Rounded up, so a 0.2 ms wait reports 1, not 0.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*next).count());
}

void HTMLayoutRunOnUiThread(HLWINDOW window, const std::function<void()>& call) {
  if (window) window->uiThread().Send(call);
}

void HTMLayoutPostToUiThread(HLWINDOW window, std::function<void()> call) {
  // An empty function is dropped here; HTMLayoutRunOnUiThread does no such check.
  if (window && call) window->uiThread().Post(std::move(call));
}

DomResult HTMLayoutSetViewSize(HLWINDOW window, Size size) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  // Zero width or height is accepted; only negative sizes are refused.
  if (size.width < 0 || size.height < 0) return DomResult::kInvalidParameter;
  window->SetViewSize(size);
  return DomResult::kOk;
}

DomResult HTMLayoutRunAfterRedraw(HLWINDOW window, std::function<void()> work) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  if (!work) return DomResult::kInvalidParameter;
  window->AfterRedraw(std::move(work));
  return DomResult::kOk;
}

void HTMLayoutFocusInput(HLWINDOW window, bool windowFocused) {
  if (window == nullptr) return;
  window->input().WindowFocus(windowFocused);
  window->Update();
}

DomResult HTMLayoutMeasurerChanged(HLWINDOW window) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  window->MeasurerChanged();
  return DomResult::kOk;
}

DomResult HTMLayoutPaint(HLWINDOW window, paint::Canvas& canvas, const Rect& area) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  window->Paint(canvas, area);
  return DomResult::kOk;
}

std::intptr_t HTMLayoutSendHostMessage(HLWINDOW window, unsigned message, std::uintptr_t wParam,
                                       const void* record, std::size_t recordSize) {
  // A null window answers 0.
  if (window == nullptr) return 0;
  return window->host().SendHostMessage(message, wParam, record, recordSize);
}

DomResult HTMLayoutGetHostWindowIds(HLWINDOW window, std::uint32_t* handle,
                                    std::uint32_t* controlId) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  // Each out-pointer is optional and filled only when given.
  if (handle) *handle = window->host().NativeHandle();
  if (controlId) *controlId = window->host().DialogControlId();
  return DomResult::kOk;
}

DomResult HTMLayoutGetRootElement(HLWINDOW window, HELEMENT* root) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  if (root == nullptr) return DomResult::kInvalidParameter;
  *root = window->document().root();
  return DomResult::kOk;
}

DomResult HTMLayoutFindElement(HLWINDOW window, Point point, HELEMENT* element) {
  if (window == nullptr) return DomResult::kInvalidWindow;
  if (element == nullptr) return DomResult::kInvalidParameter;
  *element = window->geometry().HitTest(point);
  // A miss leaves *element null and reports kOperationFailed.
  return *element ? DomResult::kOk : DomResult::kOperationFailed;
}

}  // namespace kestrune::html

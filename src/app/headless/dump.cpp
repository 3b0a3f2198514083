/*
 * Dumps the headless window's document, from its root element, to a JSON file.
 */
#include "app/document_dump.h"
#include "app/headless/headless_app.h"

namespace kestrune::app::headless {

bool HeadlessApp::WriteDump(const std::filesystem::path& json) {
  return WriteDocumentDump(Root().get(), json);
}

}  // namespace kestrune::app::headless

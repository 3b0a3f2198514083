#pragma once

#include <filesystem>

#include "html/api/htmlayout.h"

namespace kestrune::app::headless {

// Writes the document under `root` as JSON: one object per element in document order, with its
// depth, tag, id, attributes, states, visibility, text and laid-out box. False when the file
// cannot be written.
bool WriteDocumentDump(html::HELEMENT root, const std::filesystem::path& json);

}  // namespace kestrune::app::headless

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "html/api/htmlayout.h"

namespace kestrune::app {

// A JSON string literal (quotes included) of UTF-16 text.
std::string JsonString(std::u16string_view text);

// Writes the document under `root` as JSON, for tests that read what a window shows: one object
// per element in document order, with its depth, tag, id, attributes, states, visibility, text
// and laid-out box. False when the file cannot be written.
bool WriteDocumentDump(html::HELEMENT root, const std::filesystem::path& json);

}  // namespace kestrune::app

#pragma once

#include <istream>
#include <ostream>

#include "app/headless/headless_app.h"

namespace kestrune::app::headless {

// Exit statuses of a script run.
inline constexpr int kScriptDone = 0;
inline constexpr int kScriptFileFailed = 1;  // a snapshot or dump could not be written
inline constexpr int kScriptBadLine = 64;    // an unknown command, or a selector without a match

// Runs the commands, one a line, until the end, `quit`, or the window closing; a failing line
// ends the run with its status and a message naming the line on `errors`.
int RunScript(HeadlessApp& app, std::istream& script, std::ostream& errors);

}  // namespace kestrune::app::headless

/*
 * Turns the program's command-line words into an Options value. The first word picks the command
 * or asks for help. Each later word is then matched in turn: for export, the export-only switches
 * are tried first through ParseExportArgument, then the shared --device and --playlist. Options
 * that take a value consume the next word by advancing the shared index `i`. Any refusal stops
 * parsing, leaves a message in `error` and yields no options. An export must also end with exactly
 * one way of choosing its tracks.
 */
#include "cli/options.h"

#include <limits>

#include "base/text.h"
#include "base/utf.h"

namespace kestrune::cli {

// The help text for the three commands, written as one concatenated literal.
const char* const kUsage =
    "usage: kestrune-cli devices [--device DIR]\n"
    "       kestrune-cli list [--device DIR] [--playlist INDEX] [--json]\n"
    "       kestrune-cli export [--device DIR] [--out DIR] [--organized | --flat] "
    "[--playlists-m3u]\n"
    "                           (--all | --playlist INDEX | --search TEXT | --ids ID,ID...)\n";

namespace {

// "52,53": track ids, none empty.
std::optional<std::vector<std::uint32_t>> ParseIds(std::u16string_view list) {
  std::vector<std::uint32_t> ids;
  std::size_t start = 0;
  for (;;) {
    // Each piece runs from `start` to the next comma, or to the end of the list. Example: "52,53"
    // gives "52" (start 0, comma 2), then "53" (start 3, no comma).
    const std::size_t comma = list.find(u',', start);
    // When no comma is left, passing npos as the count makes substr take the rest of the list.
    const auto id = base::ParseDecimalU32(
        list.substr(start, comma == std::u16string_view::npos ? comma : comma - start));
    // One piece that ParseDecimalU32 refuses makes the whole list fail, so no partial id list is
    // kept.
    if (!id) return std::nullopt;
    ids.push_back(*id);
    if (comma == std::u16string_view::npos) return ids;
    start = comma + 1;
  }
}

// Only consulted when an option is the last word, so that the user is told it needs a value rather
// than that it is unexpected.
bool TakesValue(std::u16string_view argument) {
  return argument == u"--device" || argument == u"--playlist" || argument == u"--out" ||
         argument == u"--search" || argument == u"--ids";
}

// Takes the export option at `i` (and its value); false when it is none of them. A mistake
// leaves its explanation in `error`.
bool ParseExportArgument(const std::vector<std::u16string>& arguments, std::size_t& i,
                         Options& options, std::string& error) {
  const std::u16string& argument = arguments[i];
  // A value option in last place falls through to `return false`, and ParseOptions then reports
  // the missing value.
  const bool hasValue = i + 1 < arguments.size();
  if (argument == u"--organized" || argument == u"--flat") {
    // --organized and --flat share one field, so whichever comes later wins.
    options.organized = argument == u"--organized";
  } else if (argument == u"--all") {
    options.all = true;
  } else if (argument == u"--playlists-m3u") {
    options.playlistsM3u = true;
  } else if (argument == u"--out" && hasValue) {
    options.out = arguments[++i];
  } else if (argument == u"--search" && hasValue) {
    options.search = arguments[++i];
    // Returns true with the message set, because the option was recognised; ParseOptions sees the
    // non-empty `error` and stops.
    if (options.search->empty()) error = "--search takes a text that is not empty";
  } else if (argument == u"--ids" && hasValue) {
    auto ids = ParseIds(arguments[++i]);
    if (!ids)
      error = "--ids takes track ids separated by commas, like 52,53";
    else
      options.ids = std::move(*ids);
  } else {
    // Lets ParseOptions try the shared options, and then its own error messages, on this word.
    return false;
  }
  return true;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::u16string>& arguments,
                                    std::string& error) {
  Options options;
  // No words at all give default Options, the same result as the help words.
  if (arguments.empty()) return options;
  const std::u16string& command = arguments.front();
  if (command == u"devices") {
    options.command = Command::kDevices;
  } else if (command == u"list") {
    options.command = Command::kList;
  } else if (command == u"export") {
    options.command = Command::kExport;
  } else if (command == u"help" || command == u"--help" || command == u"-h") {
    return options;
  } else {
    error = "unknown command: " + base::EncodeUtf8(command);
    return std::nullopt;
  }

  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    const bool exporting = options.command == Command::kExport;
    // When an export switch is taken but its value was refused, the message is already in `error`.
    if (exporting && ParseExportArgument(arguments, i, options, error)) {
      if (!error.empty()) return std::nullopt;
    } else if (argument == u"--json" && options.command == Command::kList) {
      options.json = true;
    } else if (argument == u"--device" && hasValue) {
      options.device = arguments[++i];
      // An empty folder would put the device at the root of the file system.
      if (options.device->empty()) {
        error = "--device takes a folder that is not empty";
        return std::nullopt;
      }
    } else if (argument == u"--playlist" && hasValue && options.command != Command::kDevices) {
      const auto index = base::ParseDecimal(arguments[++i]);
      // -1 is the only negative allowed. Values above the int32 maximum are refused so that the
      // cast below keeps the number unchanged.
      if (!index || *index < -1 || *index > std::numeric_limits<std::int32_t>::max()) {
        error = "--playlist takes a playlist number from 0, or -1 for the whole device";
        return std::nullopt;
      }
      options.playlist = static_cast<std::int32_t>(*index);
    } else if (!hasValue && TakesValue(argument)) {
      error = base::EncodeUtf8(argument) + " needs a value after it";
      return std::nullopt;
    } else {
      error = "unexpected argument: " + base::EncodeUtf8(argument);
      return std::nullopt;
    }
  }
  if (options.command == Command::kExport) {
    // A present playlist counts even when it is -1. Example: "--all --ids 5" gives 2 and is
    // refused; giving none gives 0 and is refused too.
    const int choices = (options.all ? 1 : 0) + (options.playlist ? 1 : 0) +
                        (options.search ? 1 : 0) + (options.ids.empty() ? 0 : 1);
    if (choices != 1) {
      error =
          "export takes exactly one of --all, --playlist INDEX, --search TEXT and --ids ID,ID...";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace kestrune::cli

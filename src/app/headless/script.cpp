/*
 * Reads a script of UI commands one line at a time and drives a HeadlessApp with it: clicks by
 * selector, row or point, pointer moves and drags, waits, typed text, keys, picker answers,
 * snapshots and dumps. Small helpers trim lines, split a trailing modifier word off an argument,
 * and read bounded decimal numbers and key names into the engine's virtual key codes. RunScript
 * stops at the first line it cannot read or that the app refuses. It writes that line's number to
 * the error stream and returns the line's status.
 */
#include "app/headless/script.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/utf.h"

namespace kestrune::app::headless {

namespace {

namespace ev = html::events;

constexpr unsigned kVkF1 = 0x70;  // F2 to F12 follow it

// Script key names and the engine's virtual keys they press. Single letters and F1 to F12 are not
// listed here; KeyCode reads them itself.
const std::map<std::string, unsigned> kKeyNames = {
    {"Enter", ev::kVkReturn},  {"Escape", ev::kVkEscape},  {"Tab", ev::kVkTab},
    {"Up", ev::kVkUp},         {"Down", ev::kVkDown},      {"PageUp", ev::kVkPrior},
    {"PageDown", ev::kVkNext}, {"Home", ev::kVkHome},      {"End", ev::kVkEnd},
    {"Space", ev::kVkSpace},   {"Left", ev::kVkLeft},      {"Right", ev::kVkRight},
    {"Delete", ev::kVkDelete}, {"Backspace", ev::kVkBack},
};

std::string Trim(const std::string& text) {
  // Only spaces, tabs and carriage returns are trimmed, so a script with CRLF endings reads like
  // one with LF. A line holding nothing else gives an empty string.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Splits a trailing "shift" or "ctrl" off the argument.
unsigned TakeModifier(std::string& argument) {
  // Only the last word is looked at, and at most one modifier comes off: "ok ctrl shift" gives
  // shift and leaves "ok ctrl". An argument with no space is never a modifier, so "shift" alone
  // stays the argument.
  const auto space = argument.find_last_of(' ');
  if (space == std::string::npos) return 0;
  const std::string last = argument.substr(space + 1);
  unsigned keys = 0;
  if (last == "shift") keys = ev::kShiftKeyPressed;
  if (last == "ctrl") keys = ev::kControlKeyPressed;
  if (keys != 0) argument = Trim(argument.substr(0, space));
  return keys;
}

std::optional<unsigned> RowNumber(const std::string& text) {
  // At most nine decimal digits, so std::stoul cannot overflow, and the largest value, 999999999,
  // still fits the int the callers cast it to. Signs, spaces and empty text are refused.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return static_cast<unsigned>(std::stoul(text));
}

// `count` whole numbers separated by spaces, each as RowNumber reads it; none when the text
// holds another count or anything else.
std::optional<std::vector<int>> Numbers(const std::string& text, std::size_t count) {
  std::istringstream words(text);
  std::vector<int> numbers;
  std::string word;
  // The stream skips repeated spaces between words. One bad word refuses the whole text, and so
  // does a wrong count: "10 20 30" with a count of 2 gives none.
  while (words >> word) {
    const auto number = RowNumber(word);
    if (!number) return std::nullopt;
    numbers.push_back(static_cast<int>(*number));
  }
  if (numbers.size() != count) return std::nullopt;
  return numbers;
}

std::optional<unsigned> KeyCode(const std::string& name) {
  const auto found = kKeyNames.find(name);
  if (found != kKeyNames.end()) return found->second;
  // A single letter of either case presses its upper-case code: "q" gives 'Q'. "F" alone is taken
  // here as the letter, not as a function key.
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
    return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(name[0])));
  // F1 to F12
  if (name.size() >= 2 && name[0] == 'F') {
    const auto number = RowNumber(name.substr(1));
    // "F5" reads 5 and gives kVkF1 + 4; "F0", "F13" and "Fx" fall through to none.
    if (number && *number >= 1 && *number <= 12) return kVkF1 + *number - 1;
  }
  return std::nullopt;
}

}  // namespace

int RunScript(HeadlessApp& app, std::istream& script, std::ostream& errors) {
  std::string line;
  int number = 0;
  // The lambda returns the status it was given, so each failing branch ends the run in one
  // statement. `number` counts every line read, blank and comment lines included, so the message
  // names the line as it stands in the file.
  auto fail = [&](int status, const std::string& what) {
    errors << "kestrune-headless: line " << number << ": " << what << '\n';
    return status;
  };
  // closed() is checked before each read, so once the window has closed no later line is read, not
  // even a bad one.
  while (!app.closed() && std::getline(script, line)) {
    ++number;
    const std::string text = Trim(line);
    if (text.empty() || text[0] == '#') continue;
    const auto space = text.find(' ');
    // With no space, substr up to npos takes the whole text as the command, and the argument is
    // empty.
    const std::string command = text.substr(0, space);
    std::string argument = space == std::string::npos ? "" : Trim(text.substr(space + 1));
    if (command == "click" || command == "dblclick") {
      // Only the single-click forms take a modifier; for dblclick a trailing "shift" stays part of
      // the selector.
      const unsigned keys = command == "click" ? TakeModifier(argument) : 0;
      if (argument.empty() || !app.Click(argument, keys, command == "dblclick"))
        return fail(kScriptBadLine, "no element matches '" + argument + "'");
    } else if (command == "click-row" || command == "dblclick-row") {
      const unsigned keys = command == "click-row" ? TakeModifier(argument) : 0;
      const auto row = RowNumber(argument);
      if (!row || !app.ClickRow(*row, keys, command == "dblclick-row"))
        return fail(kScriptBadLine, "no row " + argument + " in TabMusicList");
    } else if (command == "click-at") {
      // The modifier comes off first, so "10 20 ctrl" leaves "10 20". y must be digits only, so a
      // third number fails the line.
      const unsigned keys = TakeModifier(argument);
      const auto gap = argument.find(' ');
      const auto x = RowNumber(argument.substr(0, gap));
      const auto y =
          gap == std::string::npos ? std::nullopt : RowNumber(Trim(argument.substr(gap + 1)));
      if (!x || !y || !app.ClickPoint({static_cast<int>(*x), static_cast<int>(*y)}, keys))
        return fail(kScriptBadLine, "no point '" + argument + "' in the window");
    } else if (command == "move-at") {
      const auto point = Numbers(argument, 2);
      if (!point || !app.MovePoint({(*point)[0], (*point)[1]}))
        return fail(kScriptBadLine, "no point '" + argument + "' in the window");
    } else if (command == "drag-at") {
      const auto points = Numbers(argument, 4);
      if (!points || !app.DragPoints({(*points)[0], (*points)[1]}, {(*points)[2], (*points)[3]}))
        return fail(kScriptBadLine, "no points '" + argument + "' in the window");
    } else if (command == "wait") {
      const auto milliseconds = Numbers(argument, 1);
      // A wait above 60000 ms fails the line rather than being shortened.
      if (!milliseconds || (*milliseconds)[0] > 60000)
        return fail(kScriptBadLine, "not a wait of 0 to 60000 ms: '" + argument + "'");
      app.Wait((*milliseconds)[0]);
    } else if (command == "type") {
      // The rest of the line as written, spaces included.
      app.Type(
          base::DecodeUtf8(space == std::string::npos ? "" : line.substr(line.find("type") + 5)));
    } else if (command == "key") {
      const unsigned keys = TakeModifier(argument);
      const auto code = KeyCode(argument);
      if (!code) return fail(kScriptBadLine, "unknown key '" + argument + "'");
      app.Key(*code, keys);
    } else if (command == "picker") {
      app.QueuePickerAnswer(base::DecodeUtf8(argument));
    } else if (command == "wait-export") {
      app.WaitForExport();
    } else if (command == "snapshot") {
      // An empty path fails the line without calling the app, with the same status as a write the
      // app reports as failed.
      if (argument.empty() || !app.WriteSnapshot(base::PathFromText(base::DecodeUtf8(argument))))
        return fail(kScriptFileFailed, "cannot write the snapshot '" + argument + "'");
    } else if (command == "dump") {
      if (argument.empty() || !app.WriteDump(base::PathFromText(base::DecodeUtf8(argument))))
        return fail(kScriptFileFailed, "cannot write the dump '" + argument + "'");
    } else if (command == "quit") {
      app.Quit();
    } else {
      // Any other word ends the run, so a misspelt command is never skipped silently.
      return fail(kScriptBadLine, "unknown command '" + command + "'");
    }
  }
  // Reached at the end of the stream or once the app has closed.
  return kScriptDone;
}

}  // namespace kestrune::app::headless

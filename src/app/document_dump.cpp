// The document as JSON, one object per element in document order, for tests outside the
// program to read what the window shows.
#include "app/document_dump.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <utility>

#include "base/utf.h"

namespace kestrune::app {

std::string JsonString(std::u16string_view text) {
  const std::string utf8 = base::EncodeUtf8(text);
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      // Six characters plus the terminating NUL, so eight bytes always fit.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

namespace {

namespace ev = html::events;

// Each set bit of an element's state is written by its name in the "states" array, in this table's
// order.
constexpr std::pair<unsigned, const char*> kStateNames[] = {
    {0x1, "link"},
    {0x2, "hover"},
    {0x4, "active"},
    {0x8, "focus"},
    {0x10, "visited"},
    {0x20, "current"},
    {0x40, "checked"},
    {0x80, "disabled"},
    {0x100, "readonly"},
    {0x200, "expanded"},
    {0x400, "collapsed"},
    {0x800, "incomplete"},
    {0x1000, "animating"},
    {0x2000, "focusable"},
    {0x4000, "anchor"},
    {0x8000, "synthetic"},
    {0x10000, "ownspopup"},
    {0x20000, "tabfocus"},
    {0x40000, "empty"},
    {0x80000, "busy"},
    {0x100000, "dragover"},
    {0x200000, "droptarget"},
    {0x400000, "moving"},
    {0x800000, "copying"},
    {0x1000000, "dragsource"},
    {0x2000000, "dropmarker"},
    {0x4000000, "pressed"},
    {0x8000000, "popup"},
    {0x10000000, "ltr"},
    {0x20000000, "rtl"},
};

// Tag and attribute names arrive as narrow strings; decoding them as UTF-8 lets them share
// JsonString's escaping.
std::string AsciiJson(const std::string& text) { return JsonString(base::DecodeUtf8(text)); }

// Writes the element's object, then recurses into its children, so the output is one flat array in
// document order with depth showing nesting. `first` is shared by the whole walk and decides
// whether a comma precedes the object.
void DumpElement(std::ostream& out, html::HELEMENT element, int depth, bool& first) {
  std::string tag;
  html::HTMLayoutGetElementType(element, &tag);
  std::optional<std::u16string> id;
  html::HTMLayoutGetAttributeByName(element, "id", &id);
  out << (first ? "\n" : ",\n") << "{\"depth\": " << depth << ", \"tag\": " << AsciiJson(tag)
      << ", \"id\": " << JsonString(id.value_or(u"")) << ", \"attributes\": {";
  first = false;
  unsigned count = 0;
  html::HTMLayoutGetAttributeCount(element, &count);
  for (unsigned i = 0; i < count; ++i) {
    std::string name;
    std::u16string value;
    html::HTMLayoutGetNthAttribute(element, i, &name, &value);
    out << (i ? ", " : "") << AsciiJson(name) << ": " << JsonString(value);
  }
  out << "}, \"states\": [";
  unsigned state = 0;
  html::HTMLayoutGetElementState(element, &state);
  bool firstState = true;
  for (const auto& [bit, name] : kStateNames) {
    if ((state & bit) == 0) continue;
    out << (firstState ? "" : ", ") << '"' << name << '"';
    firstState = false;
  }
  bool visible = false;
  html::HTMLayoutIsElementVisible(element, &visible);
  std::u16string text;
  html::HTMLayoutGetElementInnerText16(element, &text);
  out << "], \"visible\": " << (visible ? "true" : "false") << ", \"text\": " << JsonString(text)
      << ", \"rect\": ";
  html::Rect box;
  // The border box relative to the view; when the engine cannot place the element, "rect" is null.
  if (html::HTMLayoutGetElementLocation(element, &box, ev::kViewRelative | ev::kBorderBox) ==
      html::DomResult::kOk)
    out << '[' << box.left << ", " << box.top << ", " << box.width() << ", " << box.height() << ']';
  else
    out << "null";
  out << '}';
  unsigned children = 0;
  html::HTMLayoutGetChildrenCount(element, &children);
  for (unsigned i = 0; i < children; ++i) {
    html::HELEMENT child = nullptr;
    // A child whose lookup fails is skipped together with its whole subtree.
    if (html::HTMLayoutGetNthChild(element, i, &child) == html::DomResult::kOk && child)
      DumpElement(out, child, depth + 1, first);
  }
}

}  // namespace

// An empty root still yields a valid empty array. The result is the stream's state after writing,
// so a failed write also gives false.
bool WriteDocumentDump(html::HELEMENT root, const std::filesystem::path& json) {
  std::ofstream out(json, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << '[';
  bool first = true;
  if (root) DumpElement(out, root, 0, first);
  out << "\n]\n";
  return static_cast<bool>(out);
}

}  // namespace kestrune::app

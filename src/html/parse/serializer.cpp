/*
 * Serializes a DOM element back to UTF-16 HTML text. AppendStartTag writes a tag with all of its
 * attributes, each value double-quoted and escaped. AppendContent walks the descendants with an
 * explicit stack, escaping text except directly inside style or script. InnerHtml emits only that
 * content, while OuterHtml wraps it in the element's own start and end tags. Void elements get
 * neither content nor an end tag.
 */
#include "html/parse/serializer.h"

#include <vector>

#include "base/text.h"
#include "html/parse/html_parser.h"

namespace kestrune::html::parse {
namespace {

void AppendStartTag(const dom::Element& element, std::u16string& out) {
  out.push_back(u'<');
  out += dom::NameOf(element.tag());
  for (const dom::Attribute& attribute : element.attributes()) {
    out.push_back(u' ');
    out += dom::NameOf(attribute.name);
    out += u"=\"";
    base::AppendHtmlEscaped(out, attribute.value, true);
    out.push_back(u'"');
  }
  out.push_back(u'>');
}

// Walks without recursion: an end marker (the element with `closing` set) follows its content.
void AppendContent(const dom::Element& element, std::u16string& out) {
  struct Step {
    const dom::Node* node;
    bool closing;
  };
  std::vector<Step> pending;
  // Children are pushed last-first so that the first child is popped first.
  for (auto it = element.nodes().rbegin(); it != element.nodes().rend(); ++it)
    pending.push_back({*it, false});
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    if (!step.node->IsElement()) {
      const dom::Element* parent = step.node->parent();
      const std::u16string_view text = static_cast<const dom::Text*>(step.node)->text();
      // A text node with no parent is escaped like any other.
      if (parent && (parent->tag() == dom::kAtomStyle || parent->tag() == dom::kAtomScript)) {
        out += text;
      } else {
        base::AppendHtmlEscaped(out, text, false);
      }
      continue;
    }
    const auto* child = static_cast<const dom::Element*>(step.node);
    if (step.closing) {
      out += u"</";
      out += dom::NameOf(child->tag());
      out.push_back(u'>');
      continue;
    }
    AppendStartTag(*child, out);
    // A void element pushes no end marker and no children.
    if (IsVoidElement(child->tag())) continue;
    // The end marker goes under the children, so it pops after all of them: for <b>x</b>, the
    // stack holds end-b, then x on top.
    pending.push_back({child, true});
    for (auto it = child->nodes().rbegin(); it != child->nodes().rend(); ++it)
      pending.push_back({*it, false});
  }
}

}  // namespace

std::u16string InnerHtml(const dom::Element& element) {
  std::u16string out;
  AppendContent(element, out);
  return out;
}

std::u16string OuterHtml(const dom::Element& element) {
  std::u16string out;
  AppendStartTag(element, out);
  if (IsVoidElement(element.tag())) return out;
  AppendContent(element, out);
  out += u"</";
  out += dom::NameOf(element.tag());
  out.push_back(u'>');
  return out;
}

std::u16string EscapeText(std::u16string_view text) {
  std::u16string out;
  base::AppendHtmlEscaped(out, text, false);
  return out;
}

}  // namespace kestrune::html::parse

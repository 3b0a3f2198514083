/*
 * Lays out the inline content of a block container in lines. ItemsOf first flattens a range of
 * child nodes into a flat list: text, atomic boxes, open and close marks for inline elements, line
 * breaks, and out-of-flow boxes. LineBuilder then walks that list once and cuts it into lines,
 * keeping each line's extent above and below the baseline, plus runs and fragments when placing.
 * Measure computes heights and lays atomic children out. Place builds again with every width and
 * positions those children from their existing boxes, without laying them out. Intrinsic builds
 * with an unbounded width to get minimum and maximum widths.
 */
#include "html/layout/inline_layout.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "base/text.h"
#include "html/controls/control.h"
#include "html/dom/states.h"
#include "html/layout/renderer.h"

namespace kestrune::html::layout {
namespace {

using css::ComputedStyle;
using css::WhiteSpace;

// kAbsolute: an absolutely positioned box met in the layout pass, registered with its
// containing block once its line's place is known.
enum class ItemKind : std::uint8_t { kText, kAtomic, kOpen, kClose, kBreak, kAbsolute };

// One flattened piece of inline content. For text, `element` is the parent element. `offset` is
// the count of text characters before the item, summed in document order over every text node met.
struct Item {
  ItemKind kind;
  Element* element;
  const ComputedStyle* style;
  std::u16string_view text;
  std::uint32_t offset;
};

struct Rules {
  bool collapse;  // runs of white space become one space; newlines are spaces
  bool wrap;      // lines break at spaces when they are full
  bool newlines;  // a newline ends the line
};

// Maps white-space to the three behaviours. For example, pre-wrap keeps every space, wraps and
// breaks at newlines. Normal, and any value not listed, collapses and wraps but treats newlines as
// spaces.
Rules RulesOf(WhiteSpace ws) {
  switch (ws) {
    case WhiteSpace::kNoWrap:
      return {true, false, false};
    case WhiteSpace::kPre:
      return {false, false, true};
    case WhiteSpace::kPreWrap:
      return {false, true, true};
    case WhiteSpace::kPreLine:
      return {true, true, true};
    case WhiteSpace::kNormal:
      break;
  }
  return {true, true, false};
}

// Anything not displayed inline, such as an inline-block, sits on the line as one unsplittable
// box.
bool IsAtomic(const ComputedStyle& style) { return style.display != css::Display::kInline; }

// An input button shows its value; it has no child nodes for it.
const std::u16string* ButtonValue(const Element& element) {
  // Only a childless input qualifies. The returned value attribute may itself be null, and ItemsOf
  // then falls back to the child nodes.
  if (element.tag() != dom::kAtomInput || !element.nodes().empty()) return nullptr;
  const std::u16string* type = element.Attr(dom::kAtomType);
  if (!type || (*type != u"button" && *type != u"submit" && *type != u"reset")) return nullptr;
  return element.Attr(dom::kAtomValue);
}

// Used only by Measure, so that an empty edit, password or textarea control still gets one line of
// height.
bool IsTextControl(const Element& element) {
  const controls::Control* control = controls::ControlOf(element);
  if (!control) return false;
  const unsigned type = control->Type(element);
  return type == controls::kCtlEdit || type == controls::kCtlPassword ||
         type == controls::kCtlTextarea;
}

// Inline elements nested deeper than this become atomic items, which bounds Collect's recursion.
constexpr int kMaxInlineDepth = 64;

// Appends items for nodes [first, end), with `end` clamped to the node count. `offset` grows by
// each text node's length even when the text is dropped because its parent has no style. An inline
// element recurses between an open and a close mark. A null ctx, as in Place and Intrinsic, skips
// out-of-flow children and leaves every box untouched.
void Collect(Element& parent, std::uint32_t first, std::uint32_t end, std::vector<Item>& items,
             std::uint32_t& offset, LayoutContext* ctx, int depth) {
  const auto& nodes = parent.nodes();
  end = std::min<std::uint32_t>(end, static_cast<std::uint32_t>(nodes.size()));
  for (std::uint32_t i = first; i < end; ++i) {
    dom::Node* node = nodes[i];
    // Every non-element node is read as a text node.
    if (!node->IsElement()) {
      const std::u16string_view text = static_cast<const dom::Text*>(node)->text();
      if (parent.style())
        items.push_back({ItemKind::kText, &parent, parent.style().get(), text, offset});
      offset += static_cast<std::uint32_t>(text.size());
      continue;
    }
    auto& child = *static_cast<Element*>(node);
    const Placement placement = PlacementOf(child, ctx);
    // Out-of-flow boxes are recorded only in the layout pass. With a null ctx they fall through to
    // the skip below.
    if (placement == Placement::kOutOfFlow && ctx) {
      items.push_back({ItemKind::kAbsolute, &child, child.style().get(), {}, offset});
      continue;
    }
    if (placement != Placement::kInFlow) continue;
    const ComputedStyle* style = child.style().get();
    if (child.tag() == dom::kAtomBr) {
      items.push_back({ItemKind::kBreak, &child, style, {}, offset});
    } else if (IsAtomic(*style) || child.tag() == dom::kAtomImg || depth >= kMaxInlineDepth) {
      items.push_back({ItemKind::kAtomic, &child, style, {}, offset});
    } else {
      if (ctx) {
        // The inline element's box is reset to zero and its dirty flags are cleared. Its content
        // is laid out here, as part of the container's lines.
        Box& box = EnsureBox(child);
        box.flags = kBoxInline;
        box.x = box.y = box.width = box.height = 0;
        child.ClearDirty(dom::kLayoutDirty | dom::kChildLayoutDirty | dom::kPaintDirty);
      }
      items.push_back({ItemKind::kOpen, &child, style, {}, offset});
      Collect(child, 0, static_cast<std::uint32_t>(child.nodes().size()), items, offset, ctx,
              depth + 1);
      items.push_back({ItemKind::kClose, &child, style, {}, offset});
    }
  }
}

std::vector<Item> ItemsOf(const InlineRange& range, LayoutContext* ctx) {
  std::vector<Item> items;
  std::uint32_t offset = 0;
  // A button input shows its value as a single text item at offset 0, in place of any child nodes.
  if (const std::u16string* value = ButtonValue(*range.container)) {
    items.push_back({ItemKind::kText, range.container, range.container->style().get(), *value, 0});
  } else {
    Collect(*range.container, range.firstNode, range.endNode, items, offset, ctx, 0);
  }
  return items;
}

// Top and bottom of a piece of a line, from the baseline (negative: above it).
struct Extent {
  int top = 0, bottom = 0;
};

// Splits the line height's leading into half above and the rest below the font box, with the
// integer half truncated toward zero. Example: ascent 12, descent 4 and line height 20 give
// leading 4 and above 2, so the extent runs from -14 to 6. Super with font size 10 shifts by -3,
// giving -17 to 3.
Extent TextExtent(const ComputedStyle& style, LayoutContext& ctx) {
  const FontMetrics& m = ctx.MetricsOf(style);
  const int lineHeight = ctx.LineHeightOf(style);
  const int leading = lineHeight - (m.ascent + m.descent);
  const int above = leading / 2;
  int shift = 0;
  if (style.verticalAlign == css::VerticalAlign::kSub)
    shift = static_cast<int>(style.fontSize * 0.2f);
  if (style.verticalAlign == css::VerticalAlign::kSuper)
    shift = -static_cast<int>(style.fontSize * 0.35f);
  return {shift - m.ascent - above, shift + m.descent + (leading - above)};
}

// Builds lines from items: heights always, runs and places when asked.
class LineBuilder {
 public:
  // The strut is the container font's extent. Each line starts from it, so no line with content is
  // shorter than one line of that font.
  LineBuilder(Element& container, int width, bool measure, bool place, PlaceMode mode, Point origin,
              LayoutContext& ctx)
      : style_(*container.style()),
        width_(width),
        measure_(measure),
        place_(place),
        mode_(mode),
        origin_(origin),
        ctx_(ctx),
        strut_(TextExtent(style_, ctx)) {
    StartLine();
  }

  // The closing EndLine flushes the last line. A break sets hasContent_ first, so a line holding
  // only a <br> still takes height. An absolute box records X(), which measures any pending run so
  // the box sits where the text before it ends.
  void Run(const std::vector<Item>& items) {
    for (const Item& item : items) {
      switch (item.kind) {
        case ItemKind::kText:
          Text(item);
          break;
        case ItemKind::kAtomic:
          Atomic(item);
          break;
        case ItemKind::kOpen:
          Open(item);
          break;
        case ItemKind::kClose:
          Close(item);
          break;
        case ItemKind::kBreak:
          hasContent_ = true;
          EndLine();
          break;
        case ItemKind::kAbsolute:
          absolutes_.push_back({item.element, X()});
          break;
      }
    }
    EndLine();
  }

  // `size` sums the height of every line, while `lines` is filled only when placing. Intrinsic
  // sets `intrinsicMode` before calling Run.
  LinesSize size;
  std::vector<PlacedLine> lines;
  int minWidth = 0;  // the widest piece no soft wrap can split (intrinsic widths)
  bool intrinsicMode = false;

 private:
  // An atomic box whose y must wait until EndLine knows its line's baseline and height.
  struct PendingAtomic {
    Element* element;
    Box* box;
    int x;
    Extent extent;
    css::VerticalAlign align;
    Edges margins;
  };

  // Resets the per-line state only. `open_` and `lastCollapsed_` carry over, so open inline
  // elements continue on the next line.
  void StartLine() {
    x_ = 0;
    hasContent_ = false;
    breakable_ = false;
    extent_ = strut_;
    tallest_ = 0;
    trailingSpace_ = 0;
    segment_ = 0;
    line_ = PlacedLine{};
    atomics_.clear();
  }

  // The x after everything added so far: measures the open run when its width is still unknown.
  int X() {
    if (measure_ && !line_.runs.empty()) {
      PlacedRun& run = line_.runs.back();
      if (run.kind == PlacedRun::Kind::kText && run.width < 0) {
        run.width = ctx_.measurer().TextWidth(ctx_.FontOf(*run.style), run.text);
        x_ = run.x + run.width;
      }
    }
    return x_;
  }

  // Consecutive text with the same parent element and style extends one run. Otherwise a new run
  // starts at the current x with width 0.
  PlacedRun& TextRun(const Item& item) {
    if (!line_.runs.empty()) {
      PlacedRun& last = line_.runs.back();
      if (last.kind == PlacedRun::Kind::kText && last.element == item.element &&
          last.style == item.style)
        return last;
    }
    PlacedRun run;
    run.element = item.element;
    run.style = item.style;
    run.x = X();
    run.offset = item.offset;
    run.width = 0;
    line_.runs.push_back(std::move(run));
    return line_.runs.back();
  }

  // Adds text to the line: measured now when it can wrap, else when something follows it.
  void AddText(const Item& item, std::u16string_view text, bool space, bool wraps) {
    // A collapsible space at the start of a line is dropped entirely.
    if (space && !hasContent_ && RulesOf(item.style->whiteSpace).collapse) return;
    int width = -1;
    // Widths are computed only when the text can wrap or in intrinsic mode. Otherwise the width
    // stays -1 and the run is left unmeasured.
    if (measure_ && (wraps || intrinsicMode)) {
      width = space ? ctx_.SpaceWidth(*item.style)
                    : ctx_.measurer().TextWidth(ctx_.FontOf(*item.style), text);
      // Breaks before a word only when the line already has a break opportunity. The trailing
      // space is not counted, since EndLine strips it. Example: width_ 100, X 90 including a
      // 5-wide space, and a 16-wide word give 101, which overflows and starts a new line.
      if (!space && wraps && breakable_ && hasContent_ && X() - trailingSpace_ + width > width_) {
        EndLine();
      }
    }
    const Extent extent = TextExtent(*item.style, ctx_);
    extent_.top = std::min(extent_.top, extent.top);
    extent_.bottom = std::max(extent_.bottom, extent.bottom);
    hasContent_ = true;
    if (measure_ || place_) {
      PlacedRun& run = TextRun(item);
      // The offset comes from the first piece put into an empty run, found as the pointer distance
      // into the item's text.
      if (run.text.empty())
        run.offset = item.offset + static_cast<std::uint32_t>(text.data() - item.text.data());
      // A collapsible space is stored as one ' ' character, whether the source was a tab or a
      // newline.
      run.text.append(space && RulesOf(item.style->whiteSpace).collapse ? u" " : text);
      // Once any piece is unmeasured, the run's width stays -1 until X() measures the whole text
      // at once.
      if (width >= 0 && run.width >= 0) {
        run.width += width;
        x_ = run.x + run.width;
      } else {
        run.width = -1;
      }
    }
    // A wrapping space opens a break and resets the unbreakable segment. Other pieces, including
    // spaces under pre, grow the segment, and minWidth keeps the widest segment seen.
    if (space && wraps) {
      trailingSpace_ = width > 0 ? width : 0;
      breakable_ = true;
      segment_ = 0;
    } else {
      trailingSpace_ = 0;
      if (width > 0) segment_ += width;
      minWidth = std::max(minWidth, segment_);
    }
  }

  // `word` marks where the pending non-space characters start. `lastCollapsed_` is a member, so a
  // space ending one text node and a space starting the next collapse into one.
  void Text(const Item& item) {
    const Rules rules = RulesOf(item.style->whiteSpace);
    const std::u16string_view text = item.text;
    std::size_t word = 0;
    auto flush = [&](std::size_t end) {
      if (end > word) AddText(item, text.substr(word, end - word), false, rules.wrap);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (rules.newlines && c == u'\n') {
        flush(i);
        hasContent_ = true;
        EndLine();
        word = i + 1;
        lastCollapsed_ = false;
      } else if (base::IsAsciiSpace(c) && rules.collapse) {
        flush(i);
        if (!lastCollapsed_) AddText(item, text.substr(i, 1), true, rules.wrap);
        lastCollapsed_ = true;
        word = i + 1;
      } else if (base::IsAsciiSpace(c) && rules.wrap) {
        flush(i);
        AddText(item, text.substr(i, 1), true, true);
        word = i + 1;
      } else {
        lastCollapsed_ = false;
      }
    }
    flush(text.size());
  }

  void Atomic(const Item& item) {
    Element& element = *item.element;
    const ComputedStyle& style = *item.style;
    const Edges margins = Margins(style, width_);
    Box* box = nullptr;
    int outerWidth = 0, outerHeight = 0, baseline = -1;
    // Intrinsic mode never lays the box out. It takes the box's maximum width for the line and
    // adds its minimum width to minWidth.
    if (intrinsicMode) {
      const IntrinsicWidths widths = IntrinsicOf(element, ctx_);
      outerWidth = widths.max + margins.horizontal();
      minWidth = std::max(minWidth, widths.min + margins.horizontal());
    } else {
      // The layout pass lays the box out here. A px or percent width is resolved; any other width
      // shrinks to fit. Place reuses the box as it is.
      if (!place_) {
        const int available = std::max(0, width_ - margins.horizontal());
        const bool sized = style.width.unit == css::Length::Unit::kPx ||
                           style.width.unit == css::Length::Unit::kPercent;
        const int borderWidth = sized ? ResolveWidth(style, width_, Insets(style, width_), 0)
                                      : ShrinkToFit(element, available, ctx_);
        LayoutElement(element, {borderWidth, -1, width_, -1}, ctx_);
      }
      box = BoxOf(element);
      if (!box) return;
      outerWidth = box->width + margins.horizontal();
      outerHeight = box->height + margins.vertical();
      // The baseline is the box's own, offset by its top margin. Without one it is the bottom of
      // the margin box.
      baseline = box->baseline >= 0 ? margins.top + box->baseline : outerHeight;
    }
    const bool wraps = RulesOf(style_.whiteSpace).wrap;
    // Whether the box may wrap follows the container's white-space, not the box's own.
    if (measure_ && wraps && hasContent_ && X() - trailingSpace_ + outerWidth > width_) EndLine();
    const int x = X();
    Extent extent{-baseline, outerHeight - baseline};
    const FontMetrics& strut = ctx_.MetricsOf(style_);
    // The adjustments are relative to the container's font. Example for middle: ascent 12, descent
    // 4 and height 20 give top -4 - 10 = -14 and bottom 6.
    switch (style.verticalAlign) {
      case css::VerticalAlign::kMiddle:
        extent.top = -(strut.ascent - strut.descent) / 2 - outerHeight / 2;
        break;
      case css::VerticalAlign::kTextTop:
        extent.top = -strut.ascent;
        break;
      case css::VerticalAlign::kTextBottom:
        extent.top = strut.descent - outerHeight;
        break;
      case css::VerticalAlign::kSub:
        extent.top += static_cast<int>(style_.fontSize * 0.2f);
        break;
      case css::VerticalAlign::kSuper:
        extent.top -= static_cast<int>(style_.fontSize * 0.35f);
        break;
      default:
        break;
    }
    extent.bottom = extent.top + outerHeight;
    const bool lineAligned = style.verticalAlign == css::VerticalAlign::kTop ||
                             style.verticalAlign == css::VerticalAlign::kBottom;
    // Top and bottom aligned boxes leave the baseline extent alone. They only make sure the line
    // is at least as tall as they are.
    if (lineAligned) {
      tallest_ = std::max(tallest_, outerHeight);
    } else {
      extent_.top = std::min(extent_.top, extent.top);
      extent_.bottom = std::max(extent_.bottom, extent.bottom);
    }
    hasContent_ = true;
    breakable_ = true;
    trailingSpace_ = 0;
    segment_ = 0;
    lastCollapsed_ = false;
    if (place_ && box) {
      // The box is kept for PlaceAtomic. Its run gets its top and height there.
      atomics_.push_back({&element, box, x, extent, style.verticalAlign, margins});
      PlacedRun run;
      run.kind = PlacedRun::Kind::kAtomic;
      run.element = &element;
      run.style = &style;
      run.x = x;
      run.width = outerWidth;
      line_.runs.push_back(std::move(run));
    }
    x_ = x + outerWidth;
  }

  void Open(const Item& item) {
    const Edges b = BorderWidths(*item.style), p = Padding(*item.style, width_),
                m = Margins(*item.style, width_);
    const int left = b.left + p.left + m.left;
    // A fragment's left edge is the border edge, past the left margin. The pen then advances by
    // the margin, border and padding.
    if (measure_ || place_) open_.push_back({item.element, X() + m.left});
    x_ = X() + left;
    if (left > 0) lastCollapsed_ = false;
  }

  void Close(const Item& item) {
    const Edges b = BorderWidths(*item.style), p = Padding(*item.style, width_),
                m = Margins(*item.style, width_);
    const int right = b.right + p.right + m.right;
    x_ = X() + right;
    // A fragment is closed only when this element is the innermost one still open. Its right edge
    // excludes the right margin.
    if (!open_.empty() && open_.back().element == item.element) {
      if (place_) line_.fragments.push_back({item.element, open_.back().left, x_ - m.right});
      open_.pop_back();
    }
  }

  void EndLine() {
    lastCollapsed_ = false;
    // A line with no content adds no height. Absolute boxes on it take the current height as their
    // top.
    if (!hasContent_) {
      RegisterAbsolutes(size.height, 0);
      StartLine();
      for (InlineFragment& fragment : open_) fragment.left = 0;
      return;
    }
    // The full line width is needed for alignment, open fragments, intrinsic widths or
    // kMeasureAll. Otherwise an unmeasured last run stays unmeasured, and x_ gives the end of the
    // measured part.
    const bool needWidth =
        measure_ && (mode_ == PlaceMode::kMeasureAll || style_.textAlign != css::TextAlign::kLeft ||
                     !open_.empty() || intrinsicMode);
    const int lineWidth = std::max(0, (needWidth ? X() : x_) - trailingSpace_);
    // Strips the trailing space from both the text and the width of the last run.
    if (!line_.runs.empty() && trailingSpace_ > 0) {
      PlacedRun& last = line_.runs.back();
      if (last.kind == PlacedRun::Kind::kText && !last.text.empty() && last.text.back() == u' ') {
        last.text.pop_back();
        if (last.width > 0) last.width -= trailingSpace_;
      }
    }
    // The line height is the baseline extent, or the tallest top or bottom aligned box when that
    // is taller.
    int height = extent_.bottom - extent_.top;
    if (tallest_ > height) height = tallest_;
    const int baseline = -extent_.top;
    const int top = size.height;
    size.height += height;
    size.lastBaseline = top + baseline;
    size.width = std::max(size.width, lineWidth);
    int shift = 0;
    const int free = width_ - lineWidth;
    if (measure_ && free > 0 && style_.textAlign == css::TextAlign::kRight) shift = free;
    if (measure_ && free > 0 && style_.textAlign == css::TextAlign::kCenter) shift = free / 2;
    RegisterAbsolutes(top, shift);
    if (place_) {
      // Inline elements still open at the line's end get a fragment reaching to the line's end.
      for (const InlineFragment& open : open_)
        line_.fragments.push_back({open.element, open.left, X()});
      for (PlacedRun& run : line_.runs) {
        run.x += shift;
        if (run.kind == PlacedRun::Kind::kText) {
          const FontMetrics& m = ctx_.MetricsOf(*run.style);
          // A text run's box is its font's ascent and descent, hung from the line's baseline.
          run.top = top + baseline - m.ascent;
          run.height = m.ascent + m.descent;
        }
      }
      for (InlineFragment& fragment : line_.fragments) {
        fragment.left += shift;
        fragment.right += shift;
      }
      for (const PendingAtomic& atomic : atomics_)
        PlaceAtomic(atomic, top, height, baseline, shift);
      line_.top = top;
      line_.height = height;
      line_.baseline = top + baseline;
      lines.push_back(std::move(line_));
    }
    StartLine();
    // Fragments that continue onto the next line start at its left edge.
    for (InlineFragment& fragment : open_) fragment.left = 0;
  }

  // Gives each absolute box its static position: its recorded x plus the alignment shift, at the
  // top of its line, both offset by `origin_`.
  void RegisterAbsolutes(int lineTop, int shift) {
    for (const auto& [element, x] : absolutes_)
      RegisterPositioned(*element, {origin_.x + x + shift, origin_.y + lineTop}, ctx_);
    absolutes_.clear();
  }

  // y is the baseline plus the box's top extent, with top and bottom alignment using the line's
  // edges instead. Example: line top 40, baseline 14 and extent top -14 give y 40. PlaceChild
  // receives the margin-box corner moved by the margins.
  void PlaceAtomic(const PendingAtomic& a, int top, int height, int baseline, int shift) {
    int y = top + baseline + a.extent.top;
    if (a.align == css::VerticalAlign::kTop) y = top;
    if (a.align == css::VerticalAlign::kBottom) y = top + height - (a.extent.bottom - a.extent.top);
    for (PlacedRun& run : line_.runs) {
      if (run.element == a.element && run.kind == PlacedRun::Kind::kAtomic) {
        run.top = y;
        run.height = a.extent.bottom - a.extent.top;
      }
    }
    PlaceChild(*a.element, *a.box, origin_.x + a.x + shift + a.margins.left,
               origin_.y + y + a.margins.top, width_, -1);
  }

  const ComputedStyle& style_;
  int width_;
  bool measure_;
  bool place_;
  PlaceMode mode_;
  Point origin_;
  LayoutContext& ctx_;
  Extent strut_;

  int x_ = 0;
  bool hasContent_ = false;
  bool breakable_ = false;
  // True right after a collapsible space was emitted or skipped. Atomic boxes, EndLine and a
  // nonzero left edge of an open element clear it.
  bool lastCollapsed_ = false;
  Extent extent_;
  int tallest_ = 0;
  int trailingSpace_ = 0;
  // The width added since the last break opportunity, used for minWidth.
  int segment_ = 0;
  PlacedLine line_;
  std::vector<PendingAtomic> atomics_;
  std::vector<InlineFragment> open_;
  std::vector<std::pair<Element*, int>> absolutes_;  // on the current line, with their x
};

// Whether the lines need text widths in the layout pass: text wraps, or an absolutely
// positioned box stands where text ends.
bool NeedsWidths(const std::vector<Item>& items) {
  return std::any_of(items.begin(), items.end(), [](const Item& item) {
    return (item.kind == ItemKind::kText && RulesOf(item.style->whiteSpace).wrap) ||
           item.kind == ItemKind::kAbsolute;
  });
}

// The lines of a container holding nothing but text that never wraps nor breaks (the cells of
// a big table, mostly): one line in the container's own font. What the builder would find,
// without items or a builder; text of white space alone is left to the builder.
std::optional<LinesSize> UnwrappedTextLine(const InlineRange& range, LayoutContext& ctx) {
  const Element& container = *range.container;
  const auto& nodes = container.nodes();
  const ComputedStyle* style = container.style().get();
  if (!style || style->whiteSpace != WhiteSpace::kNoWrap || nodes.empty() || range.firstNode != 0 ||
      range.endNode < nodes.size()) {
    return std::nullopt;
  }
  bool shows = false;
  for (const dom::Node* node : nodes) {
    if (node->IsElement()) return std::nullopt;
    const std::u16string_view text = static_cast<const dom::Text*>(node)->text();
    shows = shows || std::any_of(text.begin(), text.end(),
                                 [](char16_t c) { return !base::IsAsciiSpace(c); });
  }
  if (!shows) return std::nullopt;
  const Extent extent = TextExtent(*style, ctx);
  return LinesSize{extent.bottom - extent.top, -extent.top, 0};
}

}  // namespace

LinesSize InlineLayout::Measure(const InlineRange& range, int width, Point origin,
                                LayoutContext& ctx) {
  // The fast path skips the items and the builder altogether.
  if (const std::optional<LinesSize> line = UnwrappedTextLine(range, ctx)) return *line;
  const std::vector<Item> items = ItemsOf(range, &ctx);
  // Measures widths only when NeedsWidths asks for them. With place false, Atomic lays the atomic
  // children out.
  LineBuilder builder(*range.container, width, NeedsWidths(items), false, PlaceMode::kPaint, origin,
                      ctx);
  builder.Run(items);
  // An empty text field is still one line high.
  if (builder.size.height == 0 && IsTextControl(*range.container)) {
    const Extent strut = TextExtent(*range.container->style(), ctx);
    builder.size.height = strut.bottom - strut.top;
    builder.size.lastBaseline = -strut.top;
  }
  return builder.size;
}

std::vector<PlacedLine> InlineLayout::Place(const InlineRange& range, int width, Point origin,
                                            PlaceMode mode, LayoutContext& ctx) {
  // Items come without a context, so absolute boxes are skipped and inline boxes are left as
  // Measure set them.
  const std::vector<Item> items = ItemsOf(range, nullptr);
  LineBuilder builder(*range.container, width, true, true, mode, origin, ctx);
  builder.Run(items);
  return std::move(builder.lines);
}

IntrinsicWidths InlineLayout::Intrinsic(const InlineRange& range, LayoutContext& ctx) {
  const std::vector<Item> items = ItemsOf(range, nullptr);
  // INT_MAX / 4 is wide enough that no line ever wraps, yet leaves room for the additions without
  // overflow. Lines end only at forced breaks, so the widest line is the maximum width. The
  // maximum is raised to the minimum when the minimum is larger.
  LineBuilder builder(*range.container, INT_MAX / 4, true, false, PlaceMode::kMeasureAll, {}, ctx);
  builder.intrinsicMode = true;
  builder.Run(items);
  return {builder.minWidth, std::max(builder.minWidth, builder.size.width)};
}

}  // namespace kestrune::html::layout

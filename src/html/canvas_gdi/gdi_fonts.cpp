/*
 * Turns the engine's fonts into GDI fonts at a scale and measures text with them on a memory DC of
 * its own. MakeFont resolves a description's CSS family list to the first installed face: generic
 * names go through a short list of Windows faces, and Tahoma is the fallback. It then creates the
 * HFONT and reads its metrics, and the MadeFonts cache keeps one per description. Installed
 * answers and measured widths are cached too, and selected_ tracks the DC's font so repeated
 * measuring skips SelectObject. Forget, on a new scale or at destruction, reselects the original
 * font before the HFONTs are deleted and drops the widths whose keys point at them.
 */
#include "html/canvas_gdi/gdi_fonts.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kestrune::html::canvas_gdi {
namespace {

// Measured widths kept before the cache starts anew (a page's visible texts are far fewer).
constexpr std::size_t kMaxWidths = 16384;
constexpr std::u16string_view kEllipsis = u"\u2026";
// Every Windows has it, and Wine brings its own.
constexpr std::u16string_view kFallbackFace = u"Tahoma";

// char16_t and wchar_t are both UTF-16 units on Windows, so the buffer is passed as it is.
const wchar_t* Wide(std::u16string_view text) {
  return reinterpret_cast<const wchar_t*>(text.data());
}

// Caps the count so it fits the int that GDI's length parameters take.
int Length(std::u16string_view text) {
  return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX / 2));
}

// Only ASCII letters change; the result serves as a cache key and for matching generic names.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

std::u16string Lowered(std::u16string_view text) {
  std::u16string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The faces a generic family stands for on Windows, most usual first.
std::vector<std::u16string_view> GenericFaces(const std::u16string& lowered) {
  if (lowered == u"sans-serif" || lowered == u"system-ui")
    return {u"Segoe UI", u"Tahoma", u"Arial"};
  if (lowered == u"serif") return {u"Times New Roman"};
  if (lowered == u"monospace") return {u"Consolas", u"Courier New"};
  if (lowered == u"cursive") return {u"Comic Sans MS"};
  if (lowered == u"fantasy") return {u"Impact"};
  return {};
}

// Any face enumerated means the name is installed; returning 0 stops the enumeration at the first
// one.
int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// Commas inside quotes do not split. Each piece is trimmed and loses a matching pair of outer
// quotes, e.g. "Segoe UI", 'A,B' , serif gives Segoe UI, A,B and serif. An unclosed quote runs to
// the end with the quote kept, and empty pieces are dropped.
std::vector<std::u16string> SplitFamilyList(std::u16string_view list) {
  std::vector<std::u16string> faces;
  std::u16string current;
  char16_t quote = 0;
  auto finish = [&] {
    std::size_t begin = 0, end = current.size();
    while (begin < end && IsSpace(current[begin])) ++begin;
    while (end > begin && IsSpace(current[end - 1])) --end;
    std::u16string face = current.substr(begin, end - begin);
    if (face.size() >= 2 && (face.front() == u'"' || face.front() == u'\'') &&
        face.back() == face.front())
      face = face.substr(1, face.size() - 2);
    if (!face.empty()) faces.push_back(std::move(face));
    current.clear();
  };
  for (const char16_t c : list) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      current += c;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
      current += c;
    } else if (c == u',') {
      finish();
    } else {
      current += c;
    }
  }
  finish();
  return faces;
}

// A scale of 0 or less becomes 1. The DC's first font is saved so Forget can select it back.
GdiFonts::GdiFonts(float scale) : scale_(scale > 0 ? scale : 1), dc_(CreateCompatibleDC(nullptr)) {
  original_ = GetCurrentObject(dc_, OBJ_FONT);
}

GdiFonts::~GdiFonts() {
  Forget();
  DeleteDC(dc_);
}

GdiFonts::Made::~Made() { DeleteObject(handle); }

// The original font goes back into the DC before the HFONTs are deleted. Widths are cleared first,
// since their keys point at the fonts being deleted.
void GdiFonts::Forget() {
  SelectObject(dc_, original_);
  selected_ = original_;
  widths_.clear();
  made_.Clear();
}

void GdiFonts::SetScale(float scale) {
  scale = scale > 0 ? scale : 1;
  // The same scale keeps every font and width.
  if (scale == scale_) return;
  Forget();
  scale_ = scale;
}

// Answers, present or not, are cached by lowercase name. Empty names, and names of LF_FACESIZE
// units or more, count as absent without asking GDI. A shorter name fits the zeroed lfFaceName
// with its terminator.
bool GdiFonts::Installed(const std::u16string& face) const {
  const std::u16string key = Lowered(face);
  auto found = installed_.find(key);
  if (found != installed_.end()) return found->second;
  bool present = false;
  if (!face.empty() && face.size() < LF_FACESIZE) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    std::copy(face.begin(), face.end(), query.lfFaceName);
    EnumFontFamiliesExW(dc_, &query, &NoteFound, reinterpret_cast<LPARAM>(&present), 0);
  }
  installed_.emplace(key, present);
  return present;
}

// E.g. "Foo, sans-serif" with Foo absent tries Segoe UI, Tahoma and Arial in that order. A generic
// name is never looked up as a face itself, and when nothing is installed the answer is Tahoma.
std::u16string GdiFonts::Resolve(std::u16string_view list) const {
  for (const std::u16string& name : SplitFamilyList(list)) {
    const std::vector<std::u16string_view> generic = GenericFaces(Lowered(name));
    if (generic.empty()) {
      if (Installed(name)) return name;
      continue;
    }
    for (const std::u16string_view face : generic) {
      if (Installed(std::u16string(face))) return std::u16string(face);
    }
  }
  return std::u16string(kFallbackFace);
}

void GdiFonts::Select(HFONT font) const {
  if (selected_ == font) return;
  SelectObject(dc_, font);
  selected_ = font;
}

const GdiFonts::Made& GdiFonts::MakeFont(const Font& font) const {
  return made_.Get(font, [&](const Font& described) {
    auto made = std::make_unique<Made>(this, described);
    made->face = Resolve(described.family);
    LOGFONTW description{};
    // A negative height asks GDI for the character height rather than the cell height; e.g. 16 px
    // at scale 1.5 gives −24. Sizes below 1 count as 1.
    description.lfHeight = -std::max(1L, std::lround(std::max(1.0f, described.size) * scale_));
    // The weight is kept within 1..1000, since 0 asks GDI for its default weight.
    description.lfWeight = std::clamp(described.weight, 1, 1000);
    description.lfItalic = described.italic ? TRUE : FALSE;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    // Grey smoothing: the back buffer may be shown on any screen, and colour fringes would not
    // suit every one.
    description.lfQuality = ANTIALIASED_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // At most LF_FACESIZE − 1 units are copied, which leaves the zeroed terminator in place.
    std::copy_n(made->face.begin(), std::min<std::size_t>(made->face.size(), LF_FACESIZE - 1),
                description.lfFaceName);
    made->handle = CreateFontIndirectW(&description);
    // The new font is selected on the measuring DC so its metrics can be read.
    Select(made->handle);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    // Device px are divided by the scale and rounded up. A small tolerance keeps float error on an
    // exact quotient from adding a pixel; e.g. an ascent of 22 at scale 1.5 gives 15.
    auto css = [&](long device) {
      return static_cast<int>(std::ceil(static_cast<float>(device) / scale_ - 1e-4f));
    };
    made->deviceAscent = tm.tmAscent;
    made->metrics.ascent = css(tm.tmAscent);
    made->metrics.descent = css(tm.tmDescent);
    // Line height is never below ascent plus descent, even when the rounded cell height plus
    // leading comes out smaller.
    made->metrics.lineHeight = std::max(made->metrics.ascent + made->metrics.descent,
                                        css(tm.tmHeight + tm.tmExternalLeading));
    return made;
  });
}

// A font made by another measurer is made here again from its description, so its HFONT and
// metrics are of this scale.
const GdiFonts::Made& GdiFonts::Own(const MadeFont& font) const {
  if (font.maker() == this) return static_cast<const Made&>(font);
  return MakeFont(font.description());
}

int GdiFonts::DeviceWidth(const Made& made, std::u16string_view text) const {
  if (text.empty()) return 0;
  Select(made.handle);
  SIZE size{};
  GetTextExtentPoint32W(dc_, Wide(text), Length(text), &size);
  return size.cx;
}

int GdiFonts::TextWidth(const MadeFont& font, std::u16string_view text) const {
  if (text.empty()) return 0;
  // Keyed by this object's own font, so the same text in fonts from different makers shares one
  // entry.
  WidthKey key{&Own(font), std::u16string(text)};
  auto found = widths_.find(key);
  if (found != widths_.end()) return found->second;
  const int device = DeviceWidth(*key.font, text);
  // E.g. 100 device px at scale 1.5 is 66.67, kept as 67.
  const int width = static_cast<int>(std::ceil(static_cast<float>(device) / scale_ - 1e-4f));
  // At the limit the whole cache starts anew instead of evicting single entries.
  if (widths_.size() >= kMaxWidths) widths_.clear();
  widths_.emplace(std::move(key), width);
  return width;
}

std::u16string GdiFonts::Ellipsized(const Made& made, std::u16string_view text, int maxWidth,
                                    bool middle) const {
  const int length = Length(text);
  const int dots = DeviceWidth(made, kEllipsis);
  // extents[i]: the width of the first i + 1 units.
  std::vector<int> extents(static_cast<std::size_t>(std::max(1, length)));
  SIZE total{};
  Select(made.handle);
  // One call fills extents with every prefix width and total with the whole width; extents has at
  // least one slot, so its data is valid for empty text.
  GetTextExtentExPointW(dc_, Wide(text), length, 0, nullptr, extents.data(), &total);
  auto prefix = [&](int n) { return n <= 0 ? 0 : extents[static_cast<std::size_t>(n - 1)]; };
  // The last n units' width is the whole width less the width of the first length − n.
  auto suffix = [&](int n) { return n <= 0 ? 0 : total.cx - prefix(length - n); };
  // Units are taken from each side in turn (the end first when keeping both) until the next
  // one no longer fits; a surrogate pair goes whole.
  int head = 0, tail = 0;
  // Without middle, the tail is full from the start, so only the head grows. With middle, the tail
  // goes first and the sides then alternate; once one side is full, the other keeps taking.
  bool headFull = false, tailFull = !middle, tailTurn = middle;
  while (!(headFull && tailFull)) {
    const bool takeTail = tailTurn ? !tailFull : headFull;
    int nextHead = head, nextTail = tail;
    if (takeTail) {
      ++nextTail;
      // Taking a low surrogate from the end also takes the high surrogate before it. The head
      // likewise takes a high surrogate together with the unit after it.
      if (nextTail < length - head &&
          IsLowSurrogate(text[static_cast<std::size_t>(length - nextTail)]))
        ++nextTail;
    } else {
      ++nextHead;
      if (nextHead < length - tail && IsHighSurrogate(text[static_cast<std::size_t>(nextHead - 1)]))
        ++nextHead;
    }
    // A step is kept only if head and tail do not overlap and both, with the ellipsis, fit;
    // otherwise that side is full. E.g. "abcdef" at 10 px a unit, dots 10, maxWidth 45, middle: f,
    // a and e fit (40), but b or d would make 50, giving "a…ef".
    if (nextHead + nextTail <= length && prefix(nextHead) + suffix(nextTail) + dots <= maxWidth) {
      head = nextHead;
      tail = nextTail;
    } else {
      (takeTail ? tailFull : headFull) = true;
    }
    tailTurn = !tailTurn;
  }
  // If not even the ellipsis fits, or the text is empty, the result is the ellipsis alone.
  std::u16string shown(text.substr(0, static_cast<std::size_t>(head)));
  shown += kEllipsis;
  shown += text.substr(static_cast<std::size_t>(length - tail));
  return shown;
}

}  // namespace kestrune::html::canvas_gdi

/*
 * Tests the style engine's cascade on small pages: the fixture parses markup into one document,
 * installs a single page sheet, runs an update, and reads computed styles by id. The tests cover
 * rule ordering, inheritance and unit resolution, shorthand expansion, recovery from broken
 * sheets, how many elements an incremental update recomputes, style sharing between alike
 * elements, and what a StyleChanges record reports. Load must run before any lookup. After
 * changing an element's state or runtime style, the test calls Update again before reading, and
 * runtime style edits are also marked dirty first.
 */
#include <gtest/gtest.h>

#include "html/css/style_engine.h"
#include "html/dom/states.h"
#include "html/parse/html_parser.h"

namespace kestrune::html::css {
namespace {

using dom::Element;

class CascadeTest : public ::testing::Test {
 protected:
  // Clears the page sheets first so each Load styles with exactly this one sheet, then records the
  // first update's reports in changes_.
  void Load(std::u16string_view html, std::u16string_view sheet) {
    parse::ParseDocument(html, document_);
    styles_.ClearPageSheets();
    styles_.AddPageSheet(ParseStyleSheet(sheet));
    styles_.Update(&changes_);
  }

  // Walks elements in document order from the root and returns the first whose id attribute equals
  // id; elements without an id give a null Attr and are skipped, and nullptr means no match.
  Element* ById(std::u16string_view id) {
    for (Element* e = document_.root(); e; e = dom::NextElementInOrder(e, document_.root())) {
      const std::u16string* own = e->Attr(dom::kAtomId);
      if (own && *own == id) return e;
    }
    return nullptr;
  }

  // Dereferences both the lookup and the style unchecked: the id must exist and the element must
  // already have been styled by an update.
  const ComputedStyle& Style(std::u16string_view id) { return *ById(id)->style(); }

  dom::Document document_;
  // Built on document_, so document_ must stay declared before it for the engine to get a
  // constructed document.
  StyleEngine styles_{document_};
  StyleChanges changes_;
};

TEST_F(CascadeTest, OrdersBySpecificityThenSourceOrderThenImportanceAndOrigin) {
  Load(
      u"<div id=a class=c style='width:40px'><span id=b class=c>x</span><p id=p "
      u"style='width:5px'></p></div>",
      u"#a { color: #010101; } div.c { color: #020202; } div { color: #030303; }"
      u"span { color: #111111; } span { color: #222222; }"
      u"div { width: 10px !important; }"
      u"p { height: 7px !important; }");
  EXPECT_EQ(Style(u"a").color, 0xFF010101u);     // the id beats later, weaker rules
  EXPECT_EQ(Style(u"b").color, 0xFF222222u);     // equal weight: the later rule
  EXPECT_EQ(Style(u"a").width, Length::Px(10));  // !important beats the style attribute
  EXPECT_EQ(Style(u"p").width, Length::Px(5));   // the style attribute beats sheets
  // What the program sets wins over everything.
  ById(u"p")->rare().runtimeStyle.emplace_back(u"height", u"9px");
  // Flags the element for restyle; without it the next Update has no reason to recompute p and the
  // runtime height would not appear.
  ById(u"p")->MarkStyleDirty(false);
  styles_.Update();
  // The sheet gives p a height of 7px with !important, yet the runtime value of 9px still wins.
  EXPECT_EQ(Style(u"p").height, Length::Px(9));
}

TEST_F(CascadeTest, InheritsOnlyInheritedPropertiesAndResolvesEmAndPercent) {
  Load(u"<div id=a><p id=b><span id=c>x</span></p></div>",
       u"div { color: red; width: 50%; font-size: 20px; }"
       u"p { font-size: 150%; margin-left: 2em; width: inherit; }"
       u"span { font-size: 0.5em; line-height: 1.5; }");
  // Colour is inherited from the div.
  EXPECT_EQ(Style(u"b").color, 0xFFFF0000u);
  // The span gets auto although its parent p has a width, because width is not inherited.
  EXPECT_EQ(Style(u"c").width, Length::Auto());
  // inherit copies the parent's specified 50%, not a width resolved to pixels.
  EXPECT_EQ(Style(u"b").width, (Length{50, Length::Unit::kPercent}));
  // 150% of the div's 20px is 30.
  EXPECT_FLOAT_EQ(Style(u"b").fontSize, 30);
  // em on p uses p's own font size: 2 × 30 = 60px.
  EXPECT_EQ(Style(u"b").margin[kLeft], Length::Px(60));
  // 0.5em of the parent's 30px is 15.
  EXPECT_FLOAT_EQ(Style(u"c").fontSize, 15);
  // A bare line-height factor is resolved against the element's own font size: 1.5 × 15 = 22.5px.
  EXPECT_EQ(Style(u"c").lineHeight, Length::Px(22.5f));
}

TEST_F(CascadeTest, ExpandsShorthandsAndReadsEveryLayoutProperty) {
  Load(u"<div id=a>x</div><div id=b>y</div>",
       u"#a { margin: 1px 2px 3px; padding: 4px; border: 2px solid #00f; border-radius: 3px 5px;"
       u" background: #fff url(bg.png) no-repeat right top; font: italic bold 14px/18px Segoe UI, "
       u"Arial;"
       u" flow: horizontal; width: 1*; height: 2*; overflow: hidden auto; position: absolute; "
       u"left: 3px;"
       u" z-index: 4; box-sizing: border-box; white-space: nowrap; text-overflow: ellipsis; "
       u"text-align: center;"
       u" vertical-align: middle; cursor: pointer; visibility: hidden; display: inline-block;"
       u" min-width: 10px; max-height: 50%; behavior: grid sortable; }"
       u"#b { border-top: 1px dashed; color: green; display: none }");
  const ComputedStyle& a = Style(u"a");
  EXPECT_EQ(a.margin[kTop], Length::Px(1));
  EXPECT_EQ(a.margin[kRight], Length::Px(2));
  EXPECT_EQ(a.margin[kBottom], Length::Px(3));
  // With three margin values the left one copies the right: 1 top, 2 right and left, 3 bottom.
  EXPECT_EQ(a.margin[kLeft], Length::Px(2));
  EXPECT_EQ(a.padding[kBottom], Length::Px(4));
  EXPECT_EQ(a.border[kLeft].width, 2);
  EXPECT_EQ(a.border[kLeft].style, BorderStyle::kSolid);
  EXPECT_EQ(a.border[kLeft].color, 0xFF0000FFu);
  // Two radius values give 3px to the top-left and bottom-right corners and 5px to the other two.
  EXPECT_EQ(a.radius[kTopRight], Length::Px(5));
  EXPECT_EQ(a.radius[kBottomRight], Length::Px(3));
  EXPECT_EQ(a.backgroundColor, 0xFFFFFFFFu);
  EXPECT_EQ(a.backgroundImage, u"bg.png");
  EXPECT_EQ(a.backgroundRepeat, BackgroundRepeat::kNoRepeat);
  // The keyword right becomes a horizontal position of 100%.
  EXPECT_EQ(a.backgroundPosition[0], (Length{100, Length::Unit::kPercent}));
  EXPECT_EQ(a.fontStyle, FontStyle::kItalic);
  EXPECT_EQ(a.fontWeight, 700);
  EXPECT_FLOAT_EQ(a.fontSize, 14);
  EXPECT_EQ(a.lineHeight, Length::Px(18));
  EXPECT_EQ(a.fontFamily, u"Segoe UI, Arial");
  EXPECT_EQ(a.flow, Flow::kHorizontal);
  EXPECT_EQ(a.width, (Length{1, Length::Unit::kFlex}));
  EXPECT_EQ(a.height, (Length{2, Length::Unit::kFlex}));
  // Two overflow values set x first, then y.
  EXPECT_EQ(a.overflowX, Overflow::kHidden);
  EXPECT_EQ(a.overflowY, Overflow::kAuto);
  EXPECT_EQ(a.position, Position::kAbsolute);
  EXPECT_EQ(a.offsets[kLeft], Length::Px(3));
  EXPECT_EQ(a.zIndex, 4);
  EXPECT_EQ(a.boxSizing, BoxSizing::kBorderBox);
  EXPECT_EQ(a.whiteSpace, WhiteSpace::kNoWrap);
  EXPECT_EQ(a.textOverflow, TextOverflow::kEllipsis);
  EXPECT_EQ(a.textAlign, TextAlign::kCenter);
  EXPECT_EQ(a.verticalAlign, VerticalAlign::kMiddle);
  EXPECT_EQ(a.cursor, Cursor::kPointer);
  EXPECT_EQ(a.visibility, Visibility::kHidden);
  EXPECT_EQ(a.display, Display::kInlineBlock);
  EXPECT_EQ(a.minWidth, Length::Px(10));
  EXPECT_EQ(a.maxHeight, (Length{50, Length::Unit::kPercent}));
  EXPECT_EQ(BehaviorNames(a), (std::vector<std::string>{"grid", "sortable"}));
  const ComputedStyle& b = Style(u"b");
  EXPECT_EQ(b.border[kTop].style, BorderStyle::kDashed);
  EXPECT_EQ(b.border[kTop].color, 0xFF008000u);  // the border follows the text colour
  EXPECT_EQ(b.display, Display::kNone);
}

TEST_F(CascadeTest, RecoversFromBrokenSheets) {
  Load(
      u"<div id=a><span id=b>x</span></div>",
      u"div { color: red; width: ; height: 5px } }} span::before { color: blue } @font-face { x: y "
      u"}"
      u" @media screen { span { color: #00ff00 } } span { width: 3px; margin: 1px 2px 3px 4px 5px }"
      u" @unknown; div {{ broken } span { width: 4px }");
  // The empty width declaration is dropped on its own; the rest of the rule still applies.
  EXPECT_EQ(Style(u"a").color, 0xFFFF0000u);
  EXPECT_EQ(Style(u"a").height, Length::Px(5));
  // The span::before rule sets nothing on the span itself; the green comes from the rule inside
  // @media screen.
  EXPECT_EQ(Style(u"b").color, 0xFF00FF00u);
  // The later span rule with 4px sits after the broken div block and never applies.
  EXPECT_EQ(Style(u"b").width, Length::Px(3));
  EXPECT_EQ(Style(u"b").margin[kTop], Length::Px(0));  // five values: the declaration is dropped
  EXPECT_EQ(Style(u"a").width, Length::Auto());        // an unclosed block swallows the rest
}

TEST_F(CascadeTest, RestylesOnlyWhatAChangeCanAffect) {
  Load(
      u"<table id=t><tr id=r1><td id=c1>a</td><td>b</td></tr><tr id=r2><td><input "
      u"id=box></td></tr></table>",
      u"tr:current td { color: red } input:checked { width: 3px } td { color: black }");
  ById(u"box")->SetState(dom::kStateChecked);  // tested on the subject only
  styles_.Update();
  // Only the input was recomputed: the checked state appears in a selector only on its subject.
  EXPECT_EQ(styles_.lastComputed(), 1u);
  EXPECT_EQ(Style(u"box").width, Length::Px(3));

  ById(u"r1")->SetState(dom::kStateCurrent);  // tested on an ancestor: the row and its cells
  styles_.Update();
  EXPECT_EQ(styles_.lastComputed(), 3u);
  EXPECT_EQ(Style(u"c1").color, 0xFFFF0000u);
  // The rows' own styles stay alike; their cells must not be taken for one another.
  EXPECT_TRUE(*ById(u"r1")->style() == *ById(u"r2")->style());
  EXPECT_EQ(ById(u"r2")->ElementAt(0)->style()->color, 0xFF000000u);

  ById(u"r2")->SetState(dom::kStateExpanded);  // tested nowhere
  styles_.Update();
  // No selector mentions the expanded state, so nothing is recomputed.
  EXPECT_EQ(styles_.lastComputed(), 0u);
}

TEST_F(CascadeTest, AnInheritedChangeStopsAtAnElementThatGivesItsOwnValue) {
  std::u16string rows;
  // A hundred rows of two cells: 300 elements under the table that sets its own colour.
  for (int i = 0; i < 100; ++i) rows += u"<tr><td>1</td><td>2</td></tr>";
  Load(u"<div id=form><p id=label>x</p><table id=own>" + rows +
           u"</table><table id=other><tr><td id=plain>y</td></tr></table></div>",
       u"#form:disabled { color: gray } #own { color: black } #own td:first-child { width: 9px }");
  Element* own = ById(u"own");
  // The first cell's style pointer is kept so the test can later check that it was never replaced.
  const auto firstCell = own->ElementAt(0)->ElementAt(0)->style();
  ById(u"form")->SetState(dom::kStateDisabled);
  styles_.Update();
  // The form, its three children, the other table's row and cell; none of the 300 elements
  // below the table that keeps its colour.
  EXPECT_EQ(styles_.lastComputed(), 6u);
  EXPECT_EQ(Style(u"label").color, 0xFF808080u);
  EXPECT_EQ(Style(u"plain").color, 0xFF808080u);
  // Even the last row's second cell keeps the table's black.
  EXPECT_EQ(own->ElementAt(99)->ElementAt(1)->style()->color, 0xFF000000u);
  // The same pointer shows the cell was not recomputed, not merely recomputed to an equal value.
  EXPECT_EQ(own->ElementAt(0)->ElementAt(0)->style(), firstCell);

  // Clearing all states returns every element to the default black text colour.
  ById(u"form")->SetState(0);
  styles_.Update();
  EXPECT_EQ(Style(u"plain").color, 0xFF000000u);
  EXPECT_EQ(Style(u"label").color, 0xFF000000u);
}

TEST_F(CascadeTest, AlikeCousinsUnderDifferentlyStyledParentsInheritFromTheirOwn) {
  Load(
      u"<div id=x style='color: red'><span id=s1>a</span></div><div id=y style='color: lime'><span "
      u"id=s2>b</span></div>"
      u"<div id=z><span id=s3>c</span></div><div id=w><span id=s4>d</span></div>",
      u"span { font-weight: bold }");
  EXPECT_EQ(Style(u"s1").color, 0xFFFF0000u);
  EXPECT_EQ(Style(u"s2").color, 0xFF00FF00u);
  EXPECT_EQ(Style(u"s3").color, 0xFF000000u);
  // The same rules and equally unstyled parents allow one shared style object.
  EXPECT_EQ(ById(u"s3")->style(), ById(u"s4")->style());
  // The sheet rules match equally, but the parents' different inline colours force separate
  // objects.
  EXPECT_NE(ById(u"s1")->style(), ById(u"s2")->style());
}

TEST_F(CascadeTest, SharesOneStyleAmongAlikeElementsAndReportsBehaviorAndVisibilityChanges) {
  std::u16string rows;
  for (int i = 0; i < 200; ++i) rows += u"<tr><td>1</td><td>2</td></tr>";
  Load(u"<table id=t>" + rows + u"</table><div id=panel><b id=inner>x</b></div>",
       u"td { color: blue } #panel { behavior: clock }");
  // 200 rows and 400 cells, nearly all of them reusing a style computed for an earlier alike
  // element.
  EXPECT_GE(styles_.lastShared(), 390u);
  Element* table = ById(u"t");
  EXPECT_EQ(table->ElementAt(0)->ElementAt(0)->style(),
            table->ElementAt(199)->ElementAt(1)->style());
  // The first styling reports each element that gained a behaviour, here only the panel.
  ASSERT_EQ(changes_.behaviors.size(), 1u);
  EXPECT_EQ(changes_.behaviors[0].get(), ById(u"panel"));

  ById(u"panel")->rare().runtimeStyle.emplace_back(u"visibility", u"hidden");
  ById(u"panel")->MarkStyleDirty(false);
  // A fresh record, so only this update's reports are counted.
  StyleChanges changes;
  styles_.Update(&changes);
  // Exactly one hidden element is reported: the panel, not its child that merely inherits hidden.
  ASSERT_EQ(changes.hidden.size(), 1u);
  EXPECT_EQ(changes.hidden[0].get(), ById(u"panel"));
  EXPECT_EQ(Style(u"inner").visibility, Visibility::kHidden);  // inherited
}

}  // namespace
}  // namespace kestrune::html::css

/*
 * Exercises ElementHandle, a wrapper that holds one engine reference to an element, and the free
 * helpers beside it, against a small page loaded into a headless host window. The fixture loads
 * the page in SetUp, keeps a handle to the root, and releases that handle before destroying the
 * window. Each test finds elements by id or selector and checks reference counts, what an empty
 * handle does, how the panel helpers change style, state and text, and how results reach a
 * FailureWatch. Two tests without the fixture check that nested ChangeBatch scopes restyle only
 * once at the end, and check FormatSelector's placeholders and length limit.
 */
#include "engine/element_handle.h"

#include <gtest/gtest.h>

#include "engine/element_ops.h"
#include "html/dom/node.h"  // reference counts, to prove what each handle holds
#include "html/host/headless_host.h"

namespace kestrune::engine {
namespace {

class ElementHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string page =
        "<body><div id=MainForm><span id=Status>old</span><input type=checkbox id=selectallmusic "
        "action=x>"
        "<table id=TabMusicList><tr><td>x</td></tr></table></div><div id=Waiting>wait</div></body>";
    // The page goes in as bytes with an explicit length, so no terminator is needed.
    html::HTMLayoutLoadHtml(window_, reinterpret_cast<const unsigned char*>(page.data()),
                            page.size());
    html::HELEMENT root = nullptr;
    html::HTMLayoutGetRootElement(window_, &root);
    root_ = ElementHandle(root);
  }
  void TearDown() override {
    // The handle must give back its reference while the window and its element tree still exist,
    // so Reset comes before the window is destroyed.
    root_.Reset();
    html::HTMLayoutDestroyWindow(window_);
  }

  html::host::HeadlessHost host_;
  // This initializer reads host_, so host_ must stay declared above window_.
  html::HLWINDOW window_ = html::HTMLayoutCreateWindow(host_);
  ElementHandle root_;
};

TEST_F(ElementHandleTest, HoldsOneEngineReferencePerHandle) {
  ElementHandle status = root_.FindById(u"Status");
  ASSERT_TRUE(status);
  EXPECT_TRUE(status.Is(status.get()));
  EXPECT_FALSE(status.Is(root_.get()));
  // Is compares the held pointer. An empty handle still answers false when asked about nullptr.
  EXPECT_FALSE(ElementHandle().Is(nullptr));
  const auto references = [&] { return status.get()->refCount(); };
  EXPECT_EQ(references(), 2u);  // the tree's and this handle's
  {
    ElementHandle copy = status;
    EXPECT_EQ(references(), 3u);
    // A move hands the reference over without adding one, so the count stays at three.
    ElementHandle moved = std::move(copy);
    EXPECT_EQ(references(), 3u);
    // Assignment releases what `moved` held. `copy` was moved from and holds nothing, so only the
    // tree and `status` are left.
    moved = root_.FindById(u"Waiting");  // replaced: its reference goes
    EXPECT_EQ(references(), 2u);
  }
  ElementHandle kept = status;
  // Deleting drops the tree's reference but leaves the element readable through the handles that
  // still hold it.
  status.Delete();  // out of the tree, still held by two handles
  EXPECT_EQ(references(), 2u);
  EXPECT_EQ(kept.Text(), u"old");
  status.Reset();
  EXPECT_EQ(kept.get()->refCount(), 1u);
  EXPECT_FALSE(root_.FindById(u"Status"));
}

TEST_F(ElementHandleTest, AnEmptyHandleDoesNothing) {
  const ElementHandle empty = root_.FindById(u"NoSuchId");
  EXPECT_FALSE(empty);
  // The setters can be called on a const handle because they change the element, not the handle.
  // On an empty handle each one returns without effect.
  empty.SetAttribute("a", u"b");
  empty.SetStyleAttribute("visibility", u"hidden");
  empty.SetState(0x40, 0, true);
  empty.SetText(u"x");
  empty.SetHtml("<b>x</b>", 0);
  empty.Update(true);
  empty.Post(0, ElementHandle(), 0);
  ShowElement(empty, false);
  EnableElement(empty, false);
  SetElementChecked(empty, true);
  SetElementText(empty, u"x");
  SetElementHtmlText(empty, u"<tr></tr>");
  EXPECT_EQ(empty.Attribute("a"), std::nullopt);
  EXPECT_EQ(empty.State(), 0u);
  EXPECT_EQ(empty.Text(), u"");
  EXPECT_EQ(empty.ChildCount(), 0u);
  EXPECT_FALSE(empty.Child(0));
  EXPECT_FALSE(empty.Parent());
  EXPECT_FALSE(empty.SelectFirst("div"));
  EXPECT_FALSE(empty.Send(0, ElementHandle(), 0));
  EXPECT_EQ(empty.Location(0), std::nullopt);
  // No helper asked the host for an immediate redraw.
  EXPECT_EQ(host_.immediateUpdates(), 0);
}

TEST_F(ElementHandleTest, PanelOperationsChangeStyleStateAndTextAndRedrawAtOnce) {
  ElementHandle waiting = root_.FindById(u"Waiting");
  ElementHandle form = root_.FindById(u"MainForm");
  ElementHandle box = root_.FindById(u"selectallmusic");
  ShowElement(waiting, false);
  EXPECT_EQ(waiting.StyleAttribute("visibility"), u"hidden");
  EXPECT_FALSE(waiting.IsVisible());
  ShowElement(waiting, true);
  EXPECT_TRUE(waiting.IsVisible());
  EnableElement(form, false);
  EXPECT_TRUE(form.HasState(html::dom::kStateDisabled));
  // The checkbox holds no disabled state of its own, so IsEnabled takes its answer from the
  // disabled form around it.
  EXPECT_FALSE(box.IsEnabled());
  EnableElement(form, true);
  EXPECT_FALSE(form.HasState(html::dom::kStateDisabled));
  SetElementChecked(box, true);
  EXPECT_TRUE(box.HasState(html::dom::kStateChecked));
  SetElementText(waiting, u"Scanning…");
  EXPECT_EQ(waiting.Text(), u"Scanning…");
  // One redraw for each of the six helper calls above: two shows, two enables, one check and one
  // text.
  EXPECT_GE(host_.immediateUpdates(), 6);
}

TEST_F(ElementHandleTest, SetsGeneratedHtmlAndClearsWithEmptyText) {
  ElementHandle table = root_.FindById(u"TabMusicList");
  // The rows are left unclosed and one cell is written as `<td/>`, yet the markup still parses
  // into two rows, and the non-ASCII text comes back unchanged.
  SetElementHtmlText(table, u"<tr><td>1</td><td>Ünïcødé</td><td/><tr><td>2</td>");
  ASSERT_EQ(table.ChildCount(), 2u);
  EXPECT_EQ(table.Child(0).Child(1).Text(), u"Ünïcødé");
  EXPECT_EQ(table.Child(0).Type(), "tr");
  // Empty text removes every child.
  SetElementHtmlText(table, u"");
  EXPECT_EQ(table.ChildCount(), 0u);
  EXPECT_EQ(table.Html(false), "");
}

TEST_F(ElementHandleTest, SortsChildrenThroughAComparison) {
  ElementHandle table = root_.FindById(u"TabMusicList");
  SetElementHtmlText(table, u"<tr><th>head</th><tr><td>b</td><tr><td>C</td><tr><td>a</td>");
  // Only children from 1 up to the count are sorted, so the header row at 0 stays first. The
  // comparison returns a three-way int, and u16string::compare orders by code unit, so 'C' (0x43)
  // comes before 'a' (0x61) and 'b'.
  table.SortChildren(1, table.ChildCount(), [](const ElementHandle& x, const ElementHandle& y) {
    return x.Text().compare(y.Text());
  });
  EXPECT_EQ(table.Child(0).Text(), u"head");
  EXPECT_EQ(table.Child(1).Text(), u"C");
  EXPECT_EQ(table.Child(2).Text(), u"a");
  EXPECT_EQ(table.Child(3).Text(), u"b");
}

TEST_F(ElementHandleTest, OperationsAnswerTheEnginesResultAndAWatchSeesFailures) {
  // A watch collects failures reported while it lives. Each entry is the method's name and its
  // result as a number.
  FailureWatch watch;
  const ElementHandle empty;
  // An empty handle answers kInvalidHandle but reports nothing.
  EXPECT_EQ(empty.SetState(html::dom::kStateChecked, 0, false), html::DomResult::kInvalidHandle);
  EXPECT_EQ(empty.Delete(), html::DomResult::kInvalidHandle);
  EXPECT_TRUE(watch.failures().empty()) << "an empty handle doing nothing is no failure";

  ElementHandle table = root_.FindById(u"TabMusicList");
  EXPECT_EQ(table.SetState(html::dom::kStateChecked, 0, false), html::DomResult::kOk);
  // An index past the one row gives an empty handle and also reports a failure.
  EXPECT_FALSE(table.Child(5));  // one row only
  EXPECT_EQ(table.SetHtml("<tr></tr>", 9), html::DomResult::kInvalidParameter);
  {
    FailureWatch inner;
    // An element made by CreateElement belongs to no window, so Update answers kPassiveHandle.
    // That failure goes to the innermost watch only, which is why the outer list lacks it.
    EXPECT_EQ(CreateElement("td").Update(true), html::DomResult::kPassiveHandle);
    EXPECT_EQ(inner.failures(), (std::vector<std::string>{"Update: 3"}));
  }
  EXPECT_EQ(watch.failures(), (std::vector<std::string>{"Child: 4", "SetHtml: 4"}));
}

TEST_F(ElementHandleTest, SelectsWithFormattedSelectors) {
  ElementHandle table = root_.FindById(u"TabMusicList");
  SetElementHtmlText(table, u"<tr><td>a</td><tr><td>b</td><tr><td>c</td>");
  // %S takes a UTF-16 view and %d an int, so the selector asks for the second row, "b".
  EXPECT_EQ(
      SelectFirst(root_, "#%S tr:nth-child(%d)", {std::u16string_view(u"TabMusicList"), 2}).Text(),
      u"b");
  EXPECT_EQ(SelectAll(table, "td").size(), 3u);
  EXPECT_FALSE(SelectFirst(root_, "#%s", {std::string_view("NoSuchId")}));
}

TEST(ChangeBatchTest, RestylesOnceAtItsEnd) {
  html::host::HeadlessHost host;
  html::HLWINDOW window = html::HTMLayoutCreateWindow(host);
  const std::string page =
      "<style>tr:checked { display: none }</style><table><tr><td>a</td><tr><td>b</td></table>";
  html::HTMLayoutLoadHtml(window, reinterpret_cast<const unsigned char*>(page.data()), page.size());
  html::HELEMENT rootElement = nullptr;
  html::HTMLayoutGetRootElement(window, &rootElement);
  const ElementHandle table = ElementHandle(rootElement).SelectFirst("table");
  {
    const ChangeBatch outer(window);
    {
      // Ending the inner batch does not restyle, because the outer batch is still open.
      const ChangeBatch inner(window);
      table.Child(0).SetState(html::dom::kStateChecked, 0, false);
      table.Child(1).SetState(html::dom::kStateChecked, 0, false);
    }
    EXPECT_TRUE(table.Child(0).HasState(html::dom::kStateChecked)) << "states are current";
    EXPECT_EQ(table.Child(0).StyleAttribute("display"), u"table-row") << "styles wait";
  }
  EXPECT_EQ(table.Child(0).StyleAttribute("display"), u"none");
  EXPECT_EQ(table.Child(1).StyleAttribute("display"), u"none");
  // Both scopes closed their batches, so one more end finds none open and is refused.
  EXPECT_EQ(html::HTMLayoutEndBatch(window), html::DomResult::kInvalidParameter) << "none open";
  html::HTMLayoutDestroyWindow(window);
}

TEST(FormatSelector, FillsTextsAndNumbersAndKeepsToTheLimit) {
  EXPECT_EQ(FormatSelector("[accesskey=='%s'],[accesskey-alt=='%s']",
                           {std::string_view("^S"), std::string_view("^S")}),
            "[accesskey=='^S'],[accesskey-alt=='^S']");
  EXPECT_EQ(
      FormatSelector("[name='%S'] > li:nth-child(%d) %%", {std::u16string_view(u"Straße"), 3}),
      "[name='Straße'] > li:nth-child(3) %");
  const std::u16string huge(5000, u'x');
  // The result is capped at 2047 characters, so "#" plus 2046 of the 5000 x's.
  EXPECT_EQ(FormatSelector("#%S", {std::u16string_view(huge)}).size(), 2047u);
  // When an argument's kind does not match, %d writes nothing, and %S has no argument left, so
  // only the space remains.
  EXPECT_EQ(FormatSelector("%d %S", {std::u16string_view(u"wrong kind")}), " ");
}

}  // namespace
}  // namespace kestrune::engine

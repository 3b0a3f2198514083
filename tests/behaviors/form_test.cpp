// The form behavior: values remembered at attach, reset, and submits to a loopback HTTP server
// whose echo of what arrived is the answer page.
#include "behaviors/form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "library_page.h"
#include "support/loopback_server.h"

namespace kestrune::behaviors::test {
namespace {

namespace ev = html::events;
namespace dom = html::dom;
using html::HELEMENT;

// FormValueText renders each kind on its own: an empty array gives an empty string, a default
// FormValue gives "{undefined}", a real prints with six decimals, and array items are joined by
// commas with nothing added. Each item follows the same rules, so the empty {} item becomes
// "{undefined}". INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit
// an int.
TEST(FormValueTextTest, EachKindHasItsText) {
  FormValue real;
  real.kind = FormValue::Kind::kReal;
  real.real = 1.5;
  FormValue array;
  array.kind = FormValue::Kind::kArray;
  EXPECT_EQ(FormValueText(array), u"");
  array.items = {FormValue::Int(-7), FormValue::String(u"a b"), FormValue::Bool(true), {}};
  EXPECT_EQ(FormValueText(FormValue{}), u"{undefined}");
  EXPECT_EQ(FormValueText(FormValue::Bool(false)), u"false");
  EXPECT_EQ(FormValueText(FormValue::Int(-2147483647 - 1)), u"-2147483648");
  EXPECT_EQ(FormValueText(real), u"1.500000");
  EXPECT_EQ(FormValueText(FormValue::String(u"\u00e9t\u00e9")), u"\u00e9t\u00e9");
  EXPECT_EQ(FormValueText(array), u"-7,a b,true,{undefined}");
}

class FormTest : public LibraryPageTest {
 protected:
  void SetUp() override {
    // The page is read as raw bytes. It is loaded with the loopback server's /forms/page.html as
    // its base, so the echoed request paths show what each form action resolved to, such as
    // /forms/submit for the POST.
    std::ifstream file(std::string(KESTRUNE_BEHAVIOR_PAGES) + "/form.html", std::ios::binary);
    page_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const std::u16string base = server_.Url("/forms/page.html");
    ASSERT_EQ(
        html::HTMLayoutLoadHtmlEx(window_, reinterpret_cast<const unsigned char*>(page_.data()),
                                  page_.size(), base.c_str()),
        html::DomResult::kOk);
    Pump();
  }

  // Waits for the answer of a submit: a new page, or none in time.
  bool AwaitNewPage(HELEMENT oldRoot) {
    // Polls up to 200 times at 10 ms, about two seconds. The answer to a submit replaces the
    // document, so a root that differs from oldRoot marks the answer page.
    for (int i = 0; i < 200; ++i) {
      host_.Pump(*window_, std::chrono::milliseconds(10));
      if (Root() != oldRoot) return true;
    }
    return false;
  }
  // Lets a request that is answered with an error or not at all come back.
  void AwaitFailure() {
    // Pumps a fixed 50 rounds of 10 ms with no condition to stop on. A request that fails or is
    // never answered leaves nothing to wait for, so the tests just give it time and then check
    // that the page is unchanged.
    for (int i = 0; i < 50; ++i) host_.Pump(*window_, std::chrono::milliseconds(10));
  }

  std::string PageText() {
    const std::u16string text = Text(Root());
    // The answer page is the server's ASCII echo, so narrowing each UTF-16 unit to a char keeps it
    // intact for comparison.
    return std::string(text.begin(), text.end());
  }

  kestrune::test::LoopbackServer server_;
  std::string page_;
};

TEST_F(FormTest, AGetSubmitSendsEveryNamedValueInNameOrderAndLoadsTheAnswer) {
  HELEMENT root = Root();
  ClickAt(Id("get"));
  ASSERT_TRUE(AwaitNewPage(root));
  // Three boxes named opt with the first and third ticked: bits 0 and 2; one box: a boolean;
  // a radio group with none checked: undefined. Form-encoded, so braces and "&" are escaped.
  EXPECT_EQ(PageText(),
            "GET /submit?agree=true&opt=5&size=%7Bundefined%7D&title=Hello&token=t%261 ");
  // Once the answer page has loaded, its root carries the focus state.
  EXPECT_EQ(State(Root()) & dom::kStateFocus, dom::kStateFocus);
}

TEST_F(FormTest, APostSubmitWithCapitalLettersPostsAgainstThePagesFolder) {
  ClickAt(Id("large"));
  ClickAt(Id("opt2"));
  HELEMENT root = Root();
  ClickAt(Id("post"));
  ASSERT_TRUE(AwaitNewPage(root));
  // opt1 and opt3 are ticked at attach (bits 0 and 2, so 5). Ticking opt2 adds bit 1: 5 + 2 = 7.
  // Checking large gives the radio group a value, 1, instead of undefined. The POST echo puts the
  // body after the path, with no trailing space.
  EXPECT_EQ(PageText(), "POST /forms/submit agree=true&opt=7&size=1&title=Hello&token=t%261");
}

TEST_F(FormTest, ResetPutsBackTheValuesReadAtAttach) {
  // Pressing and releasing on title gives it the focus. End moves the caret past "Hello", so the
  // typed text is appended.
  Input(ev::kMouseDown, Centre(Id("title")), ev::kMainMouseButton, 0);
  Input(ev::kMouseUp, Centre(Id("title")), 0, 0);
  Key(ev::kKeyDown, ev::kVkEnd);
  TypeText(u" there");
  // Each click moves a control away from its attach value: opt1 is unticked, opt2 ticked, agree
  // unticked, and small becomes the checked radio.
  ClickAt(Id("opt1"));
  ClickAt(Id("opt2"));
  ClickAt(Id("agree"));
  ClickAt(Id("small"));
  html::ControlValue title;
  html::HTMLayoutControlGetValue(Id("title"), &title);
  ASSERT_EQ(title.string, u"Hello there");
  ASSERT_EQ(State(Id("small")) & dom::kStateChecked, dom::kStateChecked);

  ClickAt(Id("reset"));
  html::HTMLayoutControlGetValue(Id("title"), &title);
  EXPECT_EQ(title.string, u"Hello");
  EXPECT_EQ(State(Id("opt1")) & dom::kStateChecked, dom::kStateChecked);
  EXPECT_EQ(State(Id("opt2")) & dom::kStateChecked, 0u);
  EXPECT_EQ(State(Id("opt3")) & dom::kStateChecked, dom::kStateChecked);
  EXPECT_EQ(State(Id("agree")) & dom::kStateChecked, dom::kStateChecked);
  EXPECT_EQ(State(Id("small")) & dom::kStateChecked, 0u) << "none was checked at attach";
  EXPECT_EQ(State(Id("large")) & dom::kStateChecked, 0u);
}

TEST_F(FormTest, AFailingOrSilentServerLeavesThePageAsItWasAndWorking) {
  HELEMENT root = Root();
  ClickAt(Id("failing"));
  // AwaitFailure follows each click so that each request has ended before the root is compared and
  // the form is used again.
  AwaitFailure();
  ClickAt(Id("silent"));
  AwaitFailure();
  EXPECT_EQ(Root(), root);
  ASSERT_NE(Id("form"), nullptr);
  ClickAt(Id("opt2"));
  EXPECT_EQ(State(Id("opt2")) & dom::kStateChecked, dom::kStateChecked) << "still answers input";
  ClickAt(Id("get"));
  EXPECT_TRUE(AwaitNewPage(root)) << "and still submits";
}

TEST_F(FormTest, FormsWithoutActionOrValuesSendNothingAndEachFormSendsItsOwn) {
  HELEMENT root = Root();
  // Only other-send's request reaches the server, and it carries just alone=x. So neither bare nor
  // empty-send sent anything, and no values from the page's other forms were added.
  ClickAt(Id("bare"));
  ClickAt(Id("empty-send"));
  AwaitFailure();
  EXPECT_EQ(Root(), root);
  ClickAt(Id("other-send"));
  ASSERT_TRUE(AwaitNewPage(root));
  EXPECT_EQ(PageText(), "GET /submit?alone=x ");
}

}  // namespace
}  // namespace kestrune::behaviors::test

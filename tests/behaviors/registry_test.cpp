/*
 * Checks the registry of named behaviors: constructing one links it at the head of the list that
 * FirstNamedBehavior and next() walk, destroying it unlinks it, and lookups match names byte for
 * byte. Shared answers every element with itself and records the elements pressed, while
 * PerElement makes a counted instance for each element, which the element owns and frees when it
 * drops the behavior. AttachTest routes a window's notifications through NotificationCallback into
 * a NotificationSink, and its behaviors, being members, are registered before a test body loads a
 * page. BuiltInNameTest checks when a behavior may take a built-in control's name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviors/named_behavior.h"
#include "behaviors/notification_sink.h"
#include "html/layout_fixture.h"

namespace kestrune::behaviors {
namespace {

namespace ev = html::events;
using html::HELEMENT;

struct Shared : NamedBehavior {
  explicit Shared(const char* name, BuiltIn builtIn = BuiltIn::kLeave)
      : NamedBehavior(ev::kHandleMouse | ev::kHandleBehaviorEvent, name, builtIn) {}
  // Records the element of each mouse-down and returns false for every event.
  bool OnMouse(HELEMENT element, HELEMENT, unsigned type, int, int, unsigned, unsigned) override {
    if (type == ev::kMouseDown) clicked.push_back(element);
    return false;
  }
  std::vector<HELEMENT> clicked;
};

// One instance per element, each counted while it lives.
struct PerElement : NamedBehavior {
  struct Instance : ElementEventSink {
    // Holds a reference to the owner's count, so the PerElement must outlive every instance it
    // made; 0x180 is the mask the instance subscribes with.
    explicit Instance(int& count) : ElementEventSink(0x180), alive(count) { ++alive; }
    ~Instance() override { --alive; }
    int& alive;
  };
  explicit PerElement(const char* name) : NamedBehavior(ev::kHandleBehaviorEvent, name) {}
  ElementEventSink* InstanceFor(HELEMENT) override {
    // A fresh instance on each call, handed to AdoptedByElement so the element, not this behavior,
    // owns it.
    return AdoptedByElement(std::make_unique<Instance>(alive));
  }
  int alive = 0;
};

TEST(RegistryTest, FindsTheNewestOfANameByItsExactBytes) {
  Shared older("test-twin");
  // A newly built behavior becomes the head of the list.
  EXPECT_EQ(FirstNamedBehavior(), &older);
  {
    Shared newer("test-twin");
    EXPECT_EQ(FirstNamedBehavior(), &newer);
    EXPECT_EQ(newer.next(), &older);
    EXPECT_EQ(FindNamedBehavior("test-twin"), &newer);
    // FindBehavior on a shared name returns the registered object itself.
    EXPECT_EQ(FindBehavior("test-twin", nullptr), &newer) << "a shared one is its own handler";
  }
  EXPECT_EQ(FindNamedBehavior("test-twin"), &older) << "a behavior that went left the list";
  // Case, a missing last byte and a trailing space each make the name miss; a null name finds
  // nothing.
  EXPECT_EQ(FindNamedBehavior("Test-twin"), nullptr);
  EXPECT_EQ(FindNamedBehavior("test-twi"), nullptr);
  EXPECT_EQ(FindNamedBehavior("test-twin "), nullptr);
  EXPECT_EQ(FindNamedBehavior(nullptr), nullptr);
  EXPECT_EQ(FindBehavior("test-none", nullptr), nullptr);
}

// A window whose notifications go to the program's sink, as the main window's do.
class AttachTest : public html::test::LayoutTest {
 protected:
  // The constructor body runs after the members are built, so notifications_ exists when its
  // address is handed to the window.
  AttachTest() { html::HTMLayoutSetCallback(window_, &NotificationCallback, &notifications_); }

  // Feeds a notify message carrying the given code and a null window straight to
  // NotificationCallback with a fresh default sink, and returns what the callback answers.
  static std::intptr_t Notify(unsigned code) {
    NotificationSink sink;
    html::host::NotificationHeader header{nullptr, 0, code};
    return NotificationCallback(html::host::kWmNotify, 0, reinterpret_cast<std::intptr_t>(&header),
                                &sink);
  }

  NotificationSink notifications_;
  Shared shared_{"test-shared"};
  PerElement perElement_{"test-form"};
};

TEST_F(AttachTest, SharedBehaviorsServeEveryElementAndPerElementOnesMakeOneEach) {
  Load(
      "<style>.s { behavior: test-shared } .f { behavior: test-form } .x { behavior: Test-shared "
      "}</style><body><p id=a class=s>a</p><p id=b class=s>b</p><p id=c class=f>c</p>"
      "<p id=d class=f>d</p><p id=e class=x>e</p></body>");
  // The two f elements got an instance each as the page loaded; the shared behavior made none.
  EXPECT_EQ(perElement_.alive, 2);
  Click(Find("#a"));
  Click(Find("#b"));
  Click(Find("#e"));  // a capitalised name finds nothing
  EXPECT_EQ(shared_.clicked, (std::vector<HELEMENT>{Find("#a"), Find("#b")}));

  // The instance belongs to its element: it goes when the element drops the behavior.
  html::HTMLayoutSetAttributeByName(Find("#c"), "class", u"");
  // Taking the class away detaches the behavior from c and destroys its instance; deleting d does
  // the same for the other.
  EXPECT_EQ(perElement_.alive, 1);
  html::HTMLayoutDeleteElement(Find("#d"));
  EXPECT_EQ(perElement_.alive, 0);
}

TEST_F(AttachTest, TheNotificationCallbackCallsTheOperationOfEachCode) {
  // The defaults answer 0 for each of the nine codes and for codes outside the table.
  for (unsigned code : {0xB00u, 0xB02u, 0xB03u, 0xB04u, 0xB05u, 0xB06u, 0xB0Fu, 0xB10u, 0u})
    EXPECT_EQ(Notify(code), 0) << code;

  // Load data reaches OnLoadData with the URI the page wrote.
  struct Serving : NotificationSink {
    // Answers the request at once: the style sheet goes to the window named in the header, with
    // its byte length, before returning.
    std::intptr_t OnLoadData(html::host::LoadDataNotification& request) override {
      uris.emplace_back(request.uri);
      const std::string css = "p { behavior: test-shared }";
      html::HTMLayoutDataReady(request.header.window, request.uri,
                               reinterpret_cast<const unsigned char*>(css.data()), css.size());
      return 0;
    }
    std::vector<std::u16string> uris;
  } serving;
  // Replaces the fixture's sink for this window, so load requests reach serving.
  html::HTMLayoutSetCallback(window_, &NotificationCallback, &serving);
  Load("<link rel=stylesheet href=\"main.css\"><body><p id=a>a</p></body>");
  // The URI arrives as written in the link.
  EXPECT_EQ(serving.uris, (std::vector<std::u16string>{u"main.css"}));
  Click(Find("#a"));  // the style sheet served attached the behavior through the default
  EXPECT_EQ(shared_.clicked, (std::vector<HELEMENT>{Find("#a")}));
}

// Behaviors named as the engine's own controls.
class BuiltInNameTest : public AttachTest {
 protected:
  // The default BuiltIn::kLeave keeps the engine's own menu; kReplace lets the checkbox handler
  // take over.
  Shared quiet{"menu"};
  Shared replacing{"checkbox", NamedBehavior::BuiltIn::kReplace};
};

TEST_F(BuiltInNameTest, ABehaviorTakesTheNameOfABuiltInControlOnlyWhenItSaysSo) {
  Load("<body><menu id=m><li>Open</li></menu><input type=checkbox id=box></body>");
  // One variable serves both queries, each overwriting it.
  unsigned type = 0;
  html::HTMLayoutControlGetType(Find("#m"), &type);
  EXPECT_EQ(type, 19u) << "the engine's menu stays";
  Click(Find("#m"));
  EXPECT_TRUE(quiet.clicked.empty());

  html::HTMLayoutControlGetType(Find("#box"), &type);
  EXPECT_EQ(type, 1u) << "a handler of the program, no built-in checkbox";
  Click(Find("#box"));
  EXPECT_EQ(replacing.clicked, (std::vector<HELEMENT>{Find("#box")}));
  // The click reached the program's handler, which returns false, and nothing toggled the box.
  EXPECT_EQ(State(Find("#box")) & html::dom::kStateChecked, 0u);
}

}  // namespace
}  // namespace kestrune::behaviors

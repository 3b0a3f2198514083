// kestrune-headless's script and the page contract's dispatch answers, on the real window.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "app/headless/script.h"
#include "scenarios/scenario.h"

namespace kestrune::scenarios {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs the script text through RunScript from a string stream and returns its status; when errors
// is given it receives only this run's error text, replacing what it held, and when it is null
// that text is dropped.
int RunLines(app::headless::HeadlessApp& app, const std::string& script,
             std::string* errors = nullptr) {
  std::istringstream in(script);
  std::ostringstream err;
  const int status = app::headless::RunScript(app, in, err);
  if (errors) *errors = err.str();
  return status;
}

TEST_F(Scenario, ABadLineEndsTheScriptWithStatus64NamingIt) {
  StartWith(StandardDevice());
  std::string errors;
  EXPECT_EQ(
      RunLines(*app_, "# a comment\n\nclick #HeaderName\nfrobnicate\nclick #HeaderTime\n", &errors),
      64);
  EXPECT_EQ(errors, "kestrune-headless: line 4: unknown command 'frobnicate'\n");
  EXPECT_EQ(Find(u"HeaderName").Attribute("state"), u"focus_acs");
  EXPECT_FALSE(Find(u"HeaderTime").Attribute("state"));  // the run ended before it

  // Each run counts its lines from 1 again.
  EXPECT_EQ(RunLines(*app_, "click #NoSuchElement\n", &errors), 64);
  EXPECT_EQ(errors, "kestrune-headless: line 1: no element matches '#NoSuchElement'\n");
  // With five songs listed, row 6 fails here, while row 5 with a modifier succeeds at the end of
  // the test.
  EXPECT_EQ(RunLines(*app_, "click-row 6\n", &errors), 64);
  EXPECT_THAT(errors, HasSubstr("line 1"));
  // A key name the script does not know ends the run like an unknown command.
  EXPECT_EQ(RunLines(*app_, "key Hyper\n", &errors), 64);
  EXPECT_EQ(RunLines(*app_, "key F13\n", &errors), 64);
  // In a window 900 wide, an x of 900 lies just past the right edge.
  EXPECT_EQ(RunLines(*app_, "click-at 900 10\n", &errors), 64) << "the window is 900 wide";
  EXPECT_EQ(errors, "kestrune-headless: line 1: no point '900 10' in the window\n");
  // A point needs both coordinates, so one alone is a bad line.
  EXPECT_EQ(RunLines(*app_, "click-at 10\n", &errors), 64);
  // A trailing modifier word is accepted after a row and after a key; with no errors argument any
  // error text is dropped.
  EXPECT_EQ(RunLines(*app_, "click-row 5 ctrl\nkey End shift\n"), 0);
}

TEST_F(Scenario, AScriptTypesClicksRowsAndQuitsSavingTheOptions) {
  StartWith(StandardDevice());
  // The text after type keeps its second space, and picker sets what the following folder dialog
  // answers, so the first Browse, which comes before it, gets an empty answer; quit ends the run
  // with status 0 and stores the options.
  EXPECT_EQ(RunLines(*app_,
                     "click #SearchText\ntype  be\nkey Enter\nclick #Browse\npicker /music/out\n"
                     "click #Browse\nquit\nclick #HeaderName\n"),
            0);
  EXPECT_THAT(Titles(), ElementsAre(u"To Be"));          // " be": the space counts
  EXPECT_FALSE(Find(u"HeaderName").Attribute("state"));  // after quit nothing runs
  // The folder chosen by the second Browse is in the stored settings once quit has run.
  EXPECT_EQ(StoredSetting(u"OuputPath"), u"/music/out");
  EXPECT_THAT(app_->services().calls(),
              ElementsAre("{\"call\": \"picker\", \"title\": \"Select a target folder below:\", "
                          "\"answer\": \"\"}",
                          "{\"call\": \"picker\", \"title\": \"Select a target folder below:\", "
                          "\"answer\": \"/music/out\"}"));
}

TEST_F(Scenario, ADumpListsEveryElementWithItsStatesAndPlace) {
  StartWith(StandardDevice());
  const std::filesystem::path dump = folder_ / "dump.json";
  // dump writes the page's element tree as JSON to the given path; the ASSERT lets the reads below
  // run only after a successful run.
  ASSERT_EQ(RunLines(*app_, "dump " + dump.string() + "\n"), 0);
  std::ifstream in(dump);
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_THAT(json, HasSubstr("{\"depth\": 0, \"tag\": \"html\""));
  // A hidden element is still listed, with an empty states list and visible false.
  EXPECT_THAT(json, HasSubstr("\"id\": \"NodeviceDlg\", \"attributes\": {\"id\": \"NodeviceDlg\", "
                              "\"class\": \"veil\"}, \"states\": [], \"visible\": false"));
  EXPECT_THAT(json, HasSubstr("\"states\": [\"current\", \"checked\"], \"visible\": true, "
                              "\"text\": \"\xC2\xA0"
                              "Ann's iPod\""));
  // Text escapes quotes with a backslash but leaves < and & as they are.
  EXPECT_THAT(json, HasSubstr("\"text\": \"Echo <b> & \\\"q\\\"\", \"rect\": ["));
}

TEST_F(Scenario, ClicksWithoutAnActionAreHandledAndDoNothing) {
  StartWith(StandardDevice());
  app::AppWindow& window = *app_->app();
  const auto before = Titles();
  // A label and the table body: handled, nothing changes.
  EXPECT_TRUE(window.OnEvent(app_->Root().SelectFirst("#Side .caption").get(), nullptr,
                             html::events::kButtonClick, 0));
  EXPECT_TRUE(window.OnEvent(Find(u"TabMusicList").get(), nullptr, html::events::kButtonClick, 0));
  // OnEvent's result says whether the window handled the event, and an event with no element at
  // all is not handled.
  EXPECT_FALSE(window.OnEvent(nullptr, nullptr, html::events::kButtonClick, 0));
  EXPECT_EQ(Titles(), before);
  // A box without "action" is not handled; select-all without one ticks nothing.
  EXPECT_FALSE(
      window.OnEvent(Find(u"Opt_Organized").get(), nullptr, html::events::kButtonStateChanged, 0));
  // Without its action the click on select-all raises no error, and the status still lists the
  // five songs.
  Find(u"selectallmusic").RemoveAttribute("action");
  Click("#selectallmusic");
  EXPECT_EQ(Status(), u"5 songs ,  2 min 30 sec, 5.00 KB");
  // A selection change of another list, a link that is not a help link, a double click
  // elsewhere: not handled.
  EXPECT_FALSE(window.OnEvent(Find(u"PlayLists").Child(1).get(), Find(u"MainForm").get(),
                              html::events::kSelectSelectionChanged, 0));
  EXPECT_FALSE(window.OnEvent(Find(u"GoHome").get(), nullptr, html::events::kHyperlinkClick, 0));
  EXPECT_FALSE(
      window.OnEvent(nullptr, Find(u"PlayLists").get(), html::events::kTableRowDblClick, 0));
  // A row outside the list opens nothing.
  EXPECT_TRUE(
      window.OnEvent(nullptr, Find(u"TabMusicList").get(), html::events::kTableRowDblClick, 5));
  // None of these events led to a dialog or shell call.
  EXPECT_TRUE(app_->services().calls().empty());
}

}  // namespace
}  // namespace kestrune::scenarios

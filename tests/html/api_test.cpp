/*
 * Exercises the engine's C-style API against a small loaded page: HTML insertion in each mode,
 * element lifetime through reference counts, creating, sorting, swapping and deleting, visiting
 * and selecting, style attributes and states, geometry and hit testing, calls sent from worker
 * threads to the UI thread, and HTTP answers arriving as data events. ApiTest loads a page with an
 * empty table #list and a #box holding two paragraphs, then keeps the table's handle. Its helpers
 * wrap the HTML setters and getters and collect child ids. In the threaded tests the test thread
 * pumps host_ while a worker blocks in HTMLayoutRunOnUiThread, so that pump loop is what lets each
 * worker call run.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/utf.h"
#include "page_fixture.h"

namespace kestrune::html::test {
namespace {

// A fixture over PageTest, which supplies Load, Find, Id, Text, State, Root, host_ and window_.
class ApiTest : public PageTest {
 protected:
  // Runs before each test. It caches #list because most tests fill the table with rows.
  void SetUp() override {
    Load(
        "<body><table id=list></table><div id=box><p id=first>1</p><p "
        "id=second>2</p></div></body>");
    list_ = Find("#list");
  }

  // ASSERT_EQ in a void helper aborts only this helper, not the calling test. The bytes go in with
  // an explicit size, so the view need not be null-terminated.
  void SetHtml(HELEMENT e, std::string_view html, unsigned where = kReplaceContent) {
    ASSERT_EQ(HTMLayoutSetElementHtml(e, reinterpret_cast<const unsigned char*>(html.data()),
                                      html.size(), where),
              DomResult::kOk);
  }

  // With outer false this gives the element's content only. With outer true it gives the element's
  // own tag as well.
  std::string Html(HELEMENT e, bool outer = false) {
    std::string html;
    HTMLayoutGetElementHtml(e, &html, outer);
    return html;
  }

  // Walks the children by index from a single count, so every call sees the tree as it stood when
  // the count was taken.
  std::vector<std::u16string> Ids(HELEMENT parent) {
    std::vector<std::u16string> ids;
    unsigned count = 0;
    HTMLayoutGetChildrenCount(parent, &count);
    for (unsigned i = 0; i < count; ++i) {
      HELEMENT child = nullptr;
      HTMLayoutGetNthChild(parent, i, &child);
      ids.push_back(Id(child));
    }
    return ids;
  }

  // Handle to the #list table, set in SetUp.
  HELEMENT list_ = nullptr;
};

// Builds count rows numbered from 1. Each row has seven cells: number, a title cell holding a
// checkbox, duration, artist, album, genre and an empty self-closing td. No row has a </tr>, so
// the parser must close each row when the next opens. Every checkbox carries the same id, so
// lookups must be scoped to a row.
std::string TrackRows(int count) {
  std::string rows;
  for (int i = 1; i <= count; ++i) {
    rows +=
        "<tr><td>" + std::to_string(i) +
        "</td><td><input type=\"checkbox\" action=\"musicselection\" id=\"musicselection\">Title " +
        std::to_string(i) + "</td><td>3:07</td><td>Artist</td><td>Album</td><td>Genre</td><td/>";
  }
  return rows;
}

TEST_F(ApiTest, ReplacesAnElementsContentWithTrackRowsAndFindsEachRowsTickBox) {
  SetHtml(list_, TrackRows(40));
  unsigned rows = 0;
  HTMLayoutGetChildrenCount(list_, &rows);
  ASSERT_EQ(rows, 40u);
  for (unsigned i = 0; i < rows; ++i) {
    HELEMENT row = nullptr;
    HTMLayoutGetNthChild(list_, i, &row);
    unsigned cells = 0;
    HTMLayoutGetChildrenCount(row, &cells);
    EXPECT_EQ(cells, 7u);
    // Scoped to the row, since the id repeats in every row.
    HELEMENT box = Find("[id='musicselection']", row);
    ASSERT_NE(box, nullptr);
    HELEMENT parent = nullptr;
    HTMLayoutGetParentElement(box, &parent);
    HELEMENT cell = nullptr;
    // Child 1 is the second cell, the title cell that should hold the checkbox.
    HTMLayoutGetNthChild(row, 1, &cell);
    EXPECT_EQ(parent, cell);
  }
  // Every tick box got the engine's check box.
  unsigned type = 0;
  // An unscoped lookup of the repeated id yields one of the boxes, which is enough to check the
  // control type.
  HTMLayoutControlGetType(Find("#musicselection"), &type);
  EXPECT_EQ(type, controls::kCtlCheckbox);
  // Replacing again leaves only the new rows.
  SetHtml(list_, TrackRows(2));
  HTMLayoutGetChildrenCount(list_, &rows);
  EXPECT_EQ(rows, 2u);
}

TEST_F(ApiTest, InsertsHtmlInEveryModeAndWritesItBack) {
  HELEMENT box = Find("#box");
  HELEMENT second = Find("#second");
  // The first two insert inside #box at its ends. The next two insert beside #second, within #box.
  SetHtml(box, "<i id=start></i>", kInsertAtStart);
  SetHtml(box, "<i id=end></i>", kAppendAfterLast);
  SetHtml(second, "<b id=before></b>", kInsertBefore);
  SetHtml(second, "<b id=after></b>", kInsertAfter);
  EXPECT_EQ(Ids(box), (std::vector<std::u16string>{u"start", u"first", u"before", u"second",
                                                   u"after", u"end"}));
  // Only #second is replaced; the siblings inserted around it keep their places.
  SetHtml(second, "<u id=instead>x &amp; y</u>", kReplaceElement);
  EXPECT_EQ(Ids(box), (std::vector<std::u16string>{u"start", u"first", u"before", u"instead",
                                                   u"after", u"end"}));
  // Outer HTML quotes the attribute and escapes the ampersand again.
  EXPECT_EQ(Html(Find("#instead"), true), "<u id=\"instead\">x &amp; y</u>");
  EXPECT_EQ(Html(Find("#first")), "1");

  // Seven code units of literal text: the markup is not parsed and comes back escaped, and the old
  // children are gone.
  HTMLayoutSetElementInnerText16(box, u"<plain>", 7);
  EXPECT_EQ(Html(box), "&lt;plain&gt;");
  // It starts at 1, so a call that never wrote the count would fail the check.
  unsigned count = 1;
  HTMLayoutGetChildrenCount(box, &count);
  EXPECT_EQ(count, 0u);
  // The root has no parent to insert beside, so the call is refused before the null, zero-length
  // HTML matters.
  EXPECT_EQ(HTMLayoutSetElementHtml(Root(), nullptr, 0, kInsertBefore),
            DomResult::kInvalidParameter);  // no parent
}

TEST_F(ApiTest, AHeldElementOutlivesItsPlaceInTheTree) {
  SetHtml(list_, TrackRows(3));
  HELEMENT row = nullptr;
  HTMLayoutGetNthChild(list_, 1, &row);
  // Adds the test's own reference, on top of the one the table holds.
  HTMLayout_UseElement(row);
  EXPECT_EQ(row->refCount(), 2u);  // the table's and ours
  // Replacing the content drops the table's reference but not ours. The row survives, detached,
  // with a count of 1.
  SetHtml(list_, TrackRows(1));
  EXPECT_EQ(row->refCount(), 1u);
  // It starts as list_, so only a call that writes null passes the check.
  HELEMENT parent = list_;
  HTMLayoutGetParentElement(row, &parent);
  EXPECT_EQ(parent, nullptr);
  // The row at index 1 is the second row, so its first cell reads "2".
  EXPECT_EQ(Text(Find("td", row)), u"2");  // still whole and readable
  // A detached element has no window. The call reports a passive handle, and window is preset so
  // leaving it unchanged would show.
  HLWINDOW window = window_;
  EXPECT_EQ(HTMLayoutGetElementHwnd(row, &window), DomResult::kPassiveHandle);
  // Put back, it is styled and gets its behaviors again.
  ASSERT_EQ(HTMLayoutInsertElement(row, list_, 0), DomResult::kOk);
  unsigned type = 0;
  HTMLayoutControlGetType(Find("input", row), &type);
  EXPECT_EQ(type, controls::kCtlCheckbox);
  // Drops our reference; the reinserted row is left with only the table's.
  HTMLayout_UnuseElement(row);
  EXPECT_EQ(row->refCount(), 1u);
}

TEST_F(ApiTest, CreatesInsertsSortsSwapsAndDeletesElements) {
  HELEMENT box = Find("#box");
  for (const char16_t* name : {u"c", u"A", u"b"}) {
    HELEMENT created = nullptr;
    ASSERT_EQ(HTMLayoutCreateElement("option", name, &created), DomResult::kOk);
    HTMLayoutSetAttributeByName(created, "id", name);
    // Index 99 is past the end, and the expected order shows the element is appended.
    HTMLayoutInsertElement(created, box, 99);
    HTMLayout_UnuseElement(created);  // the tree holds it now
  }
  EXPECT_EQ(Ids(box), (std::vector<std::u16string>{u"first", u"second", u"c", u"A", u"b"}));
  // Compares UTF-16 code units, so "A" (0x41) sorts before "b" and "c".
  auto byText = [](HELEMENT a, HELEMENT b, void*) {
    return dom::InnerText(*a).compare(dom::InnerText(*b));
  };
  // Sorts children 2 to 4. The end index 5 is exclusive and equals the child count.
  ASSERT_EQ(HTMLayoutSortElements(box, 2, 5, byText, nullptr), DomResult::kOk);
  EXPECT_EQ(Ids(box), (std::vector<std::u16string>{u"first", u"second", u"A", u"b",
                                                   u"c"}));  // ordinal: capitals first
  // An end of 9 exceeds the five children, so the call is refused.
  EXPECT_EQ(HTMLayoutSortElements(box, 3, 9, byText, nullptr), DomResult::kInvalidParameter);
  // Swaps positions 0 and 4, giving [c, second, A, b, first].
  HTMLayoutSwapElements(Find("#first"), Find("#c"));
  EXPECT_EQ(Ids(box), (std::vector<std::u16string>{u"c", u"second", u"A", u"b", u"first"}));
  // Moving #first from index 4 to index 1 shifts #second, A and b one place right.
  HTMLayoutInsertElement(Find("#first"), box, 1);  // moving within the parent
  EXPECT_EQ(Ids(box), (std::vector<std::u16string>{u"c", u"first", u"second", u"A", u"b"}));
  unsigned index = 0;
  HTMLayoutGetElementIndex(Find("#second"), &index);
  EXPECT_EQ(index, 2u);
  HTMLayoutDeleteElement(Find("#A"));
  EXPECT_EQ(Ids(box), (std::vector<std::u16string>{u"c", u"first", u"second", u"b"}));
  // #b is inside #box, so inserting #box there would make it its own descendant.
  EXPECT_EQ(HTMLayoutInsertElement(box, Find("#b"), 0),
            DomResult::kInvalidParameter);  // into itself
}

TEST_F(ApiTest, VisitsAndSelectsInDocumentOrder) {
  SetHtml(list_, TrackRows(3));
  std::vector<HELEMENT> found;
  // Returns false so the visit goes on; all three checkboxes are collected.
  auto keep = [](HELEMENT e, void* param) {
    static_cast<std::vector<HELEMENT>*>(param)->push_back(e);
    return false;
  };
  // No tag, plus an attribute name and value: matches the three checkboxes with that id.
  HTMLayoutVisitElements(Root(), nullptr, "id", u"musicselection", keep, &found, 0);
  EXPECT_EQ(found.size(), 3u);
  found.clear();
  // Tag "p" with no attribute filter: both paragraphs, first in document order.
  HTMLayoutVisitElements(Root(), "p", nullptr, nullptr, keep, &found, 0);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(Id(found[0]), u"first");
  found.clear();
  // Only elements with an id, at most two levels down, excluding the rows and boxes deeper in the
  // table.
  HTMLayoutVisitElements(Root(), nullptr, "id", nullptr, keep, &found,
                         2);    // children and grandchildren only
  EXPECT_EQ(found.size(), 2u);  // #list and #box under body
  found.clear();
  // Results come in document order. The second row's first cell ("2") precedes #second, which
  // follows the table.
  HTMLayoutSelectElements(Root(), "tr:nth-child(2) td:first-child, #second", keep, &found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(Text(found[0]), u"2");
  // An unclosed attribute selector is a parse error.
  EXPECT_EQ(HTMLayoutSelectElements(Root(), "tr[", keep, &found), DomResult::kInvalidParameter);
  HELEMENT table = nullptr;
  // A limit of 0 imposes none here, and the search climbs from the input to the table.
  HTMLayoutSelectParent(Find("input"), "table", 0, &table);
  EXPECT_EQ(table, list_);
  // A limit of 2 stops the search before the table, so the result is null.
  HTMLayoutSelectParent(Find("input"), "table", 2, &table);
  EXPECT_EQ(table, nullptr);
}

TEST_F(ApiTest, ProgramStylesAndStatesChangeTheComputedStyle) {
  HELEMENT box = Find("#box");
  HTMLayoutSetStyleAttribute(box, "visibility", u"hidden");
  std::optional<std::u16string> value;
  HTMLayoutGetStyleAttribute(box, "visibility", &value);
  EXPECT_EQ(value, u"hidden");
  bool visible = true;
  // #first inherits the visibility set on #box.
  HTMLayoutIsElementVisible(Find("#first"), &visible);
  EXPECT_FALSE(visible);
  HTMLayoutSetStyleAttribute(box, "visibility", u"visible");
  HTMLayoutIsElementVisible(Find("#first"), &visible);
  EXPECT_TRUE(visible);
  // A null value removes the program's style, so the computed value shows through again.
  HTMLayoutSetStyleAttribute(box, "visibility", nullptr);
  HTMLayoutGetStyleAttribute(box, "visibility", &value);
  EXPECT_EQ(value, u"visible");  // computed now: the program's value is gone
  // Width does not inherit, so #first still reports auto.
  HTMLayoutSetStyleAttribute(box, "width", u"200px");
  HTMLayoutGetStyleAttribute(Find("#first"), "width", &value);
  EXPECT_EQ(value, u"auto");
  HTMLayoutGetStyleAttribute(box, "flow", &value);
  EXPECT_EQ(value, u"default");
  HTMLayoutGetStyleAttribute(box, "color", &value);
  // Unlike width and flow, which report defaults, color yields no value here.
  EXPECT_EQ(value, std::nullopt);
  const int before = host_.immediateUpdates();
  const int invalidated = host_.invalidations();
  // Sets checked and current, clears nothing, and asks for an immediate update.
  HTMLayoutSetElementState(box, dom::kStateChecked | dom::kStateCurrent, 0, true);
  EXPECT_GT(host_.invalidations(), invalidated);
  HTMLayoutUpdateElement(box, true);
  EXPECT_EQ(State(box), dom::kStateChecked | dom::kStateCurrent);
  // Both the state change and the explicit update requested an immediate update, so two are
  // counted.
  EXPECT_EQ(host_.immediateUpdates(), before + 2);  // both ask for it
  // Clears only current, leaving checked, without asking for an update.
  HTMLayoutSetElementState(box, 0, dom::kStateCurrent, false);
  EXPECT_EQ(State(box), dom::kStateChecked);
}

TEST_F(ApiTest, AnswersGeometryFromTheLayoutAndNoneForAnElementNotShown) {
  // Body margin 8; the empty table is its 2px of spacing; #first sits 12px (1em) into #box.
  HELEMENT box = Find("#box");
  Rect location;
  // The rect is left, top, right, bottom. Top is 10: the body's 8px margin plus the table's 2px.
  ASSERT_EQ(HTMLayoutGetElementLocation(box, &location, events::kViewRelative | events::kBorderBox),
            DomResult::kOk);
  EXPECT_EQ(location, (Rect{8, 10, 892, 70}));
  HELEMENT hit = nullptr;
  // The point lies inside #first, which starts 12px below the box's top edge of 10.
  EXPECT_EQ(HTMLayoutFindElement(window_, {20, 25}, &hit), DomResult::kOk);
  EXPECT_EQ(hit, Find("#first"));
  HTMLayoutMouseInput(window_, {events::kMouseMove, {20, 25}, 0, 0, nullptr});
  EXPECT_TRUE(State(Find("#first")) & dom::kStateHover);

  // Once hidden, #box and its children have no layout, so geometry and scrolling calls fail.
  HTMLayoutSetStyleAttribute(box, "display", u"none");
  EXPECT_EQ(HTMLayoutGetElementLocation(Find("#first"), &location, events::kRootRelative),
            DomResult::kOperationFailed);
  EXPECT_EQ(HTMLayoutGetScrollInfo(box, nullptr, nullptr, nullptr), DomResult::kOperationFailed);
  EXPECT_EQ(HTMLayoutScrollToView(Find("#second"), 0), DomResult::kOperationFailed);
  // Hit testing still succeeds, now landing on the body, which has no id.
  EXPECT_EQ(HTMLayoutFindElement(window_, {20, 25}, &hit), DomResult::kOk);
  EXPECT_EQ(Id(hit), u"");  // the body now
}

TEST_F(ApiTest, AWorkerRunsItsCallsOnTheUiThreadInOrderAndWaitsForEach) {
  HELEMENT box = Find("#box");
  std::atomic<bool> done{false};
  std::vector<std::u16string> seenByWorker;
  std::thread worker([&] {
    for (const char16_t* value : {u"one", u"two", u"three"}) {
      // The call blocks until the UI thread has run it. That is why capturing the loop variable by
      // reference holds.
      HTMLayoutRunOnUiThread(window_, [&] { HTMLayoutSetAttributeByName(box, "step", value); });
      // The call has run when Send returns: read it back, again on the UI thread.
      HTMLayoutRunOnUiThread(window_, [&] {
        std::optional<std::u16string> step;
        HTMLayoutGetAttributeByName(box, "step", &step);
        seenByWorker.push_back(step.value_or(u""));
      });
    }
    done = true;
  });
  while (!done) host_.Pump(*window_, std::chrono::milliseconds(50));
  worker.join();
  // Each read saw its own preceding write, so the calls ran in order.
  EXPECT_EQ(seenByWorker, (std::vector<std::u16string>{u"one", u"two", u"three"}));
}

// A worker's call that asks for a redraw at once: the worker is answered first and goes on, and
// the paint (with the work waiting for it) comes right after, before the UI thread takes the
// worker's next call.
TEST_F(ApiTest, AWorkersCallIsAnsweredBeforeItsPaintAndThePaintBeforeTheNextCall) {
  HELEMENT box = Find("#box");
  std::mutex mutex;
  std::condition_variable changed;
  bool answered = false;
  std::vector<std::string> order;
  // The hook runs at paint time and records whether the worker had been answered first.
  host_.SetUpdateHook([&] {
    std::unique_lock<std::mutex> lock(mutex);
    // Bounded: a paint inside the call would wait for an answer that cannot come before it.
    const bool first = changed.wait_for(lock, std::chrono::seconds(2), [&] { return answered; });
    order.push_back(first ? "paint after the answer" : "paint before the answer");
  });
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // From a worker, the immediate update is deferred until after the call is answered.
    HTMLayoutRunOnUiThread(window_, [&] {
      HTMLayoutSetAttributeByName(box, "step", u"one");
      HTMLayoutUpdateElement(box, true);
      HTMLayoutRunAfterRedraw(window_, [&] { order.push_back("work after the paint"); });
      // order is shared with the hook, which the lock also guards.
      std::lock_guard<std::mutex> lock(mutex);
      order.push_back("call");
    });
    {
      std::lock_guard<std::mutex> lock(mutex);
      answered = true;
    }
    changed.notify_all();
    HTMLayoutRunOnUiThread(window_, [&] {
      std::lock_guard<std::mutex> lock(mutex);
      order.push_back("next call");
    });
    done = true;
  });
  while (!done) host_.Pump(*window_, std::chrono::milliseconds(50));
  worker.join();
  // The hook captures this test's locals, so it is cleared before they go out of scope.
  host_.SetUpdateHook(nullptr);
  EXPECT_EQ(order, (std::vector<std::string>{"call", "paint after the answer",
                                             "work after the paint", "next call"}));

  // On the UI thread itself a redraw at once is done before the call returns, as before.
  bool painted = false;
  host_.SetUpdateHook([&] { painted = true; });
  // The test thread is the one pumping, so here the call runs on the UI thread itself.
  HTMLayoutRunOnUiThread(window_, [&] { HTMLayoutUpdateElement(box, true); });
  EXPECT_TRUE(painted);
  host_.SetUpdateHook(nullptr);
}

// On a host that paints in frames, the work waiting for a worker call's paint waits for the
// frame, and a call that asked for no paint leaves nothing waiting.
TEST_F(ApiTest, WorkAfterAWorkersPaintWaitsForTheFrameOnAHostPaintingInFrames) {
  HELEMENT box = Find("#box");
  host_.SetPaintsInFrames(true);
  bool ran = false;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    HTMLayoutRunOnUiThread(window_, [&] {
      HTMLayoutUpdateElement(box, true);
      HTMLayoutRunAfterRedraw(window_, [&] { ran = true; });
    });
    done = true;
  });
  while (!done) host_.Pump(*window_, std::chrono::milliseconds(50));
  worker.join();
  // The paint waits for a frame, and the queued work waits with it.
  EXPECT_TRUE(host_.framePending());
  EXPECT_FALSE(ran);
  host_.PresentFrame();
  EXPECT_TRUE(ran);

  // This call asks for no paint, so its queued work runs without any frame. The loop waits on that
  // work.
  bool alone = false;
  std::thread second([&] {
    HTMLayoutRunOnUiThread(window_,
                           [&] { HTMLayoutRunAfterRedraw(window_, [&] { alone = true; }); });
  });
  while (!alone) host_.Pump(*window_, std::chrono::milliseconds(50));
  second.join();
  EXPECT_FALSE(host_.framePending());
  // Restored so the shared host paints at once again.
  host_.SetPaintsInFrames(false);
}

// Answers every request with the method, the URL and the form, after a short delay.
struct EchoClient final : platform::HttpClient {
  platform::HttpResponse Fetch(const platform::HttpRequest& request) override {
    // The delay makes each answer arrive after the request call has returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    platform::HttpResponse response;
    response.completed = true;
    // Any URL containing "missing" answers 404; every other URL answers 200.
    response.status = request.url.find(u"missing") == std::u16string::npos ? 200 : 404;
    const std::string text = std::string(request.post ? "POST " : "GET ") +
                             base::EncodeUtf8(platform::UrlWithQuery(request)) +
                             (request.post ? " " + platform::EncodeForm(request.parameters) : "");
    response.body.assign(text.begin(), text.end());
    return response;
  }
};

struct Arrivals {
  std::vector<std::string> bodies;
  std::vector<unsigned> statuses;
  std::vector<std::u16string> uris;
  // The handler receives the Arrivals as its tag. It ignores other event groups and marks data
  // events handled by returning true.
  static bool Proc(void* tag, HELEMENT, unsigned group, void* params) {
    if (group != events::kHandleDataArrived) return false;
    auto& self = *static_cast<Arrivals*>(tag);
    const auto& data = *static_cast<events::DataArrivedParams*>(params);
    // Built from pointer and size, so the body need not be null-terminated.
    self.bodies.emplace_back(reinterpret_cast<const char*>(data.data), data.dataSize);
    self.statuses.push_back(data.status);
    self.uris.emplace_back(data.uri);
    return true;
  }
};

TEST_F(ApiTest, HttpAnswersArriveAsDataEventsOnTheUiThread) {
  window_->SetHttpClient(std::make_shared<EchoClient>());
  HELEMENT box = Find("#box");
  Arrivals arrivals;
  HTMLayoutAttachEventHandlerEx(box, &Arrivals::Proc, &arrivals, events::kHandleDataArrived);
  const RequestParam form[] = {{u"opt", u"5"}, {u"name", u"a b&c"}};
  // POST sends both parameters in the body.
  HTMLayoutHttpRequest(box, u"http://localhost/submit", events::kDataHtml, kPostAsync, form, 2);
  // GET sends only the first parameter, because the count is 1, and it goes into the query.
  HTMLayoutHttpRequest(box, u"http://localhost/missing", events::kDataHtml, kGetAsync, form, 1);
  // Pumps for at most 100 × 20 ms, about two seconds, for both answers.
  for (int i = 0; i < 100 && arrivals.bodies.size() < 2; ++i)
    host_.Pump(*window_, std::chrono::milliseconds(20));
  ASSERT_EQ(arrivals.bodies.size(), 2u);
  // The two requests run concurrently, so the POST answer is located by its prefix rather than by
  // position.
  const bool postFirst = arrivals.bodies[0].starts_with("POST");
  const std::size_t post = postFirst ? 0 : 1;
  // Form encoding turns the space into "+" and "&" into "%26".
  EXPECT_EQ(arrivals.bodies[post], "POST http://localhost/submit opt=5&name=a+b%26c");
  EXPECT_EQ(arrivals.statuses[post], 0u);
  EXPECT_EQ(arrivals.bodies[1 - post], "GET http://localhost/missing?opt=5");
  EXPECT_EQ(arrivals.statuses[1 - post], 404u);
  // Detached so the next request's data is not taken by this handler.
  HTMLayoutDetachEventHandler(box, &Arrivals::Proc, &arrivals);

  // Requested data for an element that no handler takes becomes its content.
  HTMLayoutRequestElementData(box, u"http://localhost/<b>page</b>", events::kDataHtml, nullptr);
  for (int i = 0; i < 100 && Text(box).find(u"GET") == std::u16string::npos; ++i) {
    host_.Pump(*window_, std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Text(box), u"GET http://localhost/page");
}

}  // namespace
}  // namespace kestrune::html::test

// The grid behaviors on the track table page: a header row and 40,000 track rows in a multiple
// grid, measured with Pango, in a window of 900 x 623 that repaints what changed with cairo
// before each input returns. Every step is real input through the engine's input entry.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "behaviors/notification_sink.h"
#include "behaviors/registration.h"
#include "behaviors/track_rows.h"  // tests/behaviors
#include "html/api/htmlayout.h"
#include "html/canvas_cairo/cairo_canvas.h"
#include "html/host/headless_host.h"

namespace {

using namespace kestrune::html;
namespace behaviors = kestrune::behaviors;

// The window's size in pixels, given both to the headless host and to the cairo canvas so that
// layout and painting cover the same area.
constexpr Size kWindow{900, 623};
constexpr int kRows = 40000;

// The callback stores each element it is handed into `found`, so the result is nullptr when the
// selector matches nothing.
HELEMENT Select(HLWINDOW window, const char* selector) {
  HELEMENT root = nullptr, found = nullptr;
  HTMLayoutGetRootElement(window, &root);
  HTMLayoutSelectElements(
      root, selector,
      [](HELEMENT e, void* param) {
        *static_cast<HELEMENT*>(param) = e;
        return true;
      },
      &found);
  return found;
}

// The page with its rows, laid out and painted once.
struct TrackTable {
  // Members are built in the order they are declared: `text` comes before the host and the canvas,
  // which are given it, and `window` comes after `host`, which it is created from.
  canvas_cairo::PangoText text;
  host::HeadlessHost host{text, kWindow};
  canvas_cairo::CairoCanvas canvas{kWindow, text};
  behaviors::NotificationSink notifications;
  HLWINDOW window = HTMLayoutCreateWindow(host);
  HELEMENT table = nullptr;

  // `behavior` picks the table's behavior, such as "grid" or "sortable-grid". The behavior is set
  // on the table before the 40,000 rows are appended. The page is then pumped and painted once, so
  // every benchmark starts from a laid-out, painted table.
  explicit TrackTable(const char16_t* behavior) {
    behaviors::RegisterBehaviors();
    HTMLayoutSetCallback(window, &behaviors::NotificationCallback, &notifications);
    host.RenderTo(window, &canvas);
    std::ifstream file(KESTRUNE_TRACK_TABLE_PAGE, std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    HTMLayoutLoadHtml(window, reinterpret_cast<const unsigned char*>(page.data()), page.size());
    table = Select(window, "#TabMusicList");
    HTMLayoutSetStyleAttribute(table, "behavior", behavior);
    const std::string rows = behaviors::test::TrackRows(kRows);
    HTMLayoutSetElementHtml(table, reinterpret_cast<const unsigned char*>(rows.data()), rows.size(),
                            kAppendAfterLast);
    Pump();
    HTMLayoutPaint(window, canvas, {0, 0, kWindow.width, kWindow.height});
    Click(Row(1));  // the table has the focus, as after the user's first click
  }
  ~TrackTable() { HTMLayoutDestroyWindow(window); }
  TrackTable(const TrackTable&) = delete;
  TrackTable& operator=(const TrackTable&) = delete;

  void Pump() { host.Pump(*window); }

  // Index 0 is the header row, so 1 to kRows name the track rows; the checks below rely on Row(1)
  // being the first track and Row(kRows) the last.
  HELEMENT Row(unsigned index) {
    HELEMENT row = nullptr;
    HTMLayoutGetNthChild(table, index, &row);
    return row;
  }
  unsigned State(HELEMENT e) {
    unsigned state = 0;
    HTMLayoutGetElementState(e, &state);
    return state;
  }
  // The middle of the element's border box in view coordinates, with integer division: a box from
  // (0, 20) to (900, 40) gives (450, 30).
  Point Centre(HELEMENT e) {
    Rect box{};
    HTMLayoutGetElementLocation(e, &box, events::kViewRelative | events::kBorderBox);
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  }
  // The button is named on the press only. Pumping afterwards lets the host repaint what changed
  // before the click counts as done.
  void Click(HELEMENT e, unsigned keys = 0) {
    const Point at = Centre(e);
    HTMLayoutMouseInput(window, {events::kMouseDown, at, events::kMainMouseButton, keys, nullptr});
    HTMLayoutMouseInput(window, {events::kMouseUp, at, 0, keys, nullptr});
    Pump();
  }
  void Key(unsigned code, unsigned keys = 0) {
    HTMLayoutKeyInput(window, {events::kKeyDown, code, keys});
    Pump();
  }
};

// One shared table for the five grid benchmarks, so each one inherits the current row, checked
// rows and scroll that the one before left. That is why they press Home before relying on a start.
TrackTable& Grid() {
  static TrackTable grid(u"grid");
  return grid;
}

void Aggregate(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
}

void BM_GridClickRow(benchmark::State& state) {
  TrackTable& t = Grid();
  t.Key(events::kVkHome);
  unsigned row = 3;
  for (auto _ : state) {
    t.Click(t.Row(row));
    row = row == 3 ? 12 : 3;
  }
  // After the loop, `row` holds the row that would be clicked next, so the row clicked last is the
  // other one. With one iteration, row 3 is clicked, `row` becomes 12, and row 3 is checked.
  if (!(t.State(t.Row(row == 3 ? 12 : 3)) & dom::kStateCurrent)) state.SkipWithError("no move");
}
BENCHMARK(BM_GridClickRow)->Apply(Aggregate);

void BM_GridKeyDown(benchmark::State& state) {
  TrackTable& t = Grid();
  t.Key(events::kVkHome);
  int moves = 0;
  for (auto _ : state) {
    if (++moves == 2000) {  // start again well before the end
      state.PauseTiming();
      t.Key(events::kVkHome);
      moves = 0;
      state.ResumeTiming();
    }
    t.Key(events::kVkDown);
  }
}
BENCHMARK(BM_GridKeyDown)->Apply(Aggregate);

void BM_GridKeyEnd(benchmark::State& state) {
  TrackTable& t = Grid();
  for (auto _ : state) {
    state.PauseTiming();
    t.Key(events::kVkHome);
    state.ResumeTiming();
    t.Key(events::kVkEnd);
  }
  // Each timed End starts from the first row, since Home runs untimed before it.
  if (!(t.State(t.Row(kRows)) & dom::kStateCurrent)) state.SkipWithError("not at the end");
}
BENCHMARK(BM_GridKeyEnd)->Apply(Aggregate);

void BM_GridPageDown(benchmark::State& state) {
  TrackTable& t = Grid();
  t.Key(events::kVkHome);
  int pages = 0;
  for (auto _ : state) {
    if (++pages == 500) {  // about 28,000 rows down: start again
      state.PauseTiming();
      t.Key(events::kVkHome);
      pages = 0;
      state.ResumeTiming();
    }
    t.Key(events::kVkNext);
  }
  // Row 1 still being current means no page move took effect.
  if (t.State(t.Row(1)) & dom::kStateCurrent) state.SkipWithError("no move");
}
BENCHMARK(BM_GridPageDown)->Apply(Aggregate);

void BM_GridShiftClickAll(benchmark::State& state) {
  TrackTable& t = Grid();
  for (auto _ : state) {
    state.PauseTiming();
    t.Key(events::kVkHome);  // row 1 current, the only one checked, and the anchor
    // A scroll position far below the rows, so the last row is the one in view for the click at
    // its centre.
    HTMLayoutSetScrollPos(t.table, {0, 1 << 30}, false);
    t.Pump();
    state.ResumeTiming();
    t.Click(t.Row(kRows), events::kShiftKeyPressed);
  }
  // Two sample rows, the first and the middle one, stand for the whole range from the anchor to
  // the last row.
  if (!(t.State(t.Row(1)) & dom::kStateChecked) ||
      !(t.State(t.Row(kRows / 2)) & dom::kStateChecked))
    state.SkipWithError("not all checked");
}
BENCHMARK(BM_GridShiftClickAll)->Apply(Aggregate);

void BM_GridControlA(benchmark::State& state) {
  TrackTable& t = Grid();
  for (auto _ : state) {
    state.PauseTiming();
    t.Key(events::kVkHome);  // one row checked
    state.ResumeTiming();
    t.Key('A', events::kControlKeyPressed);
  }
  if (!(t.State(t.Row(kRows)) & dom::kStateChecked)) state.SkipWithError("not all checked");
}
BENCHMARK(BM_GridControlA)->Apply(Aggregate);

void BM_SortableGridSort(benchmark::State& state) {
  // A separate table with the sortable behavior, kept across repetitions together with `byName`.
  static TrackTable t(u"sortable-grid");
  HELEMENT name = Select(t.window, "th:nth-child(2)");
  HELEMENT artist = Select(t.window, "th:nth-child(4)");
  static bool byName = true;  // across repetitions: a click on the sorted column does nothing
  for (auto _ : state) {
    t.Click(byName ? name : artist);  // another column each time: each click sorts
    byName = !byName;
  }
  // Sorted by artist last ("Artist 0" first), or by name ("Track title 1" first).
  HELEMENT cell = nullptr;
  // Cells count from 0, with the number cell first: cell 3 is the artist column, as with
  // th:nth-child(4), and cell 1 is the name column.
  HTMLayoutGetNthChild(t.Row(1), byName ? 3 : 1, &cell);
  std::u16string first;
  HTMLayoutGetElementInnerText16(cell, &first);
  if (first != (byName ? u"Artist 0" : u"Track title 1")) state.SkipWithError("not sorted");
}
BENCHMARK(BM_SortableGridSort)->Apply(Aggregate);

}  // namespace

BENCHMARK_MAIN();

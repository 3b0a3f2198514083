#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "behaviors/notification_sink.h"
#include "behaviors/registration.h"
#include "engine/element_handle.h"
#include "html/layout_fixture.h"

namespace kestrune::behaviors::test {

// A page of tests/behaviors/pages in a window whose behaviors come from the program's registry,
// driven by mouse and key input at positions on the laid-out page. Every table event (0x81 to
// 0x83) that reaches the window is written down in order; no engine call made by a behavior
// through an element handle may fail.
class BehaviorPageTest : public html::test::LayoutTest {
 protected:
  struct Posted {
    unsigned code;
    std::uintptr_t reason;
    html::HELEMENT source;
    html::HELEMENT target;
    bool operator==(const Posted&) const = default;
  };

  BehaviorPageTest() {
    RegisterBehaviors();
    html::HTMLayoutSetCallback(window_, &NotificationCallback, &notifications_);
    html::HTMLayoutWindowAttachEventHandler(window_, &Record, &posted_,
                                            html::events::kHandleBehaviorEvent);
  }

  void TearDown() override {
    EXPECT_EQ(watch_.failures(), std::vector<std::string>{});
    LayoutTest::TearDown();
  }

  // Loads the page; `rows` (HTML) are appended to the element `into`, as the program fills its
  // tables.
  void LoadPage(const char* name, const std::string& rows = {}, const char* into = nullptr) {
    std::ifstream file(std::string(KESTRUNE_BEHAVIOR_PAGES) + "/" + name, std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    ASSERT_FALSE(page.empty()) << name;
    Load(page);
    if (!rows.empty()) {
      html::HTMLayoutSetElementHtml(Find(into), reinterpret_cast<const unsigned char*>(rows.data()),
                                    rows.size(), html::kAppendAfterLast);
    }
    Pump();
  }

  // The centre of an element's box in the view.
  html::Point Centre(html::HELEMENT element) {
    html::Rect box{};
    EXPECT_EQ(html::HTMLayoutGetElementLocation(
                  element, &box, html::events::kViewRelative | html::events::kBorderBox),
              html::DomResult::kOk);
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  }

  void ClickAt(html::HELEMENT element, unsigned keys = 0) {
    const html::Point at = Centre(element);
    Input(html::events::kMouseDown, at, html::events::kMainMouseButton, keys);
    Input(html::events::kMouseUp, at, 0, keys);
  }

  // As the platforms report it: down, up, then the double click and its up.
  void DoubleClickAt(html::HELEMENT element) {
    const html::Point at = Centre(element);
    Input(html::events::kMouseDown, at, html::events::kMainMouseButton, 0);
    Input(html::events::kMouseUp, at, 0, 0);
    Input(html::events::kMouseDClick, at, html::events::kMainMouseButton, 0);
    Input(html::events::kMouseUp, at, 0, 0);
  }

  void Input(unsigned cmd, html::Point at, unsigned buttons, unsigned keys) {
    html::HTMLayoutMouseInput(window_, {cmd, at, buttons, keys, nullptr});
    Pump();
  }

  bool KeyDown(unsigned key, unsigned keys = 0) { return Key(html::events::kKeyDown, key, keys); }

  // The rows of `table` that have all of `bits`, by index.
  std::vector<unsigned> RowsWith(html::HELEMENT table, unsigned bits) {
    std::vector<unsigned> found;
    unsigned count = 0;
    html::HTMLayoutGetChildrenCount(table, &count);
    for (unsigned i = 0; i < count; ++i) {
      html::HELEMENT row = nullptr;
      html::HTMLayoutGetNthChild(table, i, &row);
      if ((State(row) & bits) == bits) found.push_back(i);
    }
    return found;
  }

  html::HELEMENT Row(html::HELEMENT table, unsigned index) {
    html::HELEMENT row = nullptr;
    html::HTMLayoutGetNthChild(table, index, &row);
    return row;
  }

  std::vector<Posted> posted_;

 private:
  static bool Record(void* tag, html::HELEMENT, unsigned group, void* params) {
    if (group != html::events::kHandleBehaviorEvent) return false;
    const auto& event = *html::events::ParamsOf<html::events::kHandleBehaviorEvent>(params);
    if (event.cmd >= html::events::kTableHeaderClick &&
        event.cmd <= html::events::kTableRowDblClick)
      static_cast<std::vector<Posted>*>(tag)->push_back(
          {event.cmd, event.reason, event.he, event.heTarget});
    return false;
  }

  NotificationSink notifications_;
  engine::FailureWatch watch_;
};

}  // namespace kestrune::behaviors::test

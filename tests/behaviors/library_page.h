#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "behavior_page.h"
#include "behaviors/behavior_desktop.h"
#include "platform/fake/fake_desktop.h"

namespace kestrune::behaviors::test {

// A page of the behaviors library in a window, with a fake desktop behind the behaviors, every
// behavior event that reaches the window written down, and the messages the behaviors send
// their window kept by the headless host.
class LibraryPageTest : public BehaviorPageTest {
 protected:
  struct Event {
    unsigned code;
    html::HELEMENT source;
    std::uintptr_t reason;
    bool operator==(const Event&) const = default;
  };

  LibraryPageTest() {
    SetBehaviorDesktop(&desktop_);
    host_.SetNativeIds(0x00C0FFEE, 0x65);
    html::HTMLayoutWindowAttachEventHandler(window_, &RecordEvent, &events_,
                                            html::events::kHandleBehaviorEvent);
  }
  void TearDown() override {
    BehaviorPageTest::TearDown();
    SetBehaviorDesktop(nullptr);
  }

  // The behavior events with this code that reached the window.
  std::vector<Event> EventsOf(unsigned code) const {
    std::vector<Event> found;
    for (const Event& e : events_) {
      if (e.code == code) found.push_back(e);
    }
    return found;
  }

  html::HELEMENT Id(const char* id) { return Find(("#" + std::string(id)).c_str()); }

  // Record fields as a 32-bit host reads them.
  static std::uint32_t Word(const std::vector<unsigned char>& record, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{record.at(offset + i)} << (8 * i);
    return value;
  }
  // The zero-ended wide text at `offset` in a field of `units` units.
  static std::u16string WideText(const std::vector<unsigned char>& record, std::size_t offset,
                                 std::size_t units) {
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i) {
      const char16_t c =
          static_cast<char16_t>(record.at(offset + 2 * i) | record.at(offset + 2 * i + 1) << 8);
      if (c == 0) break;
      text.push_back(c);
    }
    return text;
  }
  // Whether every byte of [from, to) is zero.
  static bool Zero(const std::vector<unsigned char>& record, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (record.at(i) != 0) return false;
    }
    return true;
  }

  platform::FakeDesktop desktop_;
  std::vector<Event> events_;

 private:
  static bool RecordEvent(void* tag, html::HELEMENT, unsigned group, void* params) {
    if (group != html::events::kHandleBehaviorEvent) return false;
    const auto& event = *html::events::ParamsOf<html::events::kHandleBehaviorEvent>(params);
    if (!(event.cmd & html::events::kSinking)) {
      static_cast<std::vector<Event>*>(tag)->push_back({event.cmd, event.he, event.reason});
    }
    return false;
  }
};

}  // namespace kestrune::behaviors::test

// The registry holds the program's behaviors in their fixed order, and the gallery page uses
// every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "behaviors/named_behavior.h"
#include "library_page.h"

namespace kestrune::behaviors::test {
namespace {

// One registry entry as compared here; the defaulted == lets EXPECT_EQ compare whole vectors, and
// << prints name:0xsubscription when they differ.
struct Registered {
  std::string name;
  unsigned subscription;
  bool operator==(const Registered&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Registered& r) {
  return out << r.name << ":0x" << std::hex << r.subscription;
}

TEST(RegistrationTest, AllTwentyThreeBehaviorsInTheirOrder) {
  RegisterBehaviors();
  std::vector<Registered> found;
  for (const NamedBehavior* b = FirstNamedBehavior(); b; b = b->next()) {
    // The list runs newest first, so inserting each entry at the front turns it back into
    // registration order, oldest first.
    found.insert(found.begin(), {b->name(), b->subscription()});
  }
  // Order counts: a behavior added, removed or moved in the registration changes this list, kept
  // oldest first.
  const std::vector<Registered> expected = {{"accesskeys", 0x2},
                                            {"actions", 0x100},
                                            {"clock", 0x150},
                                            {"collapsible-by-icon", 0x1},
                                            {"command", 0x1},
                                            {"editable-select", 0x106},
                                            {"expandable-list", 0x7},
                                            {"collapsible-list", 0x7},
                                            {"form", 0x100},
                                            {"grid", 0x7},
                                            {"sortable-grid", 0x7},
                                            {"hyperlink", 0x207},
                                            {"path", 0x40},
                                            {"dropdown", 0x1},
                                            {"popup", 0x105},
                                            {"scroller", 0x1},
                                            {"select-buddy", 0x100},
                                            {"select-checkmark", 0x7},
                                            {"shell-icon", 0x40},
                                            {"splitter", 0x1},
                                            {"tabs", 0x107},
                                            {"virtual-grid", 0x100},
                                            {"sample-data-source", 0x100}};
  EXPECT_EQ(found, expected);
  // A second call must not link the behaviors again: the count stays at the 23 listed above.
  RegisterBehaviors();
  std::size_t again = 0;
  for (const NamedBehavior* b = FirstNamedBehavior(); b; b = b->next()) ++again;
  EXPECT_EQ(again, expected.size()) << "registering twice registers once";
}

TEST(RegistrationTest, EachFormElementGetsItsOwnInstanceSubscribedToDataToo) {
  RegisterBehaviors();
  NamedBehavior* form = FindNamedBehavior("form");
  ASSERT_NE(form, nullptr);
  int a = 0, b = 0;
  // The addresses of two local ints serve as two distinct element handles; no page is loaded.
  ElementEventSink* first = form->InstanceFor(reinterpret_cast<html::HELEMENT>(&a));
  ElementEventSink* second = form->InstanceFor(reinterpret_cast<html::HELEMENT>(&b));
  EXPECT_NE(first, second);
  // A per-element behavior hands out new instances, never itself, unlike tabs below.
  EXPECT_NE(first, form);
  // An instance subscribes to 0x180, more than the 0x100 the registered form entry shows.
  EXPECT_EQ(first->subscription(), 0x180u);
  // Handed to elements that never were: freed here as their detach would.
  std::unique_ptr<ElementEventSink> gone1(first), gone2(second);
  NamedBehavior* tabs = FindNamedBehavior("tabs");
  // A shared behavior answers with itself, so nothing is allocated and nothing needs freeing.
  EXPECT_EQ(tabs->InstanceFor(reinterpret_cast<html::HELEMENT>(&a)), tabs) << "shared";
}

class GalleryTest : public LibraryPageTest {};

TEST_F(GalleryTest, TheGalleryUsesEveryRegisteredBehavior) {
  LoadPage("gallery.html");
  std::set<std::string> used;
  // Capturing nothing, the lambda converts to a plain function pointer; the set reaches it through
  // param instead.
  const auto note = [](html::HELEMENT e, void* param) {
    std::optional<std::u16string> names;
    html::HTMLayoutGetStyleAttribute(e, "behavior", &names);
    const std::u16string text = names.value_or(u"");
    // Each UTF-16 unit is narrowed to a char, which keeps ASCII behavior names as they are; the
    // stream then splits on whitespace, so one element may add several names.
    std::istringstream words(std::string(text.begin(), text.end()));
    for (std::string word; words >> word;) static_cast<std::set<std::string>*>(param)->insert(word);
    return false;
  };
  note(Root(), &used);  // the root is not below itself
  html::HTMLayoutSelectElements(Root(), "*", note, &used);
  // Every name in the registry must appear on at least one element of the page, the root included.
  for (const NamedBehavior* b = FirstNamedBehavior(); b; b = b->next()) {
    EXPECT_TRUE(used.count(b->name())) << b->name() << " is not on the gallery page";
  }
}

}  // namespace
}  // namespace kestrune::behaviors::test

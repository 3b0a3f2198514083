/*
 * Checks ParseOptions on command words and their options: what each command accepts, the values it
 * stores in Options, and which argument lists it refuses with an error message. Parse discards the
 * error text, for tests that only check acceptance.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

namespace kestrune::cli {
namespace {

std::optional<Options> Parse(std::vector<std::u16string> arguments) {
  std::string error;
  return ParseOptions(arguments, error);
}

TEST(ParseOptions, ReadsListOptions) {
  const auto options =
      Parse({u"list", u"--device", u"/media/ipod", u"--playlist", u"-1", u"--json"});
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->command, Command::kList);
  EXPECT_EQ(options->device, u"/media/ipod");
  // -1 is accepted as a playlist value; -2 below is not.
  EXPECT_EQ(options->playlist, -1);
  EXPECT_TRUE(options->json);
}

TEST(ParseOptions, RefusesWhatItDoesNotKnow) {
  // An unknown word, an option missing its value, a negative or non-numeric playlist, and an
  // option belonging to another command are all refused.
  EXPECT_FALSE(Parse({u"lsit"}).has_value());
  EXPECT_FALSE(Parse({u"list", u"--device"}).has_value());
  EXPECT_FALSE(Parse({u"list", u"--playlist", u"-2"}).has_value());
  EXPECT_FALSE(Parse({u"list", u"--playlist", u"x"}).has_value());
  EXPECT_FALSE(Parse({u"devices", u"--json"}).has_value());
  // No arguments at all parse as the help command.
  EXPECT_EQ(Parse({})->command, Command::kHelp);
}

TEST(ParseOptions, SaysWhatIsMissingOrEmpty) {
  std::string error;
  for (const char16_t* option : {u"--device", u"--playlist"}) {
    error.clear();
    EXPECT_FALSE(ParseOptions({u"list", option}, error).has_value());
    EXPECT_NE(error.find("needs a value"), std::string::npos) << error;
  }
  for (const char16_t* option : {u"--out", u"--search", u"--ids"}) {
    error.clear();
    EXPECT_FALSE(ParseOptions({u"export", u"--all", option}, error).has_value());
    EXPECT_NE(error.find("needs a value"), std::string::npos) << error;
  }
  // An empty device folder would mean the root of the file system.
  for (const char16_t* command : {u"list", u"devices", u"export"}) {
    error.clear();
    // --all keeps an export otherwise complete. For list and devices, which refuse --all, the
    // expected message shows that the empty device folder is the error reported.
    EXPECT_FALSE(ParseOptions({command, u"--device", u"", u"--all"}, error).has_value());
    EXPECT_NE(error.find("--device takes a folder"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kestrune::cli

namespace kestrune::cli {
namespace {

TEST(ParseOptions, ReadsExportOptions) {
  // ids keep their order and their duplicates, exactly as given.
  const auto options = Parse({u"export", u"--device", u"d", u"--out", u"o", u"--flat", u"--ids",
                              u"52,53,52", u"--playlists-m3u"});
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->command, Command::kExport);
  EXPECT_EQ(options->out, u"o");
  // --flat stores organized as false and --organized as true; with neither, it stays unset.
  EXPECT_EQ(options->organized, false);
  EXPECT_EQ(options->ids, (std::vector<std::uint32_t>{52, 53, 52}));
  EXPECT_TRUE(options->playlistsM3u);
  EXPECT_EQ(Parse({u"export", u"--search", u"beat", u"--organized"})->organized, true);
  EXPECT_FALSE(Parse({u"export", u"--all"})->organized.has_value());  // the stored option then
}

TEST(ParseOptions, AnExportChoosesItsTracksExactlyOneWay) {
  std::string error;
  // An export with no way of choosing tracks, with two ways, with an empty search, or with an
  // empty or negative id is refused.
  EXPECT_FALSE(ParseOptions({u"export"}, error).has_value());
  EXPECT_NE(error.find("exactly one of"), std::string::npos);
  EXPECT_FALSE(Parse({u"export", u"--all", u"--playlist", u"0"}).has_value());
  EXPECT_FALSE(Parse({u"export", u"--search", u""}).has_value());
  EXPECT_FALSE(Parse({u"export", u"--ids", u"52,,53"}).has_value());
  EXPECT_FALSE(Parse({u"export", u"--ids", u"-1"}).has_value());
  EXPECT_FALSE(Parse({u"list", u"--all"}).has_value());
  // A playlist index is not checked against a device here; an index past the end is refused only
  // when the export runs.
  EXPECT_TRUE(Parse({u"export", u"--playlist", u"2"}).has_value());
}

}  // namespace
}  // namespace kestrune::cli

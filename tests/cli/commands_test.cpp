/*
 * Tests the list and devices commands, along with the pieces they print through: JsonString
 * escaping, the buffered JsonOutput writer and TextTable. The CommandsTest fixture writes a device
 * with tracks 53 and 52 and playlists Mix and Solo into a temporary folder, then registers that
 * folder with FolderDrives. Run passes options to RunList, with string streams standing in for
 * standard output and error. Because out_ and err_ belong to the fixture, a second Run in one test
 * appends to what the first wrote. Each test checks an exit code and fragments of the text
 * produced.
 */
#include "cli/commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "base/utf.h"
#include "cli/json_writer.h"
#include "cli/text_table.h"
#include "platform/folder_drives.h"
#include "support/devices.h"
#include "support/temp_folder.h"

namespace kestrune::cli {
namespace {

using ::testing::HasSubstr;

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsEveryUnit) {
  EXPECT_EQ(JsonString(u"plain"), "\"plain\"");
  EXPECT_EQ(JsonString(u"a\"b\\c\nd\te\x01"), "\"a\\\"b\\\\c\\nd\\te\\u0001\"");
  EXPECT_EQ(JsonString(u"Caf\u00E9 \U0001F3B5"), "\"Caf\xC3\xA9 \xF0\x9F\x8E\xB5\"");
  EXPECT_EQ(JsonString(std::u16string{u'x', 0xD800}), "\"x\\ud800\"");
  // A low surrogate followed by a high one is not a pair, so each is escaped on its own.
  EXPECT_EQ(JsonString(std::u16string{0xDC00, 0xD800}), "\"\\udc00\\ud800\"");
  // Every UTF-8 length, at the edges of each.
  EXPECT_EQ(JsonString(u"\u007F\u0080\u07FF\u0800\u20AC\uFFFF\U00010000\U0010FFFF"),
            "\"\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF"
            "\xBF\"");
  EXPECT_EQ(JsonString(u"\x1F\b"), "\"\\u001f\\u0008\"");
}

// Printable ASCII goes eight units at a time: a unit to escape or encode at each place of such a
// block, and in the tail behind the last one, must still come out as itself.
TEST(JsonString, EscapesAtEveryPlaceOfALongText) {
  // specials and written are parallel arrays: written[kind] is what specials[kind] must become
  // inside the quotes.
  const std::u16string specials[] = {u"\"", u"\\", u"\n", u"\x01", u"\u00E9", u"\U0001F3B5"};
  const std::string written[] = {"\\\"", "\\\\", "\\n", "\\u0001", "\xC3\xA9", "\xF0\x9F\x8E\xB5"};
  for (std::size_t kind = 0; kind < std::size(specials); ++kind) {
    for (std::size_t at = 0; at < 19; ++at) {
      // For at = 18 the text is 18 a's, the special, then 3 b's. Every text is 22 or 23 units, so
      // it spans two eight-unit blocks and a tail.
      const std::u16string text =
          std::u16string(at, u'a') + specials[kind] + std::u16string(21 - at, u'b');
      const std::string expected =
          "\"" + std::string(at, 'a') + written[kind] + std::string(21 - at, 'b') + "\"";
      EXPECT_EQ(JsonString(text), expected) << kind << " at " << at;
    }
  }
}

// The buffered writer gives the same document as the text made whole, across many refills, with
// a text longer than its buffer whose surrogate pair falls where it cuts such a text in pieces.
TEST(JsonOutput, WritesWhatAppendingWouldAcrossRefills) {
  std::u16string longText;
  // Letters a to z repeat, so every unit is plain ASCII until the pairs are placed.
  for (int i = 0; i < 30000; ++i) longText += static_cast<char16_t>(u'a' + i % 26);
  for (std::size_t cut : {std::size_t{10921}, std::size_t{10924}, std::size_t{21843}}) {
    // Each emoji is a surrogate pair of two units, so replacing two units keeps the text at 30000
    // units and shifts no later cut.
    longText.replace(cut, 2, u"\U0001F3B5");
  }
  std::ostringstream out;
  std::string expected;
  {
    JsonOutput json(out);
    for (std::uint32_t i = 0; i < 5000; ++i) {
      json.Raw("{\"n\": ");
      // i * 977 gives numbers from one to seven digits, up to 4884023 at i = 4999, so the width of
      // each number varies between refills.
      json.Number(i * 977u);
      json.Raw(", \"t\": ");
      json.String(u"caf\u00E9 \"x\"");
      json.Raw("}\n");
      expected += "{\"n\": " + std::to_string(i * 977u) + ", \"t\": \"caf\xC3\xA9 \\\"x\\\"\"}\n";
    }
    json.String(longText);
    expected += "\"" + base::EncodeUtf8(longText) + "\"";
    // The largest std::uint64_t value, to show that Number prints all twenty digits.
    json.Number(18446744073709551615u);
    expected += "18446744073709551615";
  }
  EXPECT_EQ(out.str(), expected);
}

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mkipod::DeviceDescription device;
    device.deviceName = u"Pod \"One\"";
    // Listed with 53 before 52, so the ascending-id check below is not satisfied by insertion
    // order alone.
    device.tracks = {test::SimpleTrack(53, u"Second"), test::SimpleTrack(52, u"First")};
    device.tracks[0].title = std::u16string{u'S', 0xDC01};
    device.playlists = {test::SimplePlaylist(u"Mix", {53, 52}),
                        test::SimplePlaylist(u"Solo", {53})};
    mkipod::WriteDevice(device, folder_ / "device");
    // In the fixture the device folder is the only candidate drive; tests add more to drives_ or
    // build their own FolderDrives.
    drives_.AddFolder(folder_ / "device");
  }

  int Run(Options options) { return RunList(options, drives_, out_, err_); }

  test::TempFolder folder_;
  platform::FolderDrives drives_;
  std::ostringstream out_, err_;
};

TEST_F(CommandsTest, ListsJsonInAscendingIdWithPlaylistsInOrder) {
  Options options;
  options.json = true;
  ASSERT_EQ(Run(options), kExitOk);
  const std::string json = out_.str();
  // Track 52's expected length of 52000 ms is shown as 0:52, and the quotes in the device name are
  // escaped.
  EXPECT_THAT(
      json,
      HasSubstr(
          "{\"device\": \"Pod \\\"One\\\"\", \"tracks\": [\n{\"id\": 52, \"title\": \"First\", "
          "\"artist\": \"Artist\", \"album\": \"Album\", \"genre\": \"Genre\", "
          "\"length_ms\": 52000, \"length\": \"0:52\", \"size\": 152, \"path\": "));
  // Ascending id: 52 comes before 53 even though the device lists 53 first.
  EXPECT_LT(json.find("\"id\": 52"), json.find("\"id\": 53"));
  EXPECT_THAT(json, HasSubstr("\"title\": \"S\\udc01\""));
  EXPECT_THAT(json, HasSubstr("\"playlists\": [\n{\"name\": \"Mix\", \"track_ids\": [52, 53]},\n"
                              "{\"name\": \"Solo\", \"track_ids\": [53]}\n]}"));
}

TEST_F(CommandsTest, ListsOnePlaylistsTracks) {
  Options options;
  options.json = true;
  // Playlist indexes count from zero over the device's playlists, so 1 is Solo, which holds only
  // track 53.
  options.playlist = 1;
  ASSERT_EQ(Run(options), kExitOk);
  EXPECT_EQ(out_.str().find("\"id\": 52,"), std::string::npos);
  EXPECT_THAT(out_.str(), HasSubstr("\"id\": 53,"));
  // With two playlists, index 2 is past the end, so it is a usage error rather than an empty
  // listing.
  options.playlist = 2;
  EXPECT_EQ(Run(options), kExitUsage);
  EXPECT_THAT(err_.str(), HasSubstr("no playlist 2"));
}

TEST_F(CommandsTest, ListsATableWithASummary) {
  ASSERT_EQ(Run(Options{}), kExitOk);
  EXPECT_THAT(out_.str(), HasSubstr("ID  TITLE"));
  EXPECT_THAT(out_.str(), HasSubstr("playlist 1: \"Solo\", 1 tracks"));
  // The total of 0:01:45 is 105 s, which with track 52's 52 s leaves 53 s for track 53. Likewise,
  // 305 bytes is 152 for track 52 plus 153 for track 53.
  EXPECT_THAT(out_.str(), HasSubstr(": 2 tracks, 2 playlists, 0:01:45, 305 bytes"));
}

TEST(TextTable, ShowsControlCharactersEscapedSoTheTerminalNeverActsOnThem) {
  TextTable table({{u"ID", true}, {u"ARTIST", false, 64}});
  table.AddRow({u"78", u"\x1B]0;pwned\x07\x1B[2J"});
  table.AddRow({u"79", u"Line\nBreak\t\u009B\x7F"});
  std::ostringstream out;
  table.Print(out);
  // Escape, BEL, newline, tab, the C1 unit 0x9B and DEL are all written as escapes, so none of
  // them reaches the terminal raw.
  EXPECT_EQ(out.str(),
            "ID  ARTIST\n"
            "78  \\u001b]0;pwned\\u0007\\u001b[2J\n"
            "79  Line\\nBreak\\t\\u009b\\u007f\n");
}

TEST_F(CommandsTest, NoDeviceExitsWithTwoAndOneLine) {
  platform::FolderDrives nothing;
  // absent is never created, so the only candidate has no database.
  nothing.AddFolder(folder_ / "absent");
  EXPECT_EQ(RunList(Options{}, nothing, out_, err_), kExitNoDevice);
  EXPECT_EQ(err_.str(), "kestrune-cli: no device found\n");
}

TEST_F(CommandsTest, DevicesShowsEveryCandidateAndTheOneLoaded) {
  // An absent folder next to the device: RunDevices reports each candidate, the one it loads, and
  // why the others were passed over.
  drives_.AddFolder(folder_ / "absent");
  std::ostringstream out, err;
  EXPECT_EQ(RunDevices(drives_, out, err), kExitOk);
  EXPECT_THAT(out.str(), HasSubstr("loaded  \"Pod \\\"One\\\"\": 2 tracks"));
  EXPECT_THAT(out.str(), HasSubstr("(the device)"));
  EXPECT_THAT(out.str(), HasSubstr("absent  no database"));
}

TEST_F(CommandsTest, AMalformedDatabaseIsReportedAsSuchAndEndsTheSearch) {
  test::TempFolder broken;
  // An empty iTunesDB file, registered before the valid device so that the search meets it first.
  test::WriteBytes(broken / "iPod_Control" / "iTunes" / "iTunesDB", {});
  platform::FolderDrives drives;
  drives.AddFolder(broken.path());
  drives.AddFolder(folder_ / "device");
  EXPECT_EQ(RunList(Options{}, drives, out_, err_), kExitNoDevice);
  EXPECT_THAT(err_.str(), HasSubstr("kestrune-cli: malformed database, which ends the search: "));
  EXPECT_THAT(err_.str(), HasSubstr("the database is empty"));
  // A malformed database is reported as such, not folded into the generic no-device message, and
  // nothing reaches standard output.
  EXPECT_EQ(err_.str().find("no device found"), std::string::npos) << err_.str();
  EXPECT_EQ(out_.str(), "");
}

TEST_F(CommandsTest, DrivesPassedOverAreNamedWithTheirReason) {
  test::TempFolder odd;
  // A folder sits where the database file should be, so the drive is passed over with that reason.
  std::filesystem::create_directories(odd / "iPod_Control" / "iTunes" / "iTunesDB");
  platform::FolderDrives drives;
  drives.AddFolder(odd.path());
  EXPECT_EQ(RunList(Options{}, drives, out_, err_), kExitNoDevice);
  EXPECT_THAT(err_.str(), HasSubstr("kestrune-cli: no device found ("));
  EXPECT_THAT(err_.str(), HasSubstr("the database is a folder)\n"));
  std::ostringstream out, err;
  EXPECT_EQ(RunDevices(drives, out, err), kExitNoDevice);
  // RunDevices prints the same reason under the drive on standard output and also exits with
  // kExitNoDevice.
  EXPECT_THAT(out.str(), HasSubstr("  the database is a folder\n"));
}

}  // namespace
}  // namespace kestrune::cli

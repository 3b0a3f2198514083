/*
 * Gives the scenario tests a shared fixture: helpers that build device descriptions, write them
 * into the temporary folder_, start a headless app that treats those folders as removable drives,
 * and then read or drive its window by element id or CSS selector. Song and List build the records
 * that StandardDevice combines, and WriteDevice places a description on disk under a name that
 * Start can take. Every element reader goes through app_, so a test calls Start or StartWith
 * before using any of them. StoredSetting reads what the app has persisted, which lets tests check
 * what a close or an export saved.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/headless/headless_app.h"
#include "export/settings.h"
#include "mkipod/device_description.h"
#include "mkipod/device_writer.h"
#include "support/temp_folder.h"

namespace kestrune::scenarios {

// A track with the fields scenarios look at; the file is a small filler.
inline mkipod::TrackDescription Song(std::uint32_t id, std::u16string title, std::u16string artist,
                                     std::u16string album, std::u16string genre,
                                     std::uint32_t seconds) {
  mkipod::TrackDescription track;
  track.id = id;
  track.title = std::move(title);
  track.artist = std::move(artist);
  track.album = std::move(album);
  track.genre = std::move(genre);
  // The folder digit is id mod 10 and the file letter is 'A' plus id mod 26, so id 1 gives
  // :iPod_Control:Music:F01:TB.mp3.
  track.location = u":iPod_Control:Music:F0" +
                   std::u16string(1, static_cast<char16_t>(u'0' + id % 10)) + u":T" +
                   std::u16string(1, static_cast<char16_t>(u'A' + id % 26)) + u".mp3";
  track.lengthMs = seconds * 1000;
  // Every song is 1024 bytes, which is why five songs show as 5.00 KB in the status line.
  track.size = 1024;
  return track;
}

inline mkipod::PlaylistDescription List(std::u16string name, std::vector<std::uint32_t> ids) {
  mkipod::PlaylistDescription playlist;
  playlist.name = std::move(name);
  playlist.itemIds = std::move(ids);
  return playlist;
}

// The device most scenarios use: five tracks whose titles, times, artists, albums and genres
// all sort differently, three playlists (one listed in descending id, one empty, one with a
// name holding markup).
inline mkipod::DeviceDescription StandardDevice() {
  mkipod::DeviceDescription device;
  device.deviceName = u"Ann's iPod";
  device.tracks = {Song(1, u"Delta", u"beatles", u"Zoo", u"Rock", 30),
                   Song(2, u"alpha", u"Abba", u"Yes", u"Pop", 10),
                   Song(3, u"BEATS", u"", u"Xylo", u"Jazz", 20),
                   Song(4, u"To Be", u"at Night", u"Wave", u"Folk", 40),
                   Song(5, u"Echo <b> & \"q\"", u"Queen", u"", u"", 50)};
  device.playlists = {List(u"Road", {5, 2}), List(u"Empty", {}), List(u"<Mix & Match>", {1, 3})};
  return device;
}

class Scenario : public ::testing::Test {
 protected:
  // Writes into a subfolder of folder_ called name and returns that path for Start; the same name
  // always targets the same folder.
  std::filesystem::path WriteDevice(const mkipod::DeviceDescription& device, const char* name) {
    mkipod::WriteDevice(device, folder_ / name);
    return folder_ / name;
  }

  // Starts the window with these folders as removable drives, in this order.
  void Start(std::vector<std::filesystem::path> devices) {
    app::headless::HeadlessOptions options;
    options.devices = std::move(devices);
    // A fixed program path and music folder make the derived paths that tests check predictable,
    // such as the help pages beside the program and the default output folder below the music
    // folder.
    options.programPath = u"/opt/kestrune/kestrune";
    options.folders[platform::SpecialFolder::kMusic] = u"/home/ann/Music";
    // The new app is built before the assignment destroys any earlier one.
    app_ = std::make_unique<app::headless::HeadlessApp>(std::move(options));
  }
  void StartWith(const mkipod::DeviceDescription& device) { Start({WriteDevice(device, "ipod")}); }

  engine::ElementHandle Find(const char16_t* id) const { return app_->Root().FindById(id); }
  bool Visible(const char16_t* id) const {
    // Only the exact value "visible" counts; an unset or different value reads as hidden.
    return Find(id).StyleAttribute("visibility") == u"visible";
  }
  bool Enabled(const char16_t* id) const { return !Find(id).HasState(html::dom::kStateDisabled); }
  std::u16string Status() const {
    // Both the background and foreground copies of the status must agree; a mismatch is recorded
    // as a failure, but the foreground text is still returned.
    EXPECT_EQ(Find(u"MusicsInfobackground").Text(), Find(u"MusicsInfoForground").Text());
    return Find(u"MusicsInfoForground").Text();
  }
  // The title cell of each row, in row order.
  std::vector<std::u16string> Titles() const {
    std::vector<std::u16string> titles;
    const engine::ElementHandle table = Find(u"TabMusicList");
    for (unsigned i = 0; i < table.ChildCount(); ++i)
      titles.push_back(table.Child(i).Child(1).Text());
    return titles;
  }
  std::vector<std::u16string> Column(unsigned cell) const {
    std::vector<std::u16string> texts;
    const engine::ElementHandle table = Find(u"TabMusicList");
    for (unsigned i = 0; i < table.ChildCount(); ++i)
      texts.push_back(table.Child(i).Child(cell).Text());
    return texts;
  }
  void Click(const std::string& selector, unsigned keys = 0) {
    // An ASSERT inside a helper returns only from the helper, so the calling test keeps running
    // after a failed click.
    ASSERT_TRUE(app_->Click(selector, keys)) << selector;
  }
  void ChoosePlaylistOption(unsigned index) {
    // index is zero-based and nth-child is one-based, hence the +1; index 0 is the device's own
    // option.
    Click("#PlayLists option:nth-child(" + std::to_string(index + 1) + ")");
  }
  void Search(std::u16string_view text) {
    Click("#SearchText");
    app_->Type(text);
    app_->Key(html::events::kVkReturn);
  }
  // A value of the program's settings key as stored, "(none)" when it is missing.
  std::u16string StoredSetting(std::u16string_view name) {
    return exporting::ReadSetting(app_->settings(), name, u"(none)");
  }

  // Holds the folders written as drives for the length of the test.
  test::TempFolder folder_;
  std::unique_ptr<app::headless::HeadlessApp> app_;
};

}  // namespace kestrune::scenarios

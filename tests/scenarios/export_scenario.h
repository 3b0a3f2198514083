#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "base/utf.h"
#include "platform/linux/key_file_store.h"
#include "scenarios/scenario.h"

namespace kestrune::scenarios {

// What the progress panel showed at one "redraw at once": the counting line, the item line and
// the bar's width.
struct PanelLine {
  std::u16string title;
  std::u16string item;
  std::u16string width;
  bool operator==(const PanelLine&) const = default;
};

inline void PrintTo(const PanelLine& line, std::ostream* out) {
  *out << '{' << EncodeUtf8(line.title) << " | " << EncodeUtf8(line.item) << " | "
       << EncodeUtf8(line.width) << '}';
}

// The bar's width for done of total as the panel must show it: done ÷ total × 365 in double
// precision (so 7 of 10 gives 255.49999999999997, hence 255), rounded to whole pixels, halves
// away from zero.
inline std::u16string BarWidth(std::uint32_t done, std::uint32_t total) {
  const double width = static_cast<double>(done) / static_cast<double>(total) * 365.0;
  return FormatDecimal(static_cast<std::uint32_t>(std::round(width)));
}

inline std::u16string Counted(const char16_t* title, std::uint32_t done, std::uint32_t total) {
  return std::u16string(title) + FormatDecimal(done) + u" of " + FormatDecimal(total) + u"......";
}

// A device file the export can finish reading only when the test lets it: a named pipe in its
// place, fed with the file's bytes by Release. Reading it blocks the worker in the middle of
// that track's copy, which no timing can do reliably.
class HeldDeviceFile {
 public:
  explicit HeldDeviceFile(std::filesystem::path path)
      : path_(std::move(path)), bytes_(test::ReadBytes(path_)) {
    std::filesystem::remove(path_);
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  }
  ~HeldDeviceFile() {
    if (releaser_.joinable()) releaser_.join();
  }

  // Feeds the pipe from another thread (opening it waits for the reader); with `when`, only once
  // that has become true.
  void Release(const std::atomic<bool>* when = nullptr) {
    releaser_ = std::thread([this, when] {
      while (when != nullptr && !*when) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const int out = ::open(path_.c_str(), O_WRONLY);
      if (out < 0) return;
      std::size_t written = 0;
      while (written < bytes_.size()) {
        const ssize_t n = ::write(out, bytes_.data() + written, bytes_.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
      }
      ::close(out);
    });
  }
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  std::filesystem::path path_;
  std::vector<unsigned char> bytes_;
  std::thread releaser_;
};

// Scenarios of the export: a device of `count` songs of one artist and album, each file of its
// own size and bytes, the settings in a key file that outlives the window, the export's media
// library scripted or a folder library.
class ExportScenario : public Scenario {
 protected:
  // The window goes before the media library and the held files its worker may use.
  void TearDown() override { app_.reset(); }

  static mkipod::TrackDescription Numbered(std::uint32_t id) {
    mkipod::TrackDescription track =
        Song(id, u"Song " + FormatDecimal(id), u"Band", u"Live", u"Rock", 60 + id);
    track.location =
        u":iPod_Control:Music:F0" + FormatDecimal(id % 3) + u":S" + FormatDecimal(id) + u".mp3";
    track.size = 3000 + 17 * id;
    return track;
  }

  static mkipod::DeviceDescription Songs(std::uint32_t count,
                                         std::vector<mkipod::PlaylistDescription> playlists = {}) {
    mkipod::DeviceDescription device;
    device.deviceName = u"Pod";
    for (std::uint32_t id = 1; id <= count; ++id) device.tracks.push_back(Numbered(id));
    device.playlists = std::move(playlists);
    return device;
  }

  std::filesystem::path settingsFile() const { return folder_ / "settings.ini"; }
  std::filesystem::path out() const { return folder_ / "out"; }
  std::filesystem::path DeviceFile(std::uint32_t id) const {
    return device_ / "iPod_Control" / "Music" / ("F0" + std::to_string(id % 3)) /
           ("S" + std::to_string(id) + ".mp3");
  }
  // Where an organized export puts a song of the device.
  std::filesystem::path Copy(std::uint32_t id) const {
    return out() / "Band" / "Live" / ("Song " + std::to_string(id) + ".mp3");
  }

  void StartExporting(std::vector<std::filesystem::path> devices) {
    app::headless::HeadlessOptions options;
    options.devices = std::move(devices);
    options.programPath = u"/opt/kestrune/kestrune";
    options.folders[platform::SpecialFolder::kMusic] = u"/home/ann/Music";
    options.settings = settingsFile();
    options.automation = automation_;
    options.libraryFolder = libraryFolder_;
    app_ = std::make_unique<app::headless::HeadlessApp>(std::move(options));
    app_->host().SetUpdateHook([this] { RecordPanel(); });
  }
  void StartWithSongs(std::uint32_t count,
                      std::vector<mkipod::PlaylistDescription> playlists = {}) {
    device_ = WriteDevice(Songs(count, std::move(playlists)), "ipod");
    StartExporting({device_});
  }

  // Options as the next start finds them.
  void StoreSetting(std::u16string_view name, std::u16string_view value) {
    platform::KeyFileStore store(settingsFile());
    WriteSetting(store, name, value);
  }
  void StoreOptions(bool addToLibrary, bool openTarget, bool organized = true) {
    StoreSetting(kAddToItunesValue, addToLibrary ? u"true" : u"false");
    StoreSetting(kOpenTargetValue, openTarget ? u"true" : u"false");
    StoreSetting(kOrganizedValue, organized ? u"true" : u"false");
    StoreSetting(kOutputPathValue, TextFromPath(out()));
  }

  void TickAll() { Click("#selectallmusic"); }
  // ExportNow, then the worker's whole run.
  void Export() {
    Click("#ExportNow");
    app_->WaitForExport();
  }
  // The panel's lines from the job's first count on: when the panel comes up it still shows
  // what it showed last, until the first count replaces it.
  std::vector<PanelLine> Shown() const {
    auto first = panel_.begin();
    while (first != panel_.end() && first->title.rfind(u"Exporting music ", 0) != 0) ++first;
    return {first, panel_.end()};
  }
  // Runs the window until the panel has shown `title`, or the export has ended.
  bool PumpUntilShown(const std::u16string& title) {
    while (app_->app()->exportRunning()) {
      for (const PanelLine& line : panel_)
        if (line.title == title) return true;
      app_->host().Pump(*app_->window(), std::chrono::milliseconds(5));
    }
    return false;
  }

  std::vector<std::string> Calls() const { return app_->services().calls(); }
  // Whether every dialog and shell call came on the thread that runs the window (this one).
  bool AllCallsOnTheUiThread() const {
    for (const std::thread::id thread : app_->services().callThreads())
      if (thread != std::this_thread::get_id()) return false;
    return true;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const std::string& call : Calls())
      if (call.find("\"call\": \"message\"") != std::string::npos) messages.push_back(call);
    return messages;
  }
  static std::string Message(std::u16string_view title, std::u16string_view text) {
    return "{\"call\": \"message\", \"title\": " + app::headless::JsonString(title) +
           ", \"text\": " + app::headless::JsonString(text) + "}";
  }
  std::u16string PanelText(const char16_t* id) const { return Find(id).Text(); }
  std::u16string BarShown() const {
    return Find(u"CopyingProgressImage").StyleAttribute("width").value_or(u"(none)");
  }

  // Every file below the output folder, relative, sorted.
  std::vector<std::string> OutputFiles() const {
    std::vector<std::string> files;
    if (!std::filesystem::exists(out())) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out()))
      if (!entry.is_directory()) files.push_back(entry.path().lexically_relative(out()).string());
    std::sort(files.begin(), files.end());
    return files;
  }

  std::filesystem::path device_;
  platform::MediaLibraryAutomation* automation_ = nullptr;
  std::optional<std::filesystem::path> libraryFolder_;
  // The panel at each of its redraws, repeated lines left out.
  std::vector<PanelLine> panel_;

 private:
  void RecordPanel() {
    if (!app_ || !app_->app()) return;
    PanelLine line{PanelText(u"CopyingProgressTitle"), PanelText(u"CopyingProgressMusicName"),
                   BarShown()};
    if (panel_.empty() || !(panel_.back() == line)) panel_.push_back(std::move(line));
  }
};

}  // namespace kestrune::scenarios

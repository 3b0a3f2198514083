#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "base/utf.h"
#include "platform/linux/key_file_store.h"
#include "platform/system.h"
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
  *out << '{' << base::EncodeUtf8(line.title) << " | " << base::EncodeUtf8(line.item) << " | "
       << base::EncodeUtf8(line.width) << '}';
}

// The bar's width for done of total as the panel must show it: done ÷ total × 365 in double
// precision (so 7 of 10 gives 255.49999999999997, hence 255), rounded to whole pixels, halves
// away from zero.
inline std::u16string BarWidth(std::uint32_t done, std::uint32_t total) {
  const double width = static_cast<double>(done) / static_cast<double>(total) * 365.0;
  return base::FormatDecimal(static_cast<std::uint32_t>(std::round(width)));
}

inline std::u16string Counted(const char16_t* title, std::uint32_t done, std::uint32_t total) {
  return std::u16string(title) + base::FormatDecimal(done) + u" of " + base::FormatDecimal(total) +
         u"......";
}

// The system's files, except that the copy of a held device file waits until the test lets it
// go: that holds the worker on that track, which no timing can do reliably.
class HoldingFiles : public platform::Files {
 public:
  bool FileExists(const std::filesystem::path& path) const override {
    return real_->FileExists(path);
  }
  std::uint64_t FileSizeOf(const std::filesystem::path& path) const override {
    return real_->FileSizeOf(path);
  }
  std::error_code CreateFolderPath(const std::filesystem::path& path) override {
    return real_->CreateFolderPath(path);
  }
  std::error_code CopyFileReplacing(const std::filesystem::path& source,
                                    const std::filesystem::path& target) override {
    WaitWhileHeld(std::filesystem::weakly_canonical(source));
    return real_->CopyFileReplacing(source, target);
  }
  void RemoveStaleTemporaryFiles(const std::filesystem::path& folder) override {
    real_->RemoveStaleTemporaryFiles(folder);
  }
  void SetNormalAttributes(const std::filesystem::path& path) override {
    real_->SetNormalAttributes(path);
  }

  void Hold(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_[std::filesystem::weakly_canonical(path)] = nullptr;
  }
  // Lets the held copy go on, with `when` only once that has become true.
  void Release(const std::filesystem::path& path, const std::atomic<bool>* when = nullptr) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto found = held_.find(std::filesystem::weakly_canonical(path));
      if (found == held_.end()) return;
      released_.emplace(found->first, when);
      held_.erase(found);
    }
    changed_.notify_all();
  }

 private:
  void WaitWhileHeld(const std::filesystem::path& source) {
    const std::atomic<bool>* when = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return held_.count(source) == 0; });
      if (const auto found = released_.find(source); found != released_.end()) when = found->second;
    }
    while (when != nullptr && !*when) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::unique_ptr<platform::Files> real_ = platform::MakeSystemFiles();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::filesystem::path, const std::atomic<bool>*> held_;
  std::map<std::filesystem::path, const std::atomic<bool>*> released_;
};

// A device file whose copy waits until Release; let go at the latest when the test ends.
class HeldDeviceFile {
 public:
  HeldDeviceFile(HoldingFiles& files, std::filesystem::path path)
      : files_(files), path_(std::move(path)), bytes_(test::ReadBytes(path_)) {
    files_.Hold(path_);
  }
  ~HeldDeviceFile() { files_.Release(path_); }
  HeldDeviceFile(const HeldDeviceFile&) = delete;
  HeldDeviceFile& operator=(const HeldDeviceFile&) = delete;

  void Release(const std::atomic<bool>* when = nullptr) { files_.Release(path_, when); }
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  HoldingFiles& files_;
  std::filesystem::path path_;
  std::vector<unsigned char> bytes_;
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
        Song(id, u"Song " + base::FormatDecimal(id), u"Band", u"Live", u"Rock", 60 + id);
    track.location = u":iPod_Control:Music:F0" + base::FormatDecimal(id % 3) + u":S" +
                     base::FormatDecimal(id) + u".mp3";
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
    options.files = &files_;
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
    exporting::WriteSetting(store, name, value);
  }
  void StoreOptions(bool addToLibrary, bool openTarget, bool organized = true) {
    StoreSetting(exporting::kAddToItunesValue, addToLibrary ? u"true" : u"false");
    StoreSetting(exporting::kOpenTargetValue, openTarget ? u"true" : u"false");
    StoreSetting(exporting::kOrganizedValue, organized ? u"true" : u"false");
    StoreSetting(exporting::kOutputPathValue, base::TextFromPath(out()));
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

  // Ticks every song, starts the export and runs the window until the panel counts `file` of
  // `total`: with that file held, the worker is copying it then.
  bool ExportUntilCopying(std::uint32_t file, std::uint32_t total) {
    TickAll();
    panel_.clear();
    Click("#ExportNow");
    return PumpUntilShown(Counted(u"Exporting music ", file, total));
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

  HoldingFiles files_;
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

#pragma once

// The program's main window painted with the GDI canvas, without a Windows window: the real
// AppWindow on the real pages from the embedded UI package, text measured by the canvas, the
// window's services answered quietly. For the GDI canvas's tests and benchmark.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_window.h"
#include "export/settings.h"
#include "html/api/htmlayout.h"
#include "html/canvas_gdi/gdi_canvas.h"
#include "html/host/headless_host.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/memory_settings_store.h"
#include "platform/folder_drives.h"
#include "ui/main_window.h"

namespace kestrune::test {

class QuietServices final : public app::WindowServices {
 public:
  void Open(std::u16string_view, int) override {}
  void ShowMessage(std::u16string_view text, std::u16string_view) override {
    messages.emplace_back(text);
  }
  std::u16string BrowseForFolder(std::u16string_view) override { return {}; }
  void Minimize() override {}
  void Close() override {}
  std::vector<std::u16string> messages;
};

class GdiAppWindow {
 public:
  static constexpr html::Rect kWhole{0, 0, ui::kMainWindowWidth, ui::kMainWindowHeight};

  // The devices as removable drives, in order; the output folder as the settings hold it.
  GdiAppWindow(const std::vector<std::filesystem::path>& devices, std::u16string outputFolder)
      : host_(canvas, {ui::kMainWindowWidth, ui::kMainWindowHeight}) {
    for (const auto& device : devices) drives_.AddFolder(device);
    settings_.SetValue(platform::RegistryRoot::kCurrentUser, exporting::kSettingsKey,
                       exporting::kOutputPathValue,
                       {platform::kRegSz, platform::StringValueBytes(outputFolder)});
    app = app::AppWindow::Create(host_, {drives_, settings_, shell_, services, nullptr});
    host_.Pump(*app->window());
  }
  ~GdiAppWindow() {
    if (app) app->OnDestroy();
  }
  GdiAppWindow(const GdiAppWindow&) = delete;
  GdiAppWindow& operator=(const GdiAppWindow&) = delete;

  // Paints the whole window into the canvas's back buffer, as a first paint does.
  void Paint() {
    canvas.BeginPaint(nullptr, kWhole);
    html::HTMLayoutPaint(app->window(), canvas, kWhole);
    canvas.EndPaint();
  }

  html::canvas_gdi::GdiCanvas canvas;
  QuietServices services;

 private:
  html::host::HeadlessHost host_;
  platform::FolderDrives drives_;
  platform::MemorySettingsStore settings_;
  platform::FakeShell shell_;

 public:
  // Last: the window goes before the host and the platform it uses.
  std::unique_ptr<app::AppWindow> app;
};

}  // namespace kestrune::test

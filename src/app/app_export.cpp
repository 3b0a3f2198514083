// The main window's side of the export: starting it, the progress panel, Terminate and Finish.
// The worker reaches these only on the UI thread (ExportWorker carries its calls there).
#include "app/app_window.h"
#include "base/text.h"
#include "engine/element_ops.h"

namespace kestrune::app {

void AppWindow::StartExport() {
  if (!exporter_) return;
  // A second press before the worker has disabled the form starts nothing.
  exporter_->Start(view_.libraryLoaded(), view_.playlists());
}

void AppWindow::OnTerminate() {
  engine::ShowElement(bound_.terminate, false);
  if (exporter_) exporter_->RequestStop();
}

void AppWindow::Rescan() {
  if (!progressPanelUp_) ScanForDevice();
}

void AppWindow::OnFinish() {
  progressPanelUp_ = false;
  engine::ShowElement(bound_.copyingProgress, false);
  engine::ShowElement(bound_.terminate, true);
  engine::ShowElement(bound_.finish, false);
  ShowProgress(u"", 0, 0, u"");
  if (options_.openTarget.HasState(html::dom::kStateChecked))
    platform_.window.Open(outputFolder_, kShowMaximized);
  engine::EnableElement(bound_.mainForm, true);
}

void AppWindow::ShowProgress(std::u16string_view title, std::uint32_t done, std::uint32_t total,
                             std::u16string_view item) {
  ShowProgress(exporting::MakeProgress(title, done, total, item));
}

void AppWindow::ShowProgress(const exporting::ProgressView& progress) {
  // The three changes are drawn at once, together, so that no half-updated panel is seen. What
  // is repainted is what changed (the engine tracks it), not the whole veil of the panel, which
  // would repaint the table beneath it for every file.
  bound_.copyingProgressImage.SetStyleAttribute("width", progress.barWidth);
  bound_.copyingProgressTitle.SetText(progress.titleLine);
  bound_.copyingProgressMusicName.SetText(progress.item);
  bound_.copyingProgressTitle.Update(true);
}

bool AppWindow::exportRunning() const { return exporter_ && exporter_->running(); }

void AppWindow::EnableForm(bool enabled) { engine::EnableElement(bound_.mainForm, enabled); }

std::vector<library::Track> AppWindow::CollectTickedTracks() { return view_.CollectTickedTracks(); }

std::u16string AppWindow::TakeOutputFolder() {
  outputFolder_ = options_.outputPath.Text();
  return outputFolder_;
}

bool AppWindow::IsTicked(exporting::ExportOption option) {
  const engine::ElementHandle& box =
      option == exporting::ExportOption::kOrganized ? options_.organized : options_.addToItunes;
  return box.HasState(html::dom::kStateChecked);
}

void AppWindow::ShowMessage(std::u16string_view text, std::u16string_view title) {
  platform_.window.ShowMessage(text, title);
}

void AppWindow::ShowProgressPanel() {
  progressPanelUp_ = true;
  engine::ShowElement(bound_.copyingProgress, true);
}

void AppWindow::ShowFinish(std::uint32_t failed) {
  // The Finished line counts every ticked track; the failures are told below it, so that an
  // export with failures never reads as a full success.
  if (failed != 0) {
    engine::SetElementText(bound_.copyingProgressMusicName,
                           std::u16string(exporting::kDoneItem) + u" " +
                               base::FormatDecimal(failed) +
                               (failed == 1 ? u" track" : u" tracks") + u" could not be copied.");
  }
  engine::ShowElement(bound_.terminate, false);
  engine::ShowElement(bound_.finish, true);
}

}  // namespace kestrune::app

// The main window's answers to the page's events: which element does what.
#include "app/app_window.h"
#include "engine/element_ops.h"
#include "export/settings.h"

namespace kestrune::app {

namespace {

namespace ev = html::events;

bool Is(const engine::ElementHandle& bound, html::HELEMENT element) { return bound.Is(element); }

}  // namespace

bool AppWindow::HandleEvent(html::HELEMENT element, ev::BehaviorEventParams& params) {
  // The window's own handler is called with the root; the element an event is about is its
  // source (the button, the option, the box), and where it was sent is its target.
  return OnEvent(params.he != nullptr ? params.he : element, params.heTarget, params.cmd,
                 params.reason);
}

bool AppWindow::OnMouse(html::HELEMENT, html::HELEMENT, unsigned, int, int, unsigned, unsigned) {
  return false;
}

bool AppWindow::OnKey(html::HELEMENT element, html::HELEMENT, unsigned eventType, unsigned keyCode,
                      unsigned) {
  // Exactly a key-down: the sinking phase carries its flag in the type and does not count.
  if (!Is(bound_.searchText, element) || keyCode != ev::kVkReturn || eventType != ev::kKeyDown)
    return false;
  view_.RunSearch();
  return true;
}

bool AppWindow::OnFocus(html::HELEMENT, html::HELEMENT, unsigned) {
  if (!bound_.searchBox) return false;
  // The field's own focus state decides: a focus event's target is the element on the other
  // side of the change (the one losing it, or the one getting it), so it names the field both
  // when it gets the focus and when it loses it.
  const bool focused = bound_.searchText.HasState(html::dom::kStateFocus);
  const std::u16string state = focused ? u"focus" : u"normal";
  if (bound_.searchBox.Attribute("state") != state) {
    bound_.searchBox.SetAttribute("state", state);
    bound_.searchBox.Update(true);
  }
  return false;
}

bool AppWindow::OnEvent(html::HELEMENT element, html::HELEMENT target, unsigned code,
                        std::uintptr_t reason) {
  switch (code) {
    case ev::kButtonClick:
      return OnButtonClick(element);
    case ev::kButtonStateChanged:
      return OnButtonStateChanged(element);
    case ev::kSelectSelectionChanged:
      return OnSelectionChanged(element, target);
    case ev::kMenuItemClick:
      return OnMenuItemClick(target);
    case ev::kHyperlinkClick:
      return OnHyperlinkClick(element);
    case ev::kTableRowDblClick:
      return OnRowDoubleClick(target, reason);
    default:
      return false;
  }
}

bool AppWindow::OnButtonClick(html::HELEMENT element) {
  if (element == nullptr) return false;
  const BoundElements& b = bound_;
  if (Is(b.toolbarExit, element)) {
    platform_.window.Close();
  } else if (Is(b.toolbarMin, element)) {
    platform_.window.Minimize();
  } else if (Is(b.headerName, element) || Is(b.headerTime, element) ||
             Is(b.headerArtist, element) || Is(b.headerAlbum, element) ||
             Is(b.headerGenre, element)) {
    view_.OnHeaderClick(engine::ElementHandle(element));
  } else if (Is(b.goHome, element)) {
    platform_.window.Open(kHomePageUrl, kShowMaximized);
  } else if (Is(b.goHelp, element)) {
    platform_.window.Open(kHelpPageUrl, kShowMaximized);
  } else if (Is(b.searchButton, element)) {
    view_.RunSearch();
  } else if (Is(b.cancelScanDevice, element)) {
    engine::ShowElement(b.nodeviceDlg, false);
    engine::EnableElement(b.mainForm, true);
  } else if (Is(b.terminate, element)) {
    OnTerminate();
  } else if (Is(b.finish, element)) {
    OnFinish();
  } else if (Is(options_.browse, element)) {
    OnBrowse();
  } else if (Is(b.exportNow, element)) {
    SaveExportOptions();
    StartExport();
  } else if (Is(b.toolbarReresh, element) || Is(b.scanAgain, element)) {
    Rescan();
  }
  return true;
}

bool AppWindow::OnButtonStateChanged(html::HELEMENT element) {
  const engine::ElementHandle box(element);
  const auto action = box.Attribute("action");
  if (!action) return false;
  if (Is(bound_.selectAllMusic, element))
    view_.SetAllRowsTicked(box.HasState(html::dom::kStateChecked));
  else if (*action == u"musicselection")
    view_.UpdateTotalsLine();
  return true;
}

bool AppWindow::OnSelectionChanged(html::HELEMENT element, html::HELEMENT target) {
  if (!Is(bound_.playLists, target)) return false;
  view_.OnPlaylistChosen(engine::ElementHandle(element));
  return true;
}

bool AppWindow::OnMenuItemClick(html::HELEMENT target) {
  if (Is(bound_.checkAll, target))
    view_.SetAllRowsTicked(true);
  else if (Is(bound_.uncheckAll, target))
    view_.SetAllRowsTicked(false);
  else if (Is(bound_.checkSelection, target))
    view_.SetSelectedRowsTicked(true);
  else if (Is(bound_.uncheckSelection, target))
    view_.SetSelectedRowsTicked(false);
  return true;
}

bool AppWindow::OnHyperlinkClick(html::HELEMENT element) {
  const char16_t* page = nullptr;
  if (Is(bound_.helpEnableDiskUse1, element))
    page = u"disk.htm";
  else if (Is(bound_.helpEnableDiskUse2, element))
    page = u"disk2.htm";
  else
    return false;
  const std::u16string folder = ProgramFolder();
  const char16_t separator = folder.find(u'\\') != std::u16string::npos ? u'\\' : u'/';
  platform_.window.Open(folder + separator + u"help" + separator + page, kShowMaximized);
  return true;
}

bool AppWindow::OnRowDoubleClick(html::HELEMENT element, std::uintptr_t row) {
  if (!Is(bound_.tabMusicList, element)) return false;
  if (const library::Track* track = view_.ShownTrack(row))
    platform_.window.Open(track->devicePath, kShowNormal);
  return true;
}

std::u16string AppWindow::ProgramFolder() const {
  const std::u16string program = platform_.shell.ProgramPath();
  const std::size_t cut = program.find_last_of(u"\\/");
  return cut == std::u16string::npos ? std::u16string() : program.substr(0, cut);
}

void AppWindow::OnBrowse() {
  const std::u16string folder = platform_.window.BrowseForFolder(exporting::kBrowseTitle);
  if (!folder.empty()) engine::SetElementText(options_.outputPath, folder);
}

}  // namespace kestrune::app

/*
 * Keeps the loaded library and drives the track table from it. ShowPlaylist and RunSearch fill
 * shownTracks_ with pointers into tracks_. RenderTrackTable sorts that list by the current header,
 * then writes it as rows numbered from 1, so row n shows shownTracks_[n - 1]. Ticks are read back
 * only from each row's tick box. CollectTickedTracks maps them to tracks through the number in the
 * row's first cell, which holds only while the table was last rendered from the current
 * shownTracks_.
 */
#include "view/library_view.h"

#include <algorithm>

#include "engine/element_ops.h"
#include "view/playlist_options.h"
#include "view/track_search.h"
#include "view/track_table.h"

namespace kestrune::view {

namespace {

constexpr unsigned kCurrent = html::dom::kStateCurrent;
constexpr unsigned kChecked = html::dom::kStateChecked;

// Every row's tick box carries this id, as TrackRowsHtml writes it.
engine::ElementHandle TickBox(const engine::ElementHandle& row) {
  return row.FindById(u"musicselection");
}

}  // namespace

void LibraryView::ClearLibrary() {
  engine::SetElementHtmlText(elements_.playlistList, u"");
  engine::SetElementHtmlText(elements_.trackTable, u"");
  tracks_.clear();
  playlists_.clear();
  deviceName_.clear();
  // Emptied along with the store it points into. libraryLoaded_ is not changed here and stays the
  // caller's to set.
  shownTracks_.clear();
  chosenOption_.Reset();
}

void LibraryView::LoadLibrary(library::TrackStore tracks, std::vector<library::Playlist> playlists,
                              std::u16string deviceName) {
  shownTracks_.clear();  // they point into the records replaced here
  tracks_ = std::move(tracks);
  playlists_ = std::move(playlists);
  deviceName_ = std::move(deviceName);
  BuildPlaylistOptions();
  totalText_ = FormatLibrarySummary(tracks_);
  SetStatusText(totalText_);
  const engine::ElementHandle& list = elements_.playlistList;
  // The first option is the whole device, as PlaylistOptionsHtml writes it. With no selector, or a
  // selector with no options, nothing is listed.
  if (list && list.ChildCount() > 0) {
    list.Child(0).SetState(kCurrent | kChecked, 0, true);
    // chosenOption_ stays empty, so a later choice of the device option finds oldIndex -1 and does
    // not list the tracks again.
    ShowPlaylist(-1);
  }
}

void LibraryView::RenderTrackTable(bool updateTotals) {
  // Column 0 means no header was clicked, so the list keeps its store or playlist order. A sort
  // column already set also orders a newly shown playlist or search result.
  if (sortColumn_ != 0) SortShownTracks();
  // Writing the rows anew leaves every tick box unticked.
  engine::SetElementHtmlText(elements_.trackTable, TrackRowsHtml(shownTracks_));
  if (updateTotals) {
    // A re-sort passes false, since the same tracks keep the same totals.
    totalText_ = FormatTrackSummary(shownTracks_);
    SetStatusText(totalText_);
  }
}

void LibraryView::SortShownTracks() {
  const int column = sortColumn_;
  const bool ascending = sortAscending_;
  // std::sort is not stable and TrackOrder has no second key, so tracks with equal keys may land
  // in any order.
  std::sort(shownTracks_.begin(), shownTracks_.end(),
            [&](const library::Track* a, const library::Track* b) {
              return TrackOrder(*a, *b, column, ascending);
            });
}

void LibraryView::UpdateTotalsLine() {
  if (!libraryLoaded_) return;
  const std::vector<library::Track> ticked = CollectTickedTracks();
  std::u16string line = u"Total: " + totalText_;
  if (!ticked.empty()) line += u" / Selected: " + FormatTrackSummary(ticked);
  SetStatusText(line);
}

void LibraryView::SetStatusText(std::u16string_view text) {
  elements_.statusBack.SetText(text);
  elements_.statusFront.SetText(text);
  elements_.statusBack.Update(true);
  elements_.statusFront.Update(true);
}

void LibraryView::BuildPlaylistOptions() {
  engine::SetElementHtmlText(elements_.playlistList, PlaylistOptionsHtml(playlists_, deviceName_));
}

void LibraryView::ShowPlaylist(int index) {
  // Example: with three playlists, indexes 0 to 2 are shown, while 3 or -2 return with the current
  // list kept.
  if (index < -1 || (index >= 0 && static_cast<std::size_t>(index) >= playlists_.size())) return;
  currentPlaylist_ = index;
  shownTracks_.clear();
  if (index == -1) {
    shownTracks_.reserve(tracks_.size());
    for (const auto& [id, track] : tracks_) shownTracks_.push_back(&track);
  } else {
    const library::Playlist& playlist = playlists_[static_cast<std::size_t>(index)];
    shownTracks_.reserve(playlist.trackIds.size());
    // Ids the store lacks are skipped, so row numbers count only the tracks found.
    for (const auto& [id, same] : playlist.trackIds) {
      const auto found = tracks_.find(id);
      if (found != tracks_.end()) shownTracks_.push_back(&found->second);
    }
  }
  RenderTrackTable(true);
}

void LibraryView::OnPlaylistChosen(const engine::ElementHandle& option) {
  if (option == chosenOption_) return;
  // No option chosen yet counts as -1, the whole device that LoadLibrary lists.
  const int oldIndex =
      chosenOption_ ? LeadingInteger(chosenOption_.Attribute("plid").value_or(u"")) : -1;
  chosenOption_ = option;
  // A missing plid reads as 0, the first playlist. A different option with the same plid is
  // remembered but not listed again.
  const int newIndex = LeadingInteger(option.Attribute("plid").value_or(u""));
  if (newIndex != oldIndex) ShowPlaylist(newIndex);
}

void LibraryView::OnHeaderClick(const engine::ElementHandle& header) {
  // A header marked acs turns descending, and any other mark or none turns ascending, so clicks
  // alternate, starting with ascending.
  const bool ascending = header.Attribute("sort") != u"acs";
  // The previous header goes back to normal even when it is this one; its new state is set just
  // after.
  if (sortedHeader_) {
    sortedHeader_.SetAttribute("state", u"normal");
    sortedHeader_.Update(true);
  }
  header.SetAttribute("state", ascending ? u"focus_acs" : u"focus_desc");
  header.SetAttribute("sort", ascending ? u"acs" : u"desc");
  header.Update(true);
  sortedHeader_ = header;
  // A missing sortvalue reads as 0, which RenderTrackTable takes as no sort.
  sortColumn_ = LeadingInteger(header.Attribute("sortvalue").value_or(u""));
  sortAscending_ = ascending;
  RenderTrackTable(false);
}

void LibraryView::RunSearch() {
  const std::u16string text = elements_.searchText.Text();
  if (text.empty()) return;
  // A search covers every track of the device, whatever playlist was shown, and currentPlaylist_
  // keeps its value.
  shownTracks_ = SearchTracks(tracks_, text);
  RenderTrackTable(true);
}

void LibraryView::SetRowTick(const engine::ElementHandle& row, bool ticked) {
  SetRowTickLater(row, ticked, true);
}

void LibraryView::SetRowTickLater(const engine::ElementHandle& row, bool ticked, bool update) {
  const engine::ElementHandle box = TickBox(row);
  if (box) box.SetState(ticked ? kChecked : 0u, ticked ? 0u : kChecked, update);
}

bool LibraryView::IsRowTicked(const engine::ElementHandle& row) const {
  const engine::ElementHandle box = TickBox(row);
  return box && box.HasState(kChecked);
}

void LibraryView::SetAllRowsTicked(bool ticked) {
  const engine::ElementHandle& table = elements_.trackTable;
  const unsigned rows = table.ChildCount();
  {
    // One restyle and one redraw for the whole table, not one per row.
    engine::ChangeBatch batch(table.Window());
    for (unsigned i = 0; i < rows; ++i) SetRowTickLater(table.Child(i), ticked, false);
  }
  table.Update(true);
  UpdateTotalsLine();
}

void LibraryView::SetSelectedRowsTicked(bool ticked) {
  const engine::ElementHandle& table = elements_.trackTable;
  const unsigned rows = table.ChildCount();
  {
    engine::ChangeBatch batch(table.Window());
    for (unsigned i = 0; i < rows; ++i) {
      const engine::ElementHandle row = table.Child(i);
      // The row's own state, set by the grid's selection, is tested here, not its tick box.
      if ((row.State() & (kChecked | kCurrent)) != 0) SetRowTickLater(row, ticked, false);
    }
  }
  table.Update(true);
  UpdateTotalsLine();
}

std::vector<library::Track> LibraryView::CollectTickedTracks() const {
  std::vector<library::Track> ticked;
  const engine::ElementHandle& table = elements_.trackTable;
  const unsigned rows = table.ChildCount();
  for (unsigned i = 0; i < rows; ++i) {
    const engine::ElementHandle row = table.Child(i);
    if (!IsRowTicked(row)) continue;
    // The first cell holds the row's number from 1: row 7 maps to shownTracks_[6]. A number
    // outside the list is skipped.
    const int number = LeadingInteger(row.Child(0).Text());
    if (number >= 1 && static_cast<std::size_t>(number) <= shownTracks_.size())
      ticked.push_back(*shownTracks_[static_cast<std::size_t>(number) - 1]);
  }
  return ticked;
}

const library::Track* LibraryView::ShownTrack(std::size_t index) const {
  return index < shownTracks_.size() ? shownTracks_[index] : nullptr;
}

}  // namespace kestrune::view

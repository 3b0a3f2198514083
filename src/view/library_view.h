#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/element_handle.h"
#include "library/track.h"
#include "library/track_store.h"

namespace kestrune::view {

// The page elements the view writes into; any may be empty, and then what would touch it does
// nothing.
struct ViewElements {
  engine::ElementHandle trackTable;    // TabMusicList
  engine::ElementHandle playlistList;  // PlayLists
  engine::ElementHandle statusBack;    // MusicsInfobackground
  engine::ElementHandle statusFront;   // MusicsInfoForground
  engine::ElementHandle searchText;    // SearchText
};

// The loaded library and what the window shows of it: the track table, the status line, the
// playlist selector, the sort, the search and the ticks. The ticks live only in the table's
// rows; every render starts with all rows unticked.
class LibraryView {
 public:
  LibraryView() = default;
  // Moving keeps the records where they are, so the shown tracks stay valid; a copy would not.
  LibraryView(LibraryView&&) = default;
  LibraryView& operator=(LibraryView&&) = default;
  LibraryView(const LibraryView&) = delete;
  LibraryView& operator=(const LibraryView&) = delete;

  void Bind(ViewElements elements) { elements_ = std::move(elements); }

  // A device scan starts: the selector and the table are emptied and the library forgotten,
  // with the remembered playlist option, so that the first choice after a rescan switches.
  void ClearLibrary();
  // After a successful load: the selector, the summary of all tracks, the whole-device option
  // current and checked, and every track listed.
  void LoadLibrary(library::TrackStore tracks, std::vector<library::Playlist> playlists,
                   std::u16string deviceName);

  void RenderTrackTable(bool updateTotals);
  void UpdateTotalsLine();
  void SetStatusText(std::u16string_view text);
  void BuildPlaylistOptions();
  // -1 is the whole device; an index that names no playlist is ignored.
  void ShowPlaylist(int index);
  // The selector's option changed to `option`.
  void OnPlaylistChosen(const engine::ElementHandle& option);
  void OnHeaderClick(const engine::ElementHandle& header);
  void RunSearch();

  void SetRowTick(const engine::ElementHandle& row, bool ticked);
  bool IsRowTicked(const engine::ElementHandle& row) const;
  void SetAllRowsTicked(bool ticked);
  // The rows the grid marks as selected (checked or current).
  void SetSelectedRowsTicked(bool ticked);
  // Copies of the ticked rows' tracks, in row order.
  std::vector<library::Track> CollectTickedTracks() const;

  // The entry the table's row `index` (from 0) shows; none outside the list.
  const library::Track* ShownTrack(std::size_t index) const;

  const library::TrackStore& tracks() const { return tracks_; }
  const std::vector<library::Playlist>& playlists() const { return playlists_; }
  const std::u16string& deviceName() const { return deviceName_; }
  // The tracks the table lists, in row order; they point into tracks().
  const std::vector<const library::Track*>& shownTracks() const { return shownTracks_; }
  const std::u16string& totalText() const { return totalText_; }
  int sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return sortAscending_; }
  int currentPlaylist() const { return currentPlaylist_; }
  bool libraryLoaded() const { return libraryLoaded_; }
  void setLibraryLoaded(bool loaded) { libraryLoaded_ = loaded; }

 private:
  void SortShownTracks();
  // The tick without the redraw, for operations that tick many rows and redraw once.
  void SetRowTickLater(const engine::ElementHandle& row, bool ticked, bool update);

  ViewElements elements_;
  library::TrackStore tracks_;
  std::vector<library::Playlist> playlists_;
  std::u16string deviceName_;
  std::vector<const library::Track*> shownTracks_;
  std::u16string totalText_;
  int sortColumn_ = 0;
  bool sortAscending_ = true;
  engine::ElementHandle sortedHeader_;
  int currentPlaylist_ = 0;
  bool libraryLoaded_ = false;
  engine::ElementHandle chosenOption_;
};

}  // namespace kestrune::view

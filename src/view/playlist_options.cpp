/*
 * Writes the selector's options as markup. The device comes first with plid -1, then one option
 * per playlist numbered from 0, the index ShowPlaylist takes. Every name is escaped.
 */
#include "view/playlist_options.h"

#include <cstdint>

#include "base/text.h"
#include "view/track_table.h"

namespace kestrune::view {

std::u16string PlaylistOptionsHtml(const std::vector<library::Playlist>& playlists,
                                   std::u16string_view deviceName) {
  std::u16string html = u"<OPTION plid=\"-1\"><img src=\"ipod.png\">&nbsp;";
  html += EscapeHtml(deviceName);
  html += u"</OPTION>";
  std::uint32_t index = 0;
  for (const library::Playlist& playlist : playlists) {
    html += u"<OPTION plid=\"";
    html += base::FormatDecimal(index++);
    html += u"\" state=\"playlist\"><img src=\"playlist.png\">&nbsp;";
    html += EscapeHtml(playlist.name);
    html += u"</OPTION>";
  }
  return html;
}

}  // namespace kestrune::view

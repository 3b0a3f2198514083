#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/track.h"

namespace kestrune::view {

// The options of the playlist selector: first the whole device (plid -1, the iPod image and
// the device's name), then each playlist with its index as plid and the state "playlist".
std::u16string PlaylistOptionsHtml(const std::vector<library::Playlist>& playlists,
                                   std::u16string_view deviceName);

}  // namespace kestrune::view

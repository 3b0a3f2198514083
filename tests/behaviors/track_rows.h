#pragma once

#include <string>

namespace kestrune::behaviors::test {

// Rows of the track table as the program writes them: number, tick box and title, time, artist,
// album, genre, and an empty last cell. Track n's title is "Track title n".
inline std::string TrackRows(int count) {
  std::string rows;
  rows.reserve(static_cast<std::size_t>(count) * 200);
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    rows += "<tr><td>" + n +
            "</td><td><input type=\"checkbox\" action=\"musicselection\" "
            "id=\"musicselection\">Track title " +
            n + "</td><td>" + std::to_string(i % 9 + 1) + ":0" + std::to_string(i % 10) +
            "</td><td>Artist " + std::to_string(i % 700) + "</td><td>Album " +
            std::to_string(i % 3000) + "</td><td>Genre " + std::to_string(i % 25) + "</td><td/>";
  }
  return rows;
}

}  // namespace kestrune::behaviors::test

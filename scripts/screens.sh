#!/usr/bin/env bash
# Paints the main window's screens into docs/screens/ with kestrune-headless: the whole demo
# device, a playlist chosen and a column sorted, the waiting panel, and no device.
# Usage: screens.sh [BUILD_DIR]   (build/linux-release unless given)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/linux-release}
cd "$top"
if [ ! -x "$build/src/app/kestrune-headless" ]; then
  cmake --preset linux-release >/dev/null
  cmake --build --preset linux-release --target kestrune-headless mkipod
fi
out=$top/docs/screens
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
"$build/tools/mkipod/mkipod" --demo "$work/ipod" >/dev/null
headless=$build/src/app/kestrune-headless
# A stored output folder, so that the screens show no folder of the machine that made them.
printf '[HKEY_CURRENT_USER\\Software\\Kestrune]\nOuputPath=/home/you/Music/From the iPod\n' \
  >"$work/settings.ini"

"$headless" --settings "$work/settings.ini" --device "$work/ipod" <<SCRIPT
snapshot $out/main-window.png
click #PlayLists option:nth-child(2)
click #HeaderArtist
click #TabMusicList tr:nth-child(3) input
click-row 2
click-row 4 shift
snapshot $out/playlist-sorted.png
SCRIPT

mkdir -p "$work/empty-drive"
"$headless" --settings "$work/settings.ini" --device "$work/empty-drive" <<SCRIPT
snapshot $out/no-device.png
SCRIPT

# The waiting panel is up only while a scan runs, so it is painted from the real page with the
# panel shown.
cp -r resources/ui "$work/page"
sed -i 's/id="Waiting" class="veil"/id="Waiting" class="veil" style="visibility: visible"/' \
  "$work/page/main.htm"
"$headless" --page "$work/page/main.htm" <<SCRIPT
snapshot $out/waiting.png
SCRIPT
echo "screens: written to docs/screens/"

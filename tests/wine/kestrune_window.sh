#!/usr/bin/env bash
# The real Kestrune.exe under Wine on a virtual desktop of 1920 x 1080, driven with xdotool: its
# place, size and rounded region, a drag on the top band, an export of a device on a removable
# drive into the folder the registry names, the options written at close (the exit button and
# Alt+F4), a screenshot, and the time from start to the first paint with a 40,000-track device
# (the median of $KESTRUNE_WINE_FIGURE_RUNS starts: one unless given; the figure needs more).
# Usage: kestrune_window.sh NATIVE_BUILD_DIR WIN64_BUILD_DIR
set -euo pipefail
native=$1 windows=$2
here=$(dirname "$0")
source "$here/../../scripts/wine-env.sh"

work=$(mktemp -d)
key='HKCU\Software\Kestrune'
shared_display=$DISPLAY
# A display of our own, of the size the window's place is known for. The wine server's desktop
# takes the display it is (re)started on: mapping the drive restarts it here.
Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(tr -d '\n' <"$work/display")"
cleanup() {
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  export DISPLAY=$shared_display
  wine_unmap_drive e
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work" "$WINEPREFIX/drive_c/kestrune-window-export"
}
trap cleanup EXIT

"$native/tools/mkipod/mkipod" --demo "$work/device" >/dev/null
# The big device is written while the first part runs.
("$native/tools/mkipod/mkipod" --tracks 40000 --playlists 5 --no-media "$work/big" >/dev/null &&
  touch "$work/big.done") &
# Where the page's elements are, from the same pages laid out by the headless window.
printf 'dump %s\n' "$work/layout.json" |
  ASAN_OPTIONS=detect_leaks=0 "$native/src/app/kestrune-headless" --device "$work/device"
wine_map_removable_drive e "$work/device"

python3 "$here/kestrune_window.py" "$windows" "$work" "$WINEPREFIX"

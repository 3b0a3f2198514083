#!/usr/bin/env bash
# Builds the programs, writes the demo iPod with mkipod, lists it with the command line, and opens
# the window on it. Without a display the window runs under a virtual X server for a moment and
# its picture is saved to build/demo-window.png. Installs what is missing first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/setup.sh native
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release --target kestrune kestrune-cli mkipod
bin=build/linux-release
rm -rf build/demo-ipod
"$bin/tools/mkipod/mkipod" --demo build/demo-ipod
"$bin/src/cli/kestrune-cli" list --device build/demo-ipod

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/src/app/linux/kestrune" --device build/demo-ipod
fi

# No display: a virtual one, the window on it, and a picture of the window.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r display <&3
export DISPLAY=":$display"
"$bin/src/app/linux/kestrune" --device build/demo-ipod &
window=$!
trap 'kill $window $xvfb 2>/dev/null || true' EXIT
id=$(timeout 60 xdotool search --sync --onlyvisible --name '^Kestrune$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$id")"
sleep 1  # the first frame is painted once the window is mapped
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage build/demo-window.png
echo "No display: the window ran on a virtual one; its picture is $top/build/demo-window.png"

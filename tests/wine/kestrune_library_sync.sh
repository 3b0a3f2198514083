#!/usr/bin/env bash
# The real Kestrune.exe under Wine exports a device through its window with "add to the music
# library" ticked: once with the recording library registered as the desktop library's COM
# server (the order of its calls, the progress titles of the window's document at each step),
# once with no library registered (one message, and the export still finishes).
# Usage: kestrune_library_sync.sh NATIVE_BUILD_DIR WIN64_BUILD_DIR
set -euo pipefail
native=$1 windows=$2
here=$(dirname "$0")
source "$here/../../scripts/wine-env.sh"

work=$(mktemp -d)
key='HKCU\Software\Kestrune'
server=$(winepath -w "$windows/tests/recording_library/recording_library.dll")
app_paths='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\iTunes.exe'
cleanup() {
  wine regsvr32 /s /u "$server" >/dev/null 2>&1 || true
  wine reg delete "$app_paths" /f >/dev/null 2>&1 || true
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  wine_unmap_drive e
  rm -rf "$work" "$WINEPREFIX/drive_c/kestrune-sync-export" "$WINEPREFIX/drive_c/kestrune-sync-alone" \
    "$WINEPREFIX/drive_c/Program Files/iTunes" "$WINEPREFIX/drive_c/kestrune-sync-program"
}
trap cleanup EXIT

# Five tracks with tones of their own, so each copy is known by its bytes; two playlists.
"$native/tools/mkipod/mkipod" - "$work/device" >/dev/null <<'DEVICE'
device "Sync iPod"
track id=1 title="Alpha" artist="Anna" album="One" location=":iPod_Control:Music:F00:AAAA.wav" length=1000 media=tone:440
track id=2 title="Bravo" artist="Anna" album="One" location=":iPod_Control:Music:F00:BBBB.wav" length=1000 media=tone:494
track id=3 title="Charlie" artist="Ben" album="Two" location=":iPod_Control:Music:F01:CCCC.wav" length=1000 media=tone:523
track id=4 title="Delta" artist="Ben" album="Two" location=":iPod_Control:Music:F01:DDDD.wav" length=1000 media=tone:587
track id=5 title="Echo" artist="Cleo" album="Three" location=":iPod_Control:Music:F02:EEEE.wav" length=1000 media=tone:659
playlist name="Sync iPod" ids=1,2,3,4,5 master
playlist name="Favourites" ids=1,2,3
playlist name="Road Trip" ids=2,4,5
DEVICE
wine_map_removable_drive e "$work/device"

# The desktop library: its own playlist, a smart "Road Trip", a user "favourites" and a
# device's "Road Trip"; Bravo is filed in its own folder; each file is busy for three reads.
mkdir "$work/library"
cat >"$work/library/script.txt" <<'SCRIPT'
busy 3
playlist 1 0 Library
playlist 2 1 Road Trip
playlist 2 0 favourites
playlist 4 0 Road Trip
relocate \Bravo.wav C:\Library\Music\Bravo.wav
announce Application.LibraryPlaylist
announce LibraryPlaylist.AddFile
announce Application.LibrarySource
SCRIPT

KESTRUNE_RECORDING_LIBRARY=$(winepath -w "$work/library")
KESTRUNE_DUMP_FILE=$(winepath -w "$work/document.json")
KESTRUNE_LAUNCH_TRACE=$(winepath -w "$work/launched.txt")
export KESTRUNE_RECORDING_LIBRARY KESTRUNE_DUMP_FILE KESTRUNE_LAUNCH_TRACE
python3 "$here/kestrune_library_sync.py" "$windows" "$work" "$WINEPREFIX" "$server"

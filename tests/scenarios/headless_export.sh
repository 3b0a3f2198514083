#!/bin/sh
# kestrune-headless exporting as a test outside the program would drive it: the folder picker,
# ExportNow with wait-export, the log of message boxes and shell calls, and the settings file
# as ExportNow and quit leave it.
# usage: headless_export.sh MKIPOD KESTRUNE-HEADLESS
set -eu
mkipod=$1
headless=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "headless_export: $*" >&2
  exit 1
}

cat >"$work/device.txt" <<'DEVICE'
device "Pod"
track id=1 title="One" artist="Band" album="Live" location=":iPod_Control:Music:F00:ONE.mp3" size=4000 media=bytes
track id=2 title="Two" artist="Band" album="Live" location=":iPod_Control:Music:F01:TWO.mp3" size=5000 media=bytes
track id=3 title="Three" artist="Band" album="Live" location=":iPod_Control:Music:F02:THREE.mp3" size=6000 media=bytes
playlist name="Road" ids=3,1
DEVICE
"$mkipod" "$work/device.txt" "$work/ipod" >/dev/null
settings=$work/settings.ini

# 1. ExportNow stores the options before its checks: nothing ticked, one message; the run ends
#    without quit, so only ExportNow has written the settings.
cat >"$work/first.txt" <<SCRIPT
picker $work/out
click #Browse
click #Opt_AddToItunes
click #ExportNow
wait-export
SCRIPT
"$headless" --device "$work/ipod" --settings "$settings" --log "$work/first.log" \
  --script "$work/first.txt" || fail "the first run failed"
grep -qx 'AddToItunes=false' "$settings" || fail "ExportNow did not store AddToItunes"
grep -qx "OuputPath=$work/out" "$settings" || fail "ExportNow did not store the picked folder"
grep -q '"call": "picker", "title": "Select a target folder below:"' "$work/first.log" ||
  fail "no picker request logged"
grep -q '"call": "message", "title": "No iPod song selected"' "$work/first.log" ||
  fail "no selection message logged"
[ ! -e "$work/out" ] || fail "an export without ticked tracks wrote files"

# 2. quit stores what changed since.
cat >"$work/second.txt" <<SCRIPT
click #Opt_AddToItunes
quit
SCRIPT
"$headless" --device "$work/ipod" --settings "$settings" --script "$work/second.txt" ||
  fail "the second run failed"
grep -qx 'AddToItunes=true' "$settings" || fail "quit did not store AddToItunes"
grep -qx "OuputPath=$work/out" "$settings" || fail "the stored folder was lost"

# 3. The whole export, into the folder library, then Finish opening the folder.
cat >"$work/third.txt" <<SCRIPT
click #selectallmusic
click #ExportNow
wait-export
dump $work/done.json
click #Finish
quit
SCRIPT
"$headless" --device "$work/ipod" --settings "$settings" --library "$work/library" \
  --log "$work/third.log" --script "$work/third.txt" || fail "the export run failed"
grep '"id": "CopyingProgressTitle"' "$work/done.json" | grep -q '"text": "Finished 3 of 3......"' ||
  fail "the panel does not read Finished 3 of 3"
grep '"id": "CopyingProgressMusicName"' "$work/done.json" | grep -q '"text": "Done!"' ||
  fail "the item line does not read Done!"
cmp "$work/ipod/iPod_Control/Music/F00/ONE.mp3" "$work/out/Band/Live/One.mp3" || fail "One differs"
cmp "$work/ipod/iPod_Control/Music/F01/TWO.mp3" "$work/out/Band/Live/Two.mp3" || fail "Two differs"
cmp "$work/ipod/iPod_Control/Music/F02/THREE.mp3" "$work/out/Band/Live/Three.mp3" ||
  fail "Three differs"
grep -q '^\.\./out/Band/Live/One\.mp3$' "$work/library/Road.m3u8" || fail "Road lacks One"
grep -q '^\.\./out/Band/Live/Three\.mp3$' "$work/library/Road.m3u8" || fail "Road lacks Three"
grep -qx "{\"call\": \"open\", \"target\": \"$work/out\", \"show\": 3}" "$work/third.log" ||
  fail "Finish did not open the output folder"
if grep -q '"call": "message"' "$work/third.log"; then fail "the export showed a message"; fi
echo "headless_export: ok"

#!/usr/bin/env bash
# `cmake --install` of a build into a fresh prefix: the programs, the help pages, the desktop
# entry and the icons land in their XDG places, the entry passes desktop-file-validate, and the
# help pages are where the installed window looks for them (share/kestrune/help)..
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
expect() {
  if [ -e "$prefix/$1" ]; then echo "ok   $1"; else echo "FAIL $1 is not installed"; status=1; fi
}
expect bin/kestrune
expect bin/kestrune-cli
expect share/applications/kestrune.desktop
expect share/icons/hicolor/scalable/apps/kestrune.svg
for size in 16 24 32 48 64 128 256; do
  expect "share/icons/hicolor/${size}x${size}/apps/kestrune.png"
  actual=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' \
    "$prefix/share/icons/hicolor/${size}x${size}/apps/kestrune.png" 2>/dev/null || true)
  if [ "$actual" != "${size}x${size}" ]; then echo "FAIL the ${size}x${size} icon is $actual"; status=1; fi
done
# Every help page of the source tree, beside the installed program's shared files.
for page in "$(dirname "$0")"/../../../help/*; do
  expect "share/kestrune/help/$(basename "$page")"
done
if desktop-file-validate "$prefix/share/applications/kestrune.desktop"; then
  echo "ok   the desktop entry is valid"
else
  echo "FAIL desktop-file-validate"; status=1
fi
grep -q '^Exec=kestrune' "$prefix/share/applications/kestrune.desktop" || { echo "FAIL Exec"; status=1; }
exit $status

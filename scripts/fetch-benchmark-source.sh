#!/usr/bin/env bash
# Fetches Debian's source of Google Benchmark into build/third_party/benchmark, for the Windows
# benchmarks (Debian ships the library for Linux only; the MinGW build compiles it from source,
# as it does GoogleTest). apt-get reads Debian's source index into a folder of its own, so the
# machine's package lists and sources stay as they are. Does nothing when the source is there.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target=$top/build/third_party/benchmark
[ -f "$target/CMakeLists.txt" ] && exit 0

work=$top/build/third_party/apt
rm -rf "$work"
mkdir -p "$work/lists/partial" "$work/source"
. /etc/os-release
printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian %s main\n' \
  "$VERSION_CODENAME" >"$work/sources.list"
apt=(apt-get -qq -o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
     -o "Dir::State::Lists=$work/lists" -o APT::Get::List-Cleanup=0)
"${apt[@]}" update
(cd "$work/source" && "${apt[@]}" source --download-only benchmark 2>/dev/null)
archive=$(ls "$work"/source/benchmark_*.orig.tar.gz)
rm -rf "$target"
mkdir -p "$target"
tar -xzf "$archive" -C "$target" --strip-components=1
rm -rf "$work"
echo "fetch-benchmark-source: $(basename "$archive") in build/third_party/benchmark"

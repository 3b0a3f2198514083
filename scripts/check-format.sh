#!/usr/bin/env bash
# Fails when a tracked C or C++ file differs from what the repository's .clang-format makes of it.
# The version is the one setup.sh installs (Debian 12: clang-format 14); others may format differently.
set -euo pipefail
cd "$(dirname "$0")/.."
unformatted=()
while IFS= read -r -d '' file; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z '*.cpp' '*.h' '*.c')
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'check-format: not formatted with clang-format %s:\n' "$(clang-format --version | grep -o '[0-9][0-9.]*' | head -1)"
  printf '  %s\n' "${unformatted[@]}"
  echo "check-format: run clang-format -i on them"
  exit 1
fi
echo "check-format: every C and C++ file is formatted"

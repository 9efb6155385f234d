#!/usr/bin/env bash
# Keeps the C++ sources in the style of .clang-format: prints each file that clang-format would
# change and exits 1 when there is one. With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format > /dev/null || { echo "check-format: clang-format ist nicht installiert" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" > /dev/null 2>&1; then
    echo "check-format: $f weicht vom Stil ab (scripts/check-format.sh --fix formatiert es)"
    bad=1
  fi
done
[ "$bad" -eq 0 ] && echo "check-format: ${#files[@]} files keep the style of .clang-format"
exit "$bad"

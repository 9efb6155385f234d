#!/usr/bin/env bash
# Builds the Windows program, its tests and its installer (scripts/build-windows.sh) and runs the
# tests under Wine, the installer's end-to-end test included. The last line says what came of
# it, also written to the file given as $1 (for the summary of scripts/test.sh):
#   "Windows-Tests unter Wine: <ctest summary>"                 when they ran
#   "Windows-Tests nicht ausgeführt: <reason>; bauen mit: <command>"  when they could not run
# Exit status: 0 when the tests passed or could not run, 1 when a build or a test failed.
#
# Qt for Windows is never built here (about 80 processor-minutes): without the prepared archive or
# a cached build the tests are reported as not run. libpq for Windows is built once when it is
# not cached (a few minutes), then taken from the cache.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
summary_file=${1:-}
build="build-windows"
how="scripts/setup.sh && scripts/test-windows.sh"

report() {
  echo "$1"
  [ -n "$summary_file" ] && echo "$1" >> "$summary_file"
  return 0
}

not_run() {
  report "Windows-Tests nicht ausgeführt: $1; bauen mit: $2"
  exit 0
}

command -v x86_64-w64-mingw32-g++-posix > /dev/null || not_run "MinGW-w64 (g++-mingw-w64-x86-64-posix) ist nicht installiert" "$how"
wine=$(command -v wine64 || command -v /usr/lib/wine/wine64 || true)
[ -n "$wine" ] || not_run "Wine (wine64) ist nicht installiert" "$how"
command -v makensis > /dev/null || not_run "NSIS (makensis) ist nicht installiert" "$how"
[ -d /usr/src/googletest ] || not_run "die GoogleTest-Quellen (/usr/src/googletest) fehlen" "$how"
scripts/windows-qt.sh --check > /dev/null 2>&1 \
  || not_run "Qt für Windows ist weder im Cache noch als vorbereitetes Archiv da" \
             "scripts/windows-qt.sh && scripts/test-windows.sh"

started=$(date +%s)
libpq_cached=yes
scripts/windows-libpq.sh --check > /dev/null 2>&1 || libpq_cached=no
if ! scripts/build-windows.sh > "$build.log" 2>&1; then
  tail -n 40 "$build.log"
  report "Windows-Tests fehlgeschlagen: der Windows-Bau (scripts/build-windows.sh) bricht ab (siehe $build.log)"
  exit 1
fi
built=$(date +%s)

# The first start makes Wine's prefix; done once here, not by several tests at the same time.
WINEPREFIX="$(pwd)/$build/wine"
export WINEPREFIX WINEDEBUG=-all
PATH="$(dirname "$wine"):$PATH"
if [ ! -f "$WINEPREFIX/system.reg" ] && ! "$wine" wineboot -i > "$build/wineboot.log" 2>&1; then
  not_run "Wine startet nicht (siehe $build/wineboot.log)" "$how"
fi

(cd "$build" && ctest --output-on-failure --timeout 600 -j4) | tee "$build/ctest.log"
rc=${PIPESTATUS[0]}
# Wine's server for this prefix would otherwise linger a few seconds after the last program.
"$(dirname "$wine")/wineserver" -k 2> /dev/null || true
finished=$(date +%s)
result=$(grep -E "tests passed|tests failed" "$build/ctest.log" | tail -n 1)
skipped=$(grep -c "Not Run\|Skipped" "$build/ctest.log")
libpq_note=""
[ "$libpq_cached" = no ] && libpq_note=", libpq für Windows dabei gebaut"
report "Windows-Tests unter Wine: ${result:-kein Ergebnis von ctest} (übersprungen: $skipped; Bau $((built - started)) s$libpq_note, Tests $((finished - built)) s)"
[ "$rc" -eq 0 ] || exit 1

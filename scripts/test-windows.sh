#!/usr/bin/env bash
# Builds the Windows part (scripts/build-windows.sh) and runs its tests under Wine. The last line
# says what came of it, also written to the file given as $1 (for the summary of scripts/test.sh):
#   "Windows-Tests unter Wine: <ctest summary>"                 when they ran
#   "Windows-Tests nicht ausgeführt: <reason>; bauen mit: <command>"  when they could not run
# Exit status: 0 when the tests passed or could not run, 1 when a build or a test failed.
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
  report "Windows-Tests nicht ausgeführt: $1; bauen mit: $how"
  exit 0
}

command -v x86_64-w64-mingw32-g++-posix > /dev/null || not_run "MinGW-w64 (g++-mingw-w64-x86-64-posix) ist nicht installiert"
wine=$(command -v wine64 || command -v /usr/lib/wine/wine64 || true)
[ -n "$wine" ] || not_run "Wine (wine64) ist nicht installiert"
[ -d /usr/src/googletest ] || not_run "die GoogleTest-Quellen (/usr/src/googletest) fehlen"

# The model tests need no Qt; the Qt smoke test is built only against a Qt for Windows at hand.
if ! scripts/windows-qt.sh --check > /dev/null 2>&1; then
  report "Windows-Tests nicht ausgeführt: der Qt-Test (windows_qt_smoke_test), Qt für Windows ist weder im Cache noch als vorbereitetes Archiv da; bauen mit: scripts/windows-qt.sh && scripts/test-windows.sh"
fi

if ! scripts/build-windows.sh; then
  report "Windows-Tests fehlgeschlagen: der Windows-Bau (scripts/build-windows.sh) bricht ab"
  exit 1
fi
if grep -q "^-- libpq for Windows not given" build-windows-configure.log; then
  report "Windows-Tests nicht ausgeführt: store/, borvenda-adressen.exe und ihre Tests, libpq für Windows ist nicht da (BORVENDA_LIBPQ_WINDOWS oder ~/.cache/borvenda/libpq-windows/); bauen mit: libpq für Windows in den Cache legen && scripts/test-windows.sh"
fi

# The first start makes Wine's prefix; done once here, not by several tests at the same time.
WINEPREFIX="$(pwd)/$build/wine"
export WINEPREFIX WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ] && ! "$wine" wineboot -i > "$build/wineboot.log" 2>&1; then
  not_run "Wine startet nicht (siehe $build/wineboot.log)"
fi

(cd "$build" && ctest --output-on-failure --timeout 300 -j4) | tee "$build/ctest.log"
rc=${PIPESTATUS[0]}
# Wine's server for this prefix would otherwise linger a few seconds after the last program.
"$(dirname "$wine")/wineserver" -k 2> /dev/null || wineserver -k 2> /dev/null || true
result=$(grep -E "tests passed|tests failed" "$build/ctest.log" | tail -n 1)
report "Windows-Tests unter Wine: ${result:-kein Ergebnis von ctest}"
[ "$rc" -eq 0 ] || exit 1

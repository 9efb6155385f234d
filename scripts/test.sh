#!/usr/bin/env bash
# The whole test run on a fresh machine: install what is missing, build, run every test.
# Run as root, it also sets up the CUPS test queue of tests/test_printer (its jobs land as PDF
# files), so the tests that print through a real spooler run too; a queue given in
# BORVENDA_TEST_PRINTER_QUEUE and BORVENDA_TEST_PRINTER_SPOOL is used as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ -z "${BORVENDA_TEST_PRINTER_QUEUE:-}" ] && [ "$(id -u)" -eq 0 ]; then
  queue=BORVENDA_TEST_$$
  # A scheduler that ran before stays; one started here is stopped again when no queue is left.
  stop="$(pwd)/tests/test_printer/stop"
  lpstat -r 2>/dev/null | grep -q "is running" && stop="lpadmin -x"
  if spool=$(tests/test_printer/start "$queue" "/tmp/borvenda-test-spool-$$" "14 28 14 14" 2>/dev/null | tail -n 1); then
    export BORVENDA_TEST_PRINTER_QUEUE=$queue BORVENDA_TEST_PRINTER_SPOOL=$spool
    trap '$stop "$BORVENDA_TEST_PRINTER_QUEUE"; rm -rf "$BORVENDA_TEST_PRINTER_SPOOL"' EXIT
  else
    echo "The CUPS test queue could not be set up; the printing tests are skipped." >&2
  fi
fi
# The Windows build's tests under Wine; what came of them is said again below the CTest summary.
windows_summary=$(mktemp)
windows_rc=0
scripts/test-windows.sh "$windows_summary" || windows_rc=$?
cd build
linux_rc=0
ctest --output-on-failure --timeout 600 -j2 || linux_rc=$?
cat "$windows_summary"
[ -s "$windows_summary" ] || echo "Windows-Tests: kein Ergebnis (scripts/test-windows.sh endete mit $windows_rc)"
rm -f "$windows_summary"
[ "$linux_rc" -eq 0 ] && [ "$windows_rc" -eq 0 ]

#!/usr/bin/env bash
# Two program folders, as on two packing tables, share one address database on a PostgreSQL
# server: the address tool of each stores an address, and the window of the other copy finds it
# with "Adresse &suchen" (read back from the edits through the clipboard).
# Usage: shared_store_e2e.sh PROGRAM_DIR OUTPUT_DIR [STAND_IN_LIBRARY]
set -uo pipefail

program_dir=$1
out=$2
stand_in=${3:-}
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/pg_server.sh"
require_tools Xvfb xdotool xclip xmodmap import xwininfo psql
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }

start_pg_server

# Two program folders on the one database.
make_program_folder "$program_dir"
if [ ! -e "$prog/libvimbrel.so" ]; then
  [ -n "$stand_in" ] && [ -e "$stand_in" ] || { echo "SKIP: no libvimbrel.so"; exit 77; }
  cp "$stand_in" "$prog/libvimbrel.so"
fi
mv "$prog" "$work/A"
make_program_folder "$program_dir"
[ -e "$prog/libvimbrel.so" ] || cp "$stand_in" "$prog/libvimbrel.so"
mv "$prog" "$work/B"
use_pg_server "$work/A"
use_pg_server "$work/B"

header='Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt'
printf '%s\n0;Hans Quittenbaum;;Am Markt 1;10115 Berlin;Deutschland;;;;;\n' "$header" > "$work/a.csv"
printf '%s\n0;Eva Zander;;Ring 2;89073 Ulm;Deutschland;;;;;\n' "$header" > "$work/b.csv"
(cd "$work/A" && ./borvenda-adressen import "$work/a.csv") > "$out/import-a.log" 2>&1 || fail "import in A: $(cat "$out/import-a.log")"
(cd "$work/B" && ./borvenda-adressen import "$work/b.csv") > "$out/import-b.log" 2>&1 || fail "import in B: $(cat "$out/import-b.log")"
[ ! -e "$work/A/daten/formadr.dat" ] && [ ! -e "$work/B/daten/formadr.dat" ] || fail "an address file was written"

start_display 1280x1024
bind_umlauts
prog=$work/A
start_program
pid_a=$app_pid
main_a=$(wait_for_window Borvenda) || fail "no window A"
prog=$work/B
start_program
pid_b=$app_pid
main_b=""
for _ in $(seq 100); do
  main_b=$(xdotool search --onlyvisible --pid "$pid_b" --name '^Borvenda$' 2> /dev/null | head -n 1)
  [ -n "$main_b" ] && break
  sleep 0.1
done
[ -n "$main_b" ] || fail "no window B"
sleep 1

field_text() {
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2> /dev/null
}
# "Adresse &suchen" in the given window with a term that one address holds: it is loaded at once
# and the cursor stands in the amount; the first name line is eight edits before it.
find_and_read_name() {  # WINDOW PID TERM
  app_pid=$2
  xdotool windowraise "$1"
  xdotool windowfocus --sync "$1"
  xdotool key alt+h Left Left s
  wait_for_window Suchen > /dev/null || fail "no search dialog for $3"
  sleep 0.3
  xdotool type --delay 50 "$3"
  xdotool key Return
  wait_for_close Suchen || fail "the search for $3 did not close"
  xdotool windowfocus --sync "$1"
  sleep 0.3
  xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
  field_text
}

got=$(find_and_read_name "$main_b" "$pid_b" "QUITTENBAUM")
import -window root "$out/b-found-a.png"
[ "$got" = "Hans Quittenbaum" ] || fail "window B did not find the address of tool A: '$got'"
got=$(find_and_read_name "$main_a" "$pid_a" "zander")
import -window root "$out/a-found-b.png"
[ "$got" = "Eva Zander" ] || fail "window A did not find the address of tool B: '$got'"

# Both windows are ended by the clean-up, by their process ids.
echo PASS

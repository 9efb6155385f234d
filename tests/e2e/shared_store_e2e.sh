#!/usr/bin/env bash
# Two program folders, as on two packing tables, share one address database on a PostgreSQL
# server. Each window prints an address through Qt's print dialog to the CUPS test queue: the
# address tool of the other copy finds it, and so does the other window's "Adresse &suchen"
# (read back from the edits through the clipboard). The address tool of each stores an address,
# and the window of the other copy finds it.
# Usage: shared_store_e2e.sh PROGRAM_DIR OUTPUT_DIR [STAND_IN_LIBRARY]
set -uo pipefail

program_dir=$1
out=$2
stand_in=${3:-}
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/pg_server.sh"
require_tools Xvfb xdotool xclip xmodmap import compare xwininfo psql pdftotext lpstat
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }
use_test_queue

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
# Window B by the process and the name together (xdotool matches any one condition by default,
# which would take window A).
window_b_shown() {
  main_b=$(xdotool search --all --onlyvisible --pid "$pid_b" --name '^Borvenda$' 2> /dev/null | head -n 1)
  [ -n "$main_b" ]
}
poll_tries 100 window_b_shown
[ -n "$main_b" ] && [ "$main_b" != "$main_a" ] || fail "no window B"
settle

field_text() { copy_text ctrl+a ctrl+c; }
# "Adresse &suchen" in the given window with a term that one address holds: it is loaded at once
# and the cursor stands in the amount; the first name line is eight edits before it.
find_and_read_name() {  # WINDOW PID TERM
  app_pid=$2
  xdotool windowraise "$1"
  xdotool windowfocus --sync "$1"
  xdotool key alt+h Left Left s
  search=$(wait_for_window Suchen) || fail "no search dialog for $3"
  xdotool windowfocus --sync "$search"
  xdotool type --delay 50 "$3"
  xdotool key Return
  wait_for_close Suchen || fail "the search for $3 did not close"
  xdotool windowfocus --sync "$1"
  settle
  # From the amount back to the name: one of the second purpose line and the date is disabled.
  xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
  field_text
}

# Types a recipient into the window, which shows an empty entry, and prints it on the parcel form:
# Return in the print dialog, no collection voucher (Escape). Once the voucher question is
# answered, the address is stored.
print_in() {  # A_OR_B WINDOW PID NAME STRASSE STADT
  local box job before copy=$1
  shift
  app_pid=$2
  xdotool windowraise "$1"
  xdotool windowfocus --sync "$1"
  settle
  type_recipient "$3" "" "$4" "$5" "12,50"
  xdotool key alt+p n
  poll window_count_is 1 || fail "the menu did not close ($3)"
  before=$(jobs_now)
  xdotool windowfocus --sync "$1"
  xdotool key alt+p d
  box=$(wait_for_other_window "$1") || fail "no print dialog ($3)"
  settle
  xdotool windowfocus --sync "$box"
  xdotool key Return
  box=$(wait_for_other_window "$1" "$box") || fail "no voucher question ($3)"
  settle
  shot "voucher-question-$copy"
  xdotool windowfocus --sync "$box"
  xdotool key Escape
  job=$(new_job "$before") || fail "no print job of $3 in $spool"
  cp "$job" "$out/job-$copy.pdf"
  pdftotext "$job" - | grep -F "$3" > /dev/null || fail "$3 is not on the printed form"
  poll window_count_is 1 || fail "a box stays open after printing $3"
  shot "printed-$copy"
}
# The address tool of the folder searches the term; the CSV lines of the hits.
tool_finds() {  # FOLDER TERM
  (cd "$1" && ./borvenda-adressen search "$2") > "$out/search.csv" 2> "$out/search.log" ||
    fail "search for $2 in $1: $(cat "$out/search.log")"
  sed 1d "$out/search.csv"
}

# Each window prints on the shared database; the other copy's tool and window find the address.
print_in b "$main_b" "$pid_b" "Änne Strauß" "Weidenallee 3" "20357 Hamburg"
print_in a "$main_a" "$pid_a" "Jörg Kesselflicker" "Lindenstraße 4" "50667 Köln"
got=$(tool_finds "$work/A" "STRAUSS")
[[ "$got" == "3;Änne Strauß;;Weidenallee 3;20357 Hamburg;"* && "$got" != *$'\n'* ]] ||
  fail "tool A did not find the address printed in window B: '$got'"
got=$(tool_finds "$work/B" "kesselflicker")
[[ "$got" == "4;Jörg Kesselflicker;;Lindenstraße 4;50667 Köln;"* && "$got" != *$'\n'* ]] ||
  fail "tool B did not find the address printed in window A: '$got'"
got=$(find_and_read_name "$main_b" "$pid_b" "kesselflicker")
shot b-found-print-a
[ "$got" = "Jörg Kesselflicker" ] || fail "window B did not find the address printed in window A: '$got'"
got=$(find_and_read_name "$main_a" "$pid_a" "strauss")
shot a-found-print-b
[ "$got" = "Änne Strauß" ] || fail "window A did not find the address printed in window B: '$got'"

got=$(find_and_read_name "$main_b" "$pid_b" "QUITTENBAUM")
shot b-found-a
[ "$got" = "Hans Quittenbaum" ] || fail "window B did not find the address of tool A: '$got'"
got=$(find_and_read_name "$main_a" "$pid_a" "zander")
shot a-found-b
[ "$got" = "Eva Zander" ] || fail "window A did not find the address of tool B: '$got'"

# Both windows are ended by the clean-up, by their process ids.
echo PASS

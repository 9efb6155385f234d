#!/usr/bin/env bash
# The address book as a shop owner uses it, on the real borvenda under Xvfb: the search list grown
# to the whole screen of 1920 × 1080, an address edited with umlauts typed, the doubles found and
# merged into the one printed last, an address deleted with the Delete key and restored, and the
# size the list was left at kept for the next search. What is stored is read back with
# borvenda-adressen; screenshots of each step land in the output folder.
# Usage: address_book_e2e.sh PROGRAM_DIR OUTPUT_DIR [STAND_IN_LIBRARY]
set -uo pipefail

program_dir=$1
out=$2
stand_in=${3:-}
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool import xwininfo xmodmap
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }

make_program_folder "$program_dir"
if [ ! -e "$prog/libvimbrel.so" ]; then
  [ -n "$stand_in" ] && [ -e "$stand_in" ] || { echo "SKIP: no libvimbrel.so"; exit 77; }
  cp "$stand_in" "$prog/libvimbrel.so"
fi
# Three entries of one customer (2 printed last), two of another (5 printed last), and others.
{
  echo "Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt"
  echo ";Herrn;Jürgen Kühne;Schloßallee 3;10115 Berlin;Deutschland;Rechnung A;;;01.03.2026;03.05.2026"
  echo ";HERRN;Juergen Kuehne;Schlossallee 3;10115 Berlin;Deutschland;Rechnung B;;;01.03.2026;01.06.2026"
  echo ";Herrn;Jürgen  Kühne;Schloßallee 3;10115 berlin;Deutschland;Rechnung C;;;01.03.2026;"
  echo ";Frau;Eva Lang;Hauptstr. 5;80331 München;Deutschland;Rechnung D;;;01.03.2026;02.02.2026"
  echo ";Frau;Eva Lang;Hauptstraße 5;80331 München;Deutschland;Rechnung E;;;01.03.2026;12.04.2026"
  for i in $(seq 6 400); do echo ";Firma;Kunde $i;Ring $i;50667 Köln;Deutschland;;;;01.03.2026;0$((i % 9 + 1)).02.2026"; done
} > "$work/book.csv"
(cd "$prog" && ./borvenda-adressen import "$work/book.csv") > "$out/import.log" 2>&1 || fail "import failed"
stored() { (cd "$prog" && ./borvenda-adressen show "$1" 2> /dev/null | tail -n 1); }  # NUMMER

start_display 1920x1080
start_program
bind_umlauts
main=$(wait_for_window "Borvenda") || fail "no main window"
xdotool windowactivate --sync "$main" 2> /dev/null
xdotool mousemove --window "$main" 900 500 click 1

open_list() {
  xdotool key alt+s
  wait_for_window "Suchen" > /dev/null || fail "no search dialog"
  xdotool key Return
  list=$(wait_for_window "Bitte wählen Sie eine Adresse") || fail "no address list"
}
open_list
xdotool windowmove "$list" 0 0 windowsize "$list" 1920 1080
poll sh -c "xwininfo -id $list | grep -q 'Width: 1920'" || fail "the list did not grow"
settle && shot list-1920x1080

# The first row (1) is chosen as the list opens: edited, with umlauts typed. Without a window
# manager the focus is given back to the list by hand after each dialog.
xdotool windowfocus --sync "$list"
xdotool key alt+b
edit=$(wait_for_window "Adresse bearbeiten – 1") || fail "no edit dialog"
xdotool key Tab ctrl+a
xdotool type --delay 30 "Jürgen Kühne-Weiß"
settle && shot edit
xdotool key Return
poll sh -c "! xwininfo -id $edit > /dev/null 2>&1 || ! xwininfo -id $edit | grep -q IsViewable" || fail "edit stayed open"
stored 1 | grep -q "^1;Herrn;Jürgen Kühne-Weiß;" || fail "edit not stored: $(stored 1)"

# Doubles: 2 and 3, 4 and 5 (1 is no longer one of them); kept are those printed last.
xdotool windowfocus --sync "$list"
xdotool key alt+d
wait_for_window "Doppelte Adressen" > /dev/null || fail "no doubles dialog"
settle && shot doubles
xdotool key Return
box=$(wait_for_other_window "$main" "$list") || fail "no message after merging"
settle && shot merged
xdotool windowfocus --sync "$box"
xdotool key Return
for n in 3 4; do [ -z "$(stored $n)" ] || fail "$n still stored"; done
for n in 2 5; do [ -n "$(stored $n)" ] || fail "$n gone"; done

# Deleted with the key, the question answered OK, and restored.
xdotool windowfocus --sync "$list"
xdotool key ctrl+Home Delete
wait_for_other_window "$main" "$list" > /dev/null || fail "no delete question"
settle && shot delete-question
xdotool key shift+Tab Return
xdotool windowfocus --sync "$list"
poll sh -c "[ -z \"\$(cd '$prog' && ./borvenda-adressen show 1 2> /dev/null | tail -n +2)\" ]" || fail "1 not deleted"
xdotool key alt+w
poll sh -c "cd '$prog' && ./borvenda-adressen show 1 2> /dev/null | grep -q 'Kühne-Weiß'" || fail "1 not restored"
settle && shot restored

# The size stays for the next search.
xdotool windowfocus --sync "$list"
xdotool key Escape
poll sh -c "grep -q 'AuswahlFenster=1920,1080' '$prog/daten/data.ini'" || fail "size not kept"
xdotool mousemove --window "$main" 900 500 click 1
open_list
poll sh -c "xwininfo -id $list | grep -q 'Width: 1920'" || fail "the list did not open at its size"
settle && shot list-again
echo "PASS"

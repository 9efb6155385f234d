#!/usr/bin/env bash
# Prints, finds and prints again as a person does, through Qt's print dialog to the CUPS test
# queue: an address typed and printed on the parcel form, found again among two that share a term
# and picked from the selection list, printed again in the same boxes as the program's own PDF
# output of the entry; then the offsets changed on the options sheet (arrows for the vertical one,
# typed for the horizontal one) move every printed word by as many millimetres.
# Needs the test queue (BORVENDA_TEST_PRINTER_QUEUE, BORVENDA_TEST_PRINTER_SPOOL) and
# libvimbrel.so in the program folder; skipped (77) without them.
# Usage: recall_print_e2e.sh PROGRAM_DIR OUTPUT_DIR
set -uo pipefail

program_dir=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xmodmap import compare xwininfo pdftotext lpstat iconv
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }
[ -e "$program_dir/libvimbrel.so" ] || { echo "SKIP: no libvimbrel.so"; exit 77; }
use_test_queue

# Other runs print into the same spool: a token of this run in the second name line tells its
# jobs apart.
token=$(printf "R%05d" $(( ($$ + RANDOM) % 100000 )))
name="Jörg Quittenbaum"
name2="Gärtnerei Öhler $token"
strasse="Lindenstraße 4"
stadt="50667 Köln"
amount="12,50"
write_entry_file "$work/entry.txt" "$name" "$name2" "$strasse" "$stadt" 1250

# A stored address that shares the surname, so the search shows the selection list.
make_program_folder "$program_dir"
printf '%s\n' 'Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt' \
  '0;Hans Quittenbaum;;Am Markt 1;10115 Berlin;Deutschland;Rechnung 9;;;;' > "$work/addresses.csv"
(cd "$prog" && ./borvenda-adressen import "$work/addresses.csv") > "$out/import.log" 2>&1 || fail "import failed"

spool_files() { ls "$spool"/*.pdf 2> /dev/null | sort; }
# The job of this run that appeared after the listing given; waits until its PDF reads whole.
wait_for_job() {  # LISTING_BEFORE
  local f
  for _ in $(seq 150); do
    for f in $(comm -13 "$1" <(spool_files)); do
      pdftotext "$f" - 2> /dev/null | grep -F "$token" > /dev/null && { echo "$f"; return 0; }
    done
    sleep 0.2
  done
  return 1
}
# "Formular &drucken", Return in the print dialog, and no collection voucher (Escape).
print_form() {  # NAME_OF_THE_COPY
  local box job
  spool_files > "$work/spool-before"
  xdotool windowfocus --sync "$main"
  xdotool key alt+p d
  box=$(wait_for_other_window "$main") || fail "no print dialog ($1)"
  settle
  xdotool windowfocus --sync "$box"
  xdotool key Return
  box=$(wait_for_other_window "$main" "$box") || fail "no voucher question ($1)"
  settle
  xdotool windowfocus --sync "$box"
  xdotool key Escape
  job=$(wait_for_job "$work/spool-before") || fail "no print job of $1 in $spool"
  cp "$job" "$out/$1.pdf"
  poll window_count_is 1 || fail "a box stays open after printing $1"
}
same_boxes_as_reference() {  # NAME_OF_THE_COPY
  local misses
  misses=$(missing_words "$out/reference.pdf" "$out/$1.pdf")
  [ -z "$misses" ] || fail "words of $1 not in their place: $misses"
  pdftotext "$out/$1.pdf" - | grep -F "Gärtnerei Öhler $token" > /dev/null || fail "umlauts lost in $1"
}
# "&Adressen" shares its access key with "&Ansicht": reached from "&Hilfe" with the arrow key.
addresses_menu() {  # ITEM_KEY
  xdotool windowfocus --sync "$main"
  xdotool key alt+h Left Left "$1"
}
# After a search the cursor is in the amount, which holds 0; the amount is typed over it.
type_amount() {
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+a
  xdotool type --delay 40 "$amount"
  xdotool key Tab
}

(cd "$prog" && QT_QPA_PLATFORM=offscreen ./borvenda --pdf "$out/reference.pdf" --form 1 --entry "$work/entry.txt") \
  > "$out/reference.log" 2>&1 || fail "no reference output"

start_display 1280x1024
bind_umlauts
start_program
main=$(wait_for_window Borvenda) || fail "no main window"
xdotool windowfocus --sync "$main"
settle

# Typed and printed on the parcel form, which holds the address: the address goes into the
# address file.
type_recipient "$name" "$name2" "$strasse" "$stadt" "$amount"
xdotool key alt+p n
poll window_count_is 1 || fail "the menu did not close"
print_form typed
same_boxes_as_reference typed

# The search for the shared surname lists both addresses in file order: the stored one, then the
# printed one, which is picked with the arrow keys.
addresses_menu s
wait_for_window Suchen > /dev/null || fail "no search dialog"
xdotool type --delay 40 "quittenbaum"
xdotool key Return
list=$(wait_for_window "Bitte wählen Sie eine Adresse") || fail "no selection list"
settle
xdotool windowfocus --sync "$list"
xdotool key Down Down
shot selection-list
xdotool key Return
wait_for_close "Bitte wählen Sie eine Adresse" || fail "the selection list did not close"
poll window_count_is 1 || fail "a window stays open after the selection list"
type_amount
print_form recalled
same_boxes_as_reference recalled

# The options sheet: four steps down in the vertical offset (up the page), 5 typed into the
# horizontal one (its edit takes digits only), OK.
xdotool windowfocus --sync "$main"
xdotool key alt+p e
sheet=$(wait_for_window Programmoptionen) || fail "no options sheet"
xdotool windowfocus --sync "$sheet"
shot options
xdotool key Down Down Down Down Tab ctrl+a 5
shot options-changed
xdotool key Return
wait_for_close Programmoptionen || fail "the options sheet did not close"

# The address again (the token alone finds it, without the list), printed with the new offsets.
poll window_count_is 1 || fail "a window stays open after the options sheet"
addresses_menu s
wait_for_window Suchen > /dev/null || fail "no search dialog"
xdotool type --delay 40 "$token"
xdotool key Return
wait_for_close Suchen || fail "the search dialog did not close"
poll window_count_is 1 || fail "a window stays open after the search"
type_amount
print_form moved

# Every word of the print before the change, in the same order, 5 mm further right and 4 mm higher
# (the recipient lines then end at the sheet's edge: more would be asked about).
paste -d ' ' <(words "$out/recalled.pdf") <(words "$out/moved.pdf") > "$out/moved-words.txt"
[ -s "$out/moved-words.txt" ] || fail "no words in the prints"
awk 'BEGIN { mm = 72 / 25.4; bad = 0 }
     { dx = ($4 - $1) / mm; dy = ($5 - $2) / mm
       if (NF != 6 || $3 != $6 || (dx - 5) ^ 2 > 0.09 || (dy + 4) ^ 2 > 0.09) {
         printf "%s moved %.2f mm right, %.2f mm down\n", $3, dx, dy; bad = 1 } }
     END { printf "%d words compared\n", NR; exit bad }' "$out/moved-words.txt" > "$out/moved.log" ||
  fail "the print did not move by the offsets: $(head -n 5 "$out/moved.log")"
cat "$out/moved.log"

xdotool windowfocus --sync "$main"
xdotool key alt+p
poll window_count_is 2 || fail "Alt+P opened no menu"
xdotool key Up Return
wait_for_exit || fail "Beenden did not end the program"
grep -q 'JUSTIFY_X=5' "$prog/daten/data.ini" || fail "JUSTIFY_X not stored"
grep -q 'JUSTIFY_Y=-4' "$prog/daten/data.ini" || fail "JUSTIFY_Y not stored"
echo PASS

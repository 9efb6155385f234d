#!/usr/bin/env bash
# Starts the real borvenda under Xvfb and drives its dialogs as a person does: an address block and
# a "[travenko_insert]" consignment put on the clipboard with xclip and pasted with "&Einfügen",
# a stored address found with "Adresse &suchen", the sender dialog, the print offsets changed on
# the options sheet, which then move the printed text in the PDF of the headless mode by as many
# millimetres, and the sender dialog opening by itself at a first start. What the edits show is
# read back by copying it to the clipboard.
# Usage: dialogs_e2e.sh PROGRAM_DIR OUTPUT_DIR [STAND_IN_LIBRARY]
# Where the program folder has no libvimbrel.so, the stand-in library is used if one is given.
set -uo pipefail

program_dir=$1
out=$2
stand_in=${3:-}
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xclip import compare xwininfo pdftotext
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }

# A fresh program folder with a sender, so no sender dialog opens by itself, and two addresses.
make_program_folder "$program_dir"
if [ ! -e "$prog/libvimbrel.so" ]; then
  [ -n "$stand_in" ] && [ -e "$stand_in" ] || { echo "SKIP: no libvimbrel.so"; exit 77; }
  cp "$stand_in" "$prog/libvimbrel.so"
fi
cat > "$work/addresses.csv" << 'CSV'
Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt
0;Herrn;Hans Quittenbaum;Am Markt 1;10115 Berlin;Deutschland;Rechnung 9;Kunde 3;12.03.2015;;
0;Frau;Eva Zander;Ring 2;89073 Ulm;Deutschland;;;;;
CSV
(cd "$prog" && ./borvenda-adressen import "$work/addresses.csv") > "$out/import.log" 2>&1 || fail "import failed"
printf 'name=Eva Muster\nbetrag=1000\n' > "$work/entry.txt"

# Where the printer puts the sender's street (left, top in points), with the offsets stored now.
street_position() {  # PDF
  pdftotext -bbox "$1" - | awk -F'"' '/>Hauptstr\.</ {print $2, $4; exit}'
}
(cd "$prog" && LC_ALL=C.UTF-8 ./borvenda --pdf "$work/before.pdf" --entry "$work/entry.txt") > "$out/pdf.log" 2>&1 ||
  fail "no PDF before"
before=$(street_position "$work/before.pdf")
[ -n "$before" ] || fail "no sender street in the PDF"

start_display 1280x1024
start_program

clipboard_holds() { [ "$(xclip -o -selection clipboard 2> /dev/null)" = "$(cat "$1")" ]; }  # FILE
# Puts a file's text on the clipboard; xclip serves it until the program takes it over.
put_on_clipboard() {  # FILE
  xclip -quiet -selection clipboard -i "$1" > /dev/null 2>&1 &
  pids+=($!)
  poll clipboard_holds "$1" || fail "xclip did not take the clipboard"
}
# The text of the edit with the focus, as the user would copy it.
field_text() {
  xdotool key ctrl+a ctrl+c
  xclip -o -selection clipboard 2> /dev/null
}
# "&Adressen" shares its access key with "&Ansicht": reached from "&Hilfe" with the arrow key. The
# menu closes once the command was chosen.
addresses_menu() {  # ITEM_KEY
  xdotool windowfocus --sync "$main"
  xdotool key alt+h Left Left "$1"
}
# Whether the focused edit holds the text. A copy not yet on the clipboard reads as the one
# before, which the next try gets past.
field_is() { [ "$(field_text)" = "$1" ]; }  # EXPECTED
expect_field() {  # WHAT EXPECTED
  poll_tries 20 field_is "$2" || fail "$1: expected '$2', saw '$(field_text)'"
}

main=$(wait_for_window Borvenda) || fail "no main window"

# An address block from another program.
printf 'M\xc3\xbcller & S\xc3\xb6hne\nEva M\xc3\xbcller\nHauptstr. 5\n80331 M\xc3\xbcnchen' > "$work/block.txt"
put_on_clipboard "$work/block.txt"
addresses_menu e
poll window_count_is 1 || fail "the menu did not close"
xdotool windowfocus --sync "$main"
expect_field "pasted name" "Müller & Söhne"
shot paste_block
xdotool key Tab
expect_field "pasted second line" "Eva Müller"

# A consignment: the amount less the fixed 200 cents for Germany.
printf '[travenko_insert]\nOtto Kurz\nRing 3\n1010 Wien\nDeutschland\nRechnung 7\nKunde 9\n1700' > "$work/consignment.txt"
put_on_clipboard "$work/consignment.txt"
addresses_menu e
poll window_count_is 1 || fail "the menu did not close"
xdotool windowfocus --sync "$main"
expect_field "consignment name" "Otto Kurz"
shot paste_consignment
# The letter form does not print the second purpose line: its edit is passed over.
xdotool key Tab Tab Tab Tab Tab Tab
expect_field "consignment amount" "15,00 €"

# The search: an empty term lists both addresses; Escape closes the list.
addresses_menu s
wait_for_window Suchen > /dev/null || fail "no search dialog"
shot search_term
xdotool key Return
wait_for_window "Bitte wählen Sie eine Adresse" > /dev/null || fail "no address list"
shot search_list
xdotool key Escape
wait_for_close "Bitte wählen Sie eine Adresse" || fail "the list did not close"
# A term that one address holds loads it at once, with the amount 0 and the cursor in the amount.
addresses_menu s
wait_for_window Suchen > /dev/null || fail "no search dialog"
xdotool type --delay 50 "QUITTENBAUM"
xdotool key Return
wait_for_close Suchen || fail "the search dialog did not close"
xdotool windowfocus --sync "$main"
expect_field "amount after the search" "0,00 €"
shot search_loaded
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
expect_field "found name" "Hans Quittenbaum"

# The sender dialog opens with the stored sender; Escape changes nothing.
addresses_menu m
wait_for_window Absender > /dev/null || fail "no sender dialog"
shot sender
xdotool key Escape
wait_for_close Absender || fail "the sender dialog did not close"

# The options: three steps up in the vertical offset, two in the horizontal one, OK.
xdotool windowfocus --sync "$main"
xdotool key alt+p e
wait_for_window Programmoptionen > /dev/null || fail "no options sheet"
shot options
xdotool key Up Up Up Tab Up Up
expect_field "horizontal offset" "2 mm"
shot options_changed
xdotool key Return
wait_for_close Programmoptionen || fail "the options sheet did not close"
grep -q 'JUSTIFY_X=2' "$prog/daten/data.ini" || fail "JUSTIFY_X not stored"
grep -q 'JUSTIFY_Y=3' "$prog/daten/data.ini" || fail "JUSTIFY_Y not stored"

# "b" is also the mnemonic of "Nachnahme&brief": up from the first item to "&Beenden".
xdotool windowfocus --sync "$main"
xdotool key alt+p
poll window_count_is 2 || fail "Alt+P opened no menu"
xdotool key Up Return
wait_for_exit || fail "Beenden did not end the program"

# The same consignment on paper now sits 2 mm further right and 3 mm lower.
(cd "$prog" && LC_ALL=C.UTF-8 ./borvenda --pdf "$work/after.pdf" --entry "$work/entry.txt") >> "$out/pdf.log" 2>&1 ||
  fail "no PDF after"
after=$(street_position "$work/after.pdf")
read -r x0 y0 <<< "$before"
read -r x1 y1 <<< "$after"
awk -v x0="$x0" -v y0="$y0" -v x1="$x1" -v y1="$y1" 'BEGIN {
  mm = 72 / 25.4; dx = (x1 - x0) / mm; dy = (y1 - y0) / mm
  printf "moved %.2f mm right, %.2f mm down\n", dx, dy
  exit !(dx > 1.9 && dx < 2.1 && dy > 2.9 && dy < 3.1)
}' || fail "the print did not move by the offsets: $before -> $after"

# First start: no sender stored, so the sender dialog opens by itself, empty but for the country.
rm -f "$prog/daten/data.ini"
start_program
wait_for_window Absender > /dev/null || fail "the sender dialog did not open by itself"
shot first_start
xdotool type --delay 50 "Erika Muster"
xdotool key Return
wait_for_close Absender || fail "the sender dialog did not close with OK"
grep -q 'Name=Erika Muster' "$prog/daten/data.ini" || fail "the sender was not stored"
grep -q 'Land=Deutschland' "$prog/daten/data.ini" || fail "the country was not stored"
main=$(wait_for_window Borvenda) || fail "no main window"
xdotool windowfocus --sync "$main"
xdotool key alt+p
poll window_count_is 2 || fail "Alt+P opened no menu"
xdotool key Up Return
wait_for_exit || fail "Beenden did not end the program"
echo PASS

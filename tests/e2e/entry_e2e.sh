#!/usr/bin/env bash
# What a person types and pastes reaches paper as meant: a refused amount brings a message, keeps
# the typed text for correction and prints nothing; "15.12.26" prints as 15.12.2026; "1.234,56"
# prints as 1234,56 and, with the fee of 2,00, as 1236,56 on the parcel form; a name holding
# "<br>" prints as typed; an address block copied with blank lines, blanks and a final line break
# lands in the right fields. Prints through the CUPS test queue at 1280 × 1024.
# Needs the test queue (BORVENDA_TEST_PRINTER_QUEUE, BORVENDA_TEST_PRINTER_SPOOL) and
# libvimbrel.so in the program folder; skipped (77) without them.
# Usage: entry_e2e.sh PROGRAM_DIR OUTPUT_DIR
set -uo pipefail

program_dir=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xmodmap xclip import xwininfo pdftotext lpstat iconv
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }
[ -e "$program_dir/libvimbrel.so" ] || { echo "SKIP: no libvimbrel.so"; exit 77; }
use_test_queue

edit_text() { copy_text ctrl+a ctrl+c; }  # the text of the focused edit, through the clipboard
# A message box of the program: waits for it, takes a picture, answers with Return.
answer_box() {  # PICTURE_NAME WHAT
  local box
  box=$(wait_for_other_window "$main") || fail "no message for $2"
  shot_settled "$1"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  poll window_count_is 1 || fail "the message for $2 did not close"
  # Without a window manager the closed box leaves the keyboard nowhere: back to the window.
  xdotool windowfocus --sync "$main"
}

start_display 1280x1024
bind_umlauts
make_program_folder "$program_dir"
start_program
main=$(wait_for_window Borvenda) || fail "no main window"
settle
xdotool windowfocus --sync "$main"

# 1. Refused amounts: each brings a message, the text stays selected in the amount edit for
# correction, and nothing goes to the printer.
name="A<br>B Gärtnerei"
LC_ALL=C.UTF-8 xdotool type --delay 40 "$name"
xdotool key Tab
xdotool type --delay 40 "Max Muster"
xdotool key Tab
LC_ALL=C.UTF-8 xdotool type --delay 40 "Hauptstraße 1"
xdotool key Tab
xdotool type --delay 40 "12345 Ort"
# Land, Verwendung, then the date: the letter form does not print Verwendung2.
xdotool key Tab Tab Tab
xdotool type --delay 40 "15.12.26"
xdotool key Tab
before=$(jobs_now)
for amount in "12,555" "1e9" "1.234" "100000000"; do
  xdotool key ctrl+a
  xdotool type --delay 40 "$amount"
  xdotool key Tab
  answer_box "refused-${amount//[.,]/_}" "the amount $amount"
  typed=$(edit_text)
  [ "$typed" = "$amount" ] || fail "after refusing $amount the amount edit holds '$typed'"
done
# Printing with a refused amount asks nothing of the printer.
xdotool key ctrl+p
answer_box refused-on-print "the amount 100000000 on printing"
settle
[ "$(windows | wc -l)" -eq 1 ] || fail "a window opened after the refused amount"
queue_is_idle && [ "$(jobs_now)" -eq "$before" ] || fail "a refused amount was printed"

# 2. The letter form with "1.234,56" and the date "15.12.26".
xdotool key ctrl+a
xdotool type --delay 40 "1.234,56"
xdotool key Tab
shot_settled letter-typed
xdotool windowfocus --sync "$main"
xdotool key ctrl+p
# Which box takes the amount by hand is said before the printer is chosen.
answer_box amount-hint "the amount to write by hand"
box=$(wait_for_other_window "$main") || fail "no print dialog for the letter form"
settle
xdotool windowfocus --sync "$box"
xdotool key Return
job=$(new_job "$before") || fail "no print job of the letter form"
cp "$job" "$out/letter-job.pdf"
text=$(pdftotext "$out/letter-job.pdf" -)
grep -q "1234,56" <<< "$text" || fail "1.234,56 is not printed as 1234,56"
grep -q "15.12.2026" <<< "$text" || fail "15.12.26 is not printed as 15.12.2026"

# 3. An address block copied from a mail: blank lines before, between and after, blanks around,
# a final line break. It goes into the emptied entry; then the parcel form.
printf '\n\n  %s  \r\n\r\nMax Muster\r\n   Hauptstraße 1\r\n12345 Ort \r\n\r\n' "$name" > "$work/clip.txt"
xclip -selection clipboard -i -quiet < "$work/clip.txt" > /dev/null 2>&1 &
pids+=($!)
poll clipboard_holds "$work/clip.txt" || fail "the address block did not reach the clipboard"
xdotool windowfocus --sync "$main"
xdotool key alt+a e
shot_settled pasted
# A click into the amount edit (right of "Nachnahmebetrag", at the foot of the entry); the keys
# after it come in their order.
xdotool mousemove 956 891 click 1
xdotool key ctrl+a
xdotool type --delay 40 "1.234,56"
xdotool key Tab
xdotool key alt+p n
poll window_count_is 1 || fail "the menu did not close"
shot_settled parcel-typed
before=$(jobs_now)
xdotool windowfocus --sync "$main"
xdotool key ctrl+p
box=$(wait_for_other_window "$main") || fail "no print dialog for the parcel form"
settle
xdotool windowfocus --sync "$box"
xdotool key Return
box=$(wait_for_other_window "$main" "$box") || fail "no voucher question"
job=$(new_job "$before") || fail "no print job of the parcel form"
cp "$job" "$out/parcel-job.pdf"
xdotool windowfocus --sync "$box"
xdotool key Escape
grep -q "1236,56" <<< "$(pdftotext "$out/parcel-job.pdf" -)" || fail "amount plus fee is not 1236,56"
# Every word where the program's own output of the same recipient puts it: the name with its
# "<br>" as typed, the street in the street box, the town in the town box.
write_entry_file "$work/entry.txt" "$name" "Max Muster" "Hauptstraße 1" "12345 Ort" 123456
(cd "$prog" && QT_QPA_PLATFORM=offscreen ./borvenda --pdf "$out/parcel-reference.pdf" --form 1 \
   --entry "$work/entry.txt") || fail "no reference output"
grep -q "A<br>B" <<< "$(pdftotext "$out/parcel-reference.pdf" -)" || fail "the reference lost the typed <br>"
misses=$(missing_words "$out/parcel-reference.pdf" "$out/parcel-job.pdf")
[ -z "$misses" ] || fail "words of the parcel form not in their place: $misses"

kill "$app_pid" 2> /dev/null
wait "$app_pid" 2> /dev/null
echo PASS

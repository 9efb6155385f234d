#!/usr/bin/env bash
# Prints as a person does: types a recipient with umlauts and an amount into the form window,
# prints the letter form through Qt's print dialog to the CUPS test queue, and checks that every
# word of the job's PDF lies where the program's own PDF output of the same entry puts it (whose
# boxes the output tests check). Then "Letzter" brings the address back, and printing the parcel
# form brings the voucher question. Screenshots at 1280 × 1024 and 1920 × 1080.
# Needs the test queue (BORVENDA_TEST_PRINTER_QUEUE, BORVENDA_TEST_PRINTER_SPOOL) and
# libvimbrel.so in the program folder; skipped (77) without them.
# Usage: print_e2e.sh PROGRAM_DIR OUTPUT_DIR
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

# The entry, as typed and as a file for the reference output (code page 1252).
name="Jürgen Weiß"
name2="Bäckerei Löwe"
strasse="Hauptstraße 12"
stadt="80331 München"
amount="12,50"
write_entry_file "$work/entry.txt" "$name" "$name2" "$strasse" "$stadt" 1250

run_at() {  # WIDTHxHEIGHT
  local size=$1 main before job misses box
  start_display "$size"
  bind_umlauts
  make_program_folder "$program_dir"
  start_program
  main=$(wait_for_window Borvenda) || fail "no main window at $size"
  xdotool windowfocus --sync "$main"
  shot "$size-start"

  type_recipient "$name" "$name2" "$strasse" "$stadt" "$amount"
  shot "$size-typed"

  # "Formular &drucken": Qt's print dialog with the test queue preselected; Return prints.
  before=$(jobs_now)
  xdotool windowfocus --sync "$main"
  xdotool key alt+p d
  box=$(wait_for_other_window "$main") || fail "no print dialog at $size"
  shot "$size-print-dialog"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  # The letter form's hint on writing the amount by hand.
  box=$(wait_for_other_window "$main" "$box") || fail "no amount hint after printing the letter form"
  shot "$size-amount-hint"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  job=$(new_job "$before") || fail "no print job in $spool"
  cp "$job" "$out/$size-letter-job.pdf"
  (cd "$prog" && QT_QPA_PLATFORM=offscreen ./borvenda --pdf "$out/$size-letter-reference.pdf" --form 0 \
     --entry "$work/entry.txt") || fail "no reference output"
  misses=$(missing_words "$out/$size-letter-reference.pdf" "$out/$size-letter-job.pdf")
  [ -z "$misses" ] || fail "words of the letter form not in their place: $misses"
  grep -q "Müller" <<< "$(pdftotext "$out/$size-letter-job.pdf" -)" || fail "umlauts lost in the job"

  # "Letzter" brings the address back. The boxes left the focus on the root window; the main
  # window gives it back to "Drucken", from where "Suchen" and then "Letzter" follow in tab order.
  poll window_count_is 1 || fail "a box stays open after printing at $size"
  xdotool windowfocus --sync "$main"
  xdotool key Tab Tab space
  shot "$size-letzter"
  # The focus is in the amount now (its text not selected); the recalled address gets an amount.
  xdotool key ctrl+a
  xdotool type --delay 40 "20,00"
  xdotool key Tab

  # The parcel form: after its print the question for the collection voucher.
  before=$(jobs_now)
  xdotool windowfocus --sync "$main"
  xdotool key alt+p n
  poll window_count_is 1 || fail "the menu did not close"
  xdotool windowfocus --sync "$main"
  xdotool key alt+p d
  box=$(wait_for_other_window "$main") || fail "no print dialog for the parcel form"
  settle
  xdotool windowfocus --sync "$box"
  xdotool key Return
  box=$(wait_for_other_window "$main" "$box") || fail "no voucher question"
  shot "$size-voucher-question"
  # The parcel form went to the printer with the recalled address.
  job=$(new_job "$before") || fail "no print job of the parcel form"
  grep -q "Bäckerei" <<< "$(pdftotext "$job" -)" || fail "the recalled address is not on the parcel form"
  xdotool windowfocus --sync "$box"
  xdotool key Escape

  kill "$app_pid" 2> /dev/null
  wait "$app_pid" 2> /dev/null
  stop_display
}

run_at 1280x1024
run_at 1920x1080
echo PASS

#!/usr/bin/env bash
# A day's orders from the shop through the window's "Sammeldruck…": the manual's export (30
# orders, payment methods mixed, Austrian and Swiss customers, the company mostly empty) chosen in
# the file dialog, the profile guessed from its header looked at and confirmed under the name
# "Shop Köln" (typed, umlaut included), and printed to the CUPS test queue, one job per paper. The
# jobs must hold the right kinds and amounts, and the same file printed headless with
# "--profil 'Shop Köln'" (the profile the dialog saved) must give the same pages.
# Needs the test queue and libvimbrel.so in the program folder; skipped (77) without them.
# Usage: sammeldruck_e2e.sh PROGRAM_DIR OUTPUT_DIR
set -uo pipefail

program_dir=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xmodmap import compare xwininfo pdftotext pdfinfo lpstat
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }
[ -e "$program_dir/libvimbrel.so" ] || { echo "SKIP: no libvimbrel.so"; exit 77; }
use_test_queue

window_name() { xdotool getwindowname "$1" 2> /dev/null; }
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
# The text of pages FIRST..LAST of a PDF, as pdftotext reads it, without blanks: the test queue's
# 14 pt margin clips the edge of the first digit box on the form for abroad, and pdftotext then
# groups its letters differently ("EU R" for "E U R") although the same letters are printed.
page_text() {  # PDF FIRST LAST
  pdftotext -f "$2" -l "$3" "$1" - | tr -d ' '
}
# A window of the program other than the main window, the Sammeldruck dialog and the one given
# (which may still be closing), once it appears.
wait_for_box() {  # PREVIOUS_WINDOW
  local w
  for _ in $(seq 100); do
    w=$(windows | grep -v -x -e "$main" -e "$dialog" -e "$1" | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
# Answers the box or dialog that opens next with Return once it has settled; its name must match.
answer_next() {  # PREVIOUS_WINDOW PATTERN SHOT_NAME
  local box
  box=$(wait_for_box "$1") || fail "nothing opened for $3"
  settle
  grep -q -i -E -e "$2" <<< "$(window_name "$box")" || fail "'$(window_name "$box")' came instead of $3"
  shot "$3"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  last_box=$box
}

start_display 1280x1024
bind_umlauts
make_program_folder "$program_dir"
cp "$(dirname "$0")/../../handbuch/shop-export.csv" "$work/export.csv"
start_program
main=$(wait_for_window Borvenda) || fail "no main window"
xdotool windowfocus --sync "$main"
settle

# "Programm" › "Sammeldruck…": the file dialog; the export's path typed into its name field.
xdotool key alt+p s
chooser=$(wait_for_window "Auftragsliste öffnen") || fail "no file dialog"
xdotool windowfocus --sync "$chooser"
xdotool type --delay 20 "$work/export.csv"
xdotool key Return
dialog=$(wait_for_window Sammeldruck) || fail "no Sammeldruck dialog"
shot_settled sammeldruck-vorschlag
eval "$(xdotool getwindowgeometry --shell "$dialog")"
dx=$X dy=$Y

# The guess is looked at and confirmed: a click into "Speichern als", the name typed, saved.
xdotool mousemove $((dx + 569)) $((dy + 49)) click 1
xdotool key ctrl+a
LC_ALL=C.UTF-8 xdotool type --delay 40 "Shop Köln"
xdotool key alt+s
# A new profile file is code page 1252, as the program writes data.ini: the umlaut as typed.
profile_saved() { LC_ALL=C grep -a -q "^\[Shop K$(printf '\xf6')ln\]" "$prog/daten/profile.ini" 2> /dev/null; }
poll profile_saved || fail "the profile was not saved"
shot_settled sammeldruck-gespeichert
for key in 'name={Firma}' 'name2={Rechnung Vorname} {Rechnung Nachname}' 'stadt={PLZ} {Ort}' \
           'betrag={Gesamtsumme}' 'nur.Zahlungsart=Nachnahme;COD' 'formular.inland=1' 'formular.ausland=4'; do
  grep -a -q -F -x "$key" <(tr -d '\r' < "$prog/daten/profile.ini") || fail "profile.ini lacks '$key'"
done

# A row chosen: the paper preview beside the list shows it (the first Austrian order, line 7).
xdotool mousemove $((dx + 200)) $((dy + 482)) click 1
shot_settled sammeldruck-zeile

# "Drucken…": the question, the print dialog (the test queue is the default printer), then one
# request per paper and the closing message.
before=$(jobs_now)
xdotool key alt+d
last_box=$dialog
answer_next "$dialog" "." question
answer_next "$last_box" "^drucken|print" print-dialog
answer_next "$last_box" "." insert-parcels
job_parcels=$(new_job "$before") || fail "no job of the parcels"
answer_next "$last_box" "." insert-vouchers
job_vouchers=$(new_job "$((before + 1))") || fail "no job of the vouchers"
answer_next "$last_box" "." insert-abroad
job_abroad=$(new_job "$((before + 2))") || fail "no job of the forms for abroad"
answer_next "$last_box" "." summary
wait_for_close Sammeldruck || fail "the Sammeldruck dialog stays open after everything was printed"
poll window_count_is 1 || fail "a window stays open after the Sammeldruck"
cp "$job_parcels" "$out/job-parcels.pdf"
cp "$job_vouchers" "$out/job-vouchers.pdf"
cp "$job_abroad" "$out/job-abroad.pdf"

# 19 cash-on-delivery orders: 14 parcels in Germany with their vouchers, 5 forms for abroad.
[ "$(pages "$out/job-parcels.pdf")" = 14 ] || fail "the parcel job has $(pages "$out/job-parcels.pdf") pages"
[ "$(pages "$out/job-vouchers.pdf")" = 14 ] || fail "the voucher job has $(pages "$out/job-vouchers.pdf") pages"
[ "$(pages "$out/job-abroad.pdf")" = 5 ] || fail "the job for abroad has $(pages "$out/job-abroad.pdf") pages"
parcels=$(pdftotext "$out/job-parcels.pdf" -)
abroad=$(pdftotext "$out/job-abroad.pdf" -)
# The parcel form prints the amount plus the fee (2,00), the form for abroad the amount alone.
for want in "Anna Kern" "21,99" "Ostermann Elektro GmbH" "251,00" "Olga Richter"; do
  grep -q -F -- "$want" <<< "$parcels" || fail "'$want' is not on the parcel forms"
done
for want in "Florian Gruber" "54,20" "Gisela Sommer" "120,00" "8001 Zürich" "1070 Wien"; do
  grep -q -F -- "$want" <<< "$abroad" || fail "'$want' is not on the forms for abroad"
done
for unwanted in "Clara Vogt" "Bestellung 10003"; do  # paid by PayPal
  ! grep -q -F -- "$unwanted" <<< "$parcels$abroad" || fail "'$unwanted' was printed"
done
! grep -q -F "Gruber" <<< "$parcels" || fail "an Austrian order is on a parcel form"

# The same file headless with the profile the dialog saved: the same pages, kind by kind.
(cd "$prog" && ./borvenda --pdf "$out/headless.pdf" --batch "$work/export.csv" --profil "Shop Köln") \
  > "$out/headless.log" 2>&1 || fail "the headless run failed: $(cat "$out/headless.log")"
[ "$(pages "$out/headless.pdf")" = 33 ] || fail "the headless PDF has $(pages "$out/headless.pdf") pages"
cmp -s <(page_text "$out/headless.pdf" 1 14) <(page_text "$out/job-parcels.pdf" 1 14) ||
  fail "the parcel pages differ from the headless ones"
cmp -s <(page_text "$out/headless.pdf" 15 28) <(page_text "$out/job-vouchers.pdf" 1 14) ||
  fail "the voucher pages differ from the headless ones"
cmp -s <(page_text "$out/headless.pdf" 29 33) <(page_text "$out/job-abroad.pdf" 1 5) ||
  fail "the pages for abroad differ from the headless ones"

kill "$app_pid" 2> /dev/null
wait "$app_pid" 2> /dev/null
echo PASS

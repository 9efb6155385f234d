#!/usr/bin/env bash
# The journal as a shop sees it: three forms printed through the window (a letter, a parcel with
# its collection voucher, a normal parcel) and an order list with --print --batch, all to the CUPS
# test queue; then every job the queue received must be a row of the journal with its job number,
# in the journal window (its export) and in "borvenda-adressen journal". In the window a row is
# marked paid with the keys and the letter is printed again: the new row points at the first.
# Needs the test queue and libvimbrel.so in the program folder; skipped (77) without them.
# Usage: journal_e2e.sh PROGRAM_DIR OUTPUT_DIR
set -uo pipefail

program_dir=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xmodmap xclip import compare xwininfo lpstat
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }
[ -e "$program_dir/libvimbrel.so" ] || { echo "SKIP: no libvimbrel.so"; exit 77; }
use_test_queue

today=$(date +%d.%m.%Y)
# The edits of the form window at 1280 × 1024 (centre of each).
declare -A edit_y=([name]=418 [name2]=477 [strasse]=536 [stadt]=596 [verw]=715 [betrag]=891)
edit_x=956

type_into() {  # EDIT TEXT
  xdotool mousemove "$edit_x" "${edit_y[$1]}" click 1
  xdotool key ctrl+a
  LC_ALL=C.UTF-8 xdotool type --delay 40 "$2"
}
form_kind() {  # MNEMONIC of the form in the "Programm" menu
  xdotool windowfocus --sync "$main"
  xdotool key alt+p "$1"
  poll window_count_is 1 || fail "the menu did not close"
}
# Return on every box up to the print dialog and on it; the jobs that came. Sets $jobs_before.
confirm_until_printed() {  # NAME EXPECTED_NEW_JOBS
  local box previous="" want=$(( $(jobs_now) + $2 ))
  for _ in $(seq 6); do
    [ "$(jobs_now)" -ge "$want" ] && window_count_is 1 && return 0
    box=$(wait_for_other_window "$main" "$previous") || break
    settle
    shot "$1-box-$(date +%s%N)"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    poll_tries 100 window_gone "$box" || true
    previous=$box
  done
  poll_tries 300 jobs_reach "$want" || fail "$1: $(jobs_now) jobs in the queue, $want expected"
  poll window_count_is 1 || fail "a box stays open after printing $1"
}
window_gone() { ! windows | grep -q -x "$1"; }
jobs_reach() { [ "$(jobs_now)" -ge "$1" ]; }
# The job numbers the queue received, one a line, in order.
queue_jobs() { ls "$spool" | sed -n -E 's/^job-([0-9]+)\.pdf$/\1/p' | sort -n; }
# The job numbers in a journal CSV (column "Auftrag", the 18th), one a line.
csv_jobs() { tail -n +2 "$1" | cut -d';' -f18 | grep -v '^$' | sort -n; }

start_display 1280x1024
bind_umlauts
make_program_folder "$program_dir"
start_program
main=$(wait_for_window Borvenda) || fail "no main window"
xdotool windowfocus --sync "$main"
settle
shot_settled start

# The status bar knows of no open amount yet.
# 1. A letter.
form_kind h
type_into name "Weinstube Kühne"
type_into stadt "04109 Leipzig"
type_into verw "Rechnung 4711"
type_into betrag "12,50"
xdotool key ctrl+p
confirm_until_printed letter 1
# 2. A parcel with its collection voucher.
form_kind n
type_into name "Blumen Öztürk"
type_into stadt "20095 Hamburg"
type_into verw "Rechnung 4712"
type_into betrag "20,00"
xdotool key ctrl+p
confirm_until_printed parcel 2
# 3. A normal parcel.
form_kind p
type_into name "Schreinerei Kühn"
type_into stadt "50667 Köln"
xdotool key ctrl+p
confirm_until_printed normal 1
shot_settled after-window-prints

# 4. An order list headless: a letter and a parcel, each paper its own job (the voucher too).
printf 'name;stadt;betrag;verwendung;formular\nGärtnerei Weiß;80331 München;7,00;Auftrag 9;0\nHof Groß;01067 Dresden;9,90;Auftrag 10;1\n' \
  > "$work/auftraege.csv"
before=$(jobs_now)
(cd "$prog" && ./borvenda --print --batch "$work/auftraege.csv") > "$out/batch.log" 2>&1 || fail "the batch print failed: $(cat "$out/batch.log")"
poll_tries 300 jobs_reach $((before + 3)) || fail "the batch gave $(( $(jobs_now) - before )) jobs, 3 expected"
poll_tries 100 queue_is_idle || true

# The journal window: today's rows; each form is a row, the voucher and batch rows too.
xdotool windowfocus --sync "$main"
xdotool key ctrl+j
journal=$(wait_for_window Journal) || fail "no journal window on Ctrl+J"
settle
shot journal-window

# Its export, through the file dialog, with the keys.
xdotool windowfocus --sync "$journal"
xdotool key alt+e
save=$(wait_for_other_window "$main" "$journal") || fail "no file dialog on Alt+E"
settle
shot export-dialog
xdotool windowfocus --sync "$save"
xdotool key ctrl+a
xdotool type --delay 20 "$out/window-export.csv"
xdotool key Return
box=$(wait_for_other_window "$main" "$journal") || fail "no message after the export"
poll_tries 50 test -s "$out/window-export.csv" || fail "the window wrote no export"
settle
shot export-done
xdotool windowfocus --sync "$box"
xdotool key Return
poll_tries 50 window_gone "$box" || fail "the export message stays open"

(cd "$prog" && ./borvenda-adressen journal) > "$out/tool.csv" 2> "$out/tool.err" || fail "borvenda-adressen journal failed"
queue_jobs > "$out/queue-jobs.txt"
csv_jobs "$out/tool.csv" > "$out/tool-jobs.txt"
sed '1s/^\xEF\xBB\xBF//' "$out/window-export.csv" > "$work/window.csv"
csv_jobs "$work/window.csv" > "$out/window-jobs.txt"
[ "$(wc -l < "$out/queue-jobs.txt")" -eq 7 ] || fail "the queue received $(wc -l < "$out/queue-jobs.txt") jobs, 7 expected"
# Each job once: the batch's parcel job carries one form, its voucher job another.
cmp -s "$out/queue-jobs.txt" "$out/tool-jobs.txt" || fail "the tool's journal lists the jobs $(paste -sd, "$out/tool-jobs.txt"), the queue received $(paste -sd, "$out/queue-jobs.txt")"
cmp -s "$out/queue-jobs.txt" "$out/window-jobs.txt" || fail "the window's export lists the jobs $(paste -sd, "$out/window-jobs.txt"), the queue received $(paste -sd, "$out/queue-jobs.txt")"
[ "$(tail -n +2 "$out/tool.csv" | wc -l)" -eq 7 ] || fail "the journal holds $(tail -n +2 "$out/tool.csv" | wc -l) rows, 7 expected"
cmp -s <(tail -n +2 "$work/window.csv") <(tail -n +2 "$out/tool.csv") || fail "the window's export differs from the tool's"
head -n 1 "$work/window.csv" | grep -q '^Lfd;Zeit;Arbeitsplatz;Formular;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Datum;Betrag;Gebuehr;Summe;Nummer;Ausgabe;Auftrag;Stand' ||
  fail "the export's header is not the bookkeeping's"
grep -q '^1;.*;Weinstube Kühne;.*;12,50;0,00;12,50;.*;offen;' "$out/tool.csv" || fail "the letter's row is not as printed"
grep -q ';Hof Groß;.*/auftraege.csv;3;' "$out/tool.csv" || fail "the batch's parcel row does not name its list and line"
grep -q 'davon offen 49,40 EUR' "$out/tool.err" || fail "open sum: $(cat "$out/tool.err")"

# The letter (the first row) marked paid with the keys: Ctrl+Home, Alt+B.
xdotool windowfocus --sync "$journal"
xdotool mousemove --window "$journal" 600 200 click 1
xdotool key ctrl+Home alt+b
poll_tries 50 bash -c "cd '$prog' && ./borvenda-adressen journal 2> /dev/null | grep -q '^1;.*;bezahlt;Druck;;;;$today;'" ||
  fail "the letter was not marked paid"
settle
shot journal-marked-paid

# The letter printed again: Alt+N takes its values into the form window, Ctrl+P prints them.
xdotool key alt+n
wait_for_close Journal || fail "the journal window did not close for the reprint"
settle
shot reprint-in-form
xdotool windowfocus --sync "$main"
xdotool key ctrl+p
confirm_until_printed reprint 1
(cd "$prog" && ./borvenda-adressen journal) > "$out/tool-after.csv" 2> "$out/tool-after.err"
last=$(tail -n 1 "$out/tool-after.csv")
grep -q '^8;.*;0;Weinstube Kühne;.*;Rechnung 4711;;'"$today"';12,50;.*;offen;Druck;;;;;1$' <<< "$last" ||
  fail "the reprint's row is not a new letter pointing at row 1: $last"
[ "$(cut -d';' -f18 <<< "$last")" = "$(queue_jobs | tail -n 1)" ] || fail "the reprint's row does not carry its job number"
shot_settled done
echo "journal e2e: $(wc -l < "$out/queue-jobs.txt") jobs found in the journal; reprint row: $last"

#!/usr/bin/env bash
# A print that the spooler refuses is no print: the window is driven as a person does while the
# test queue rejects jobs (cupsreject), is stopped (cupsdisable) and while the scheduler itself is
# gone between the print dialog and the job. Each time the window must say so (the message is
# copied with Ctrl+C and read), no job may exist, no address may be stored, "data.ini" (and its
# "LastNummer") stays as it was, and the entry stays: once the queue takes jobs again, the same
# entry prints and is stored. Needs a queue of its own (run as root) and libvimbrel.so; skipped (77)
# without them.
# Usage: refused_print_e2e.sh PROGRAM_DIR OUTPUT_DIR
set -uo pipefail

program_dir=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xmodmap xclip import xwininfo pdftotext lpstat cupsreject cupsdisable iconv
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }
[ -e "$program_dir/libvimbrel.so" ] || { echo "SKIP: no libvimbrel.so"; exit 77; }
use_test_queue
# The queue is switched off here: never the one other tests print to.
[ -n "$own_queue" ] || { echo "SKIP: no queue of this test's own (needs root)"; exit 77; }

stored_addresses() { (cd "$prog" && ./borvenda-adressen list 2> /dev/null) | grep -c "Quittenbaum"; }
box_text() {  # WINDOW -> the message box's text, as Ctrl+C copies it
  xdotool windowfocus --sync "$1"
  copy_text ctrl+c
}

# A scheduler stopped by this test is started again whatever happens.
scheduler_stopped=""
restart_scheduler() {
  [ -n "$scheduler_stopped" ] || return 0
  /usr/sbin/cupsd
  poll_tries 100 sh -c 'lpstat -r 2> /dev/null | grep -q "is running"'
  scheduler_stopped=""
}
trap 'restart_scheduler; cleanup' EXIT

start_display 1280x1024
bind_umlauts
make_program_folder "$program_dir"
start_program
main=$(wait_for_window Borvenda) || fail "no main window"
xdotool windowfocus --sync "$main"
type_recipient "Jörg Quittenbaum" "Gärtnerei Öhler" "Lindenstraße 4" "50667 Köln" "12,50"
settings_before=$(md5sum < "$prog/daten/data.ini")

# The letter form says which box takes the amount by hand before the printer is chosen.
answer_amount_hint() {  # WHAT
  local hint
  hint=$(wait_for_other_window "$main") || fail "$1: no amount hint before the print dialog"
  xdotool windowfocus --sync "$hint"
  xdotool key Return
  poll window_count_is 1 || fail "$1: the amount hint stays open"
  xdotool windowfocus --sync "$main"
}

# Opens the print dialog (the test queue is the default) and lets the given command break the
# printer before Return; then expects the failure message naming the queue and REASON, and checks
# that nothing happened.
refused_print() {  # NAME BREAK_COMMAND REASON
  local before box text
  before=$(jobs_now)
  xdotool windowfocus --sync "$main"
  xdotool key alt+p d
  answer_amount_hint "$1"
  box=$(wait_for_other_window "$main") || fail "$1: no print dialog"
  settle
  eval "$2" || fail "$1: could not break the printer"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  box=$(wait_for_other_window "$main" "$box") || fail "$1: no message after the refused print"
  shot "$1"
  text=$(box_text "$box")
  echo "$1: $text" >> "$out/messages.txt"
  grep -q "Das Formular wurde nicht gedruckt." <<< "$text" || fail "$1: not the failure message: $text"
  grep -q "$3" <<< "$text" || fail "$1: the reason is not named ($3): $text"
  grep -q "Es wurde nichts gespeichert." <<< "$text" || fail "$1: $text"
  xdotool key Return
  poll window_count_is 1 || fail "$1: the message stays open"
  queue_is_idle && [ "$(jobs_now)" -eq "$before" ] || fail "$1: a job was printed"
  [ "$(stored_addresses)" -eq 0 ] || fail "$1: the address was stored"
  [ "$(md5sum < "$prog/daten/data.ini")" = "$settings_before" ] || fail "$1: data.ini changed"
}

refused_print rejecting "cupsreject -r 'Papier fehlt' $queue" "Der Drucker „$queue“ nimmt keine Aufträge an: er weist neue Aufträge ab (Papier fehlt)"
cupsaccept "$queue"
refused_print disabled "cupsdisable -r Wartung $queue" "Der Drucker „$queue“ nimmt keine Aufträge an: er ist angehalten (Wartung)"
cupsenable "$queue"
# Stopping the machine's scheduler is only done where this test run started it (no service
# manager would start it again behind the test's back).
if [ ! -d /run/systemd/system ] && [ -f /run/cups/cupsd.pid ]; then
  refused_print no-scheduler 'kill "$(cat /run/cups/cupsd.pid)" && scheduler_stopped=1 && poll_tries 100 sh -c "! lpstat -r 2> /dev/null | grep -q \"is running\""' \
    "der Druckdienst (CUPS) ist nicht erreichbar"
  restart_scheduler
  poll_tries 100 lpstat -p "$queue" > /dev/null 2>&1 || fail "the queue did not come back with the scheduler"
else
  echo "the scheduler is run by the service manager: not stopped" >> "$out/messages.txt"
fi

# The entry was kept: the same recipient prints now and is stored once.
before=$(jobs_now)
xdotool windowfocus --sync "$main"
xdotool key alt+p d
answer_amount_hint "the good print"
box=$(wait_for_other_window "$main") || fail "no print dialog for the good print"
settle
xdotool windowfocus --sync "$box"
xdotool key Return
job=$(new_job "$before") || fail "no job once the queue takes jobs again"
grep -q "12,50" <<< "$(pdftotext "$job" -)" || fail "the kept amount is not on the form"
poll_tries 50 test "$(stored_addresses)" -eq 1 || fail "the address was not stored after the good print"
grep -q "^LastNummer=" "$prog/daten/data.ini" || fail "LastNummer not written after the good print"
shot printed

# A parcel prints and is stored; its collection voucher meets a rejecting queue: the window says
# that only the voucher failed and offers it again, and once the queue takes jobs the voucher prints.
poll window_count_is 1 || fail "a box stays open after the good print"
xdotool windowfocus --sync "$main"
xdotool key alt+p n
poll window_count_is 1 || fail "the menu did not close"
# After the boxes the focus is on "Drucken": a click puts it into the first edit, as a person does.
xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 950 418 click 1
type_recipient "Jörg Quittenbaum" "Paketkunde" "Lindenstraße 4" "50667 Köln" "20,00"
before=$(jobs_now)
xdotool windowfocus --sync "$main"
xdotool key alt+p d
box=$(wait_for_other_window "$main") || fail "no print dialog for the parcel"
settle
xdotool windowfocus --sync "$box"
xdotool key Return
box=$(wait_for_other_window "$main" "$box") || fail "no voucher question"
job=$(new_job "$before") || fail "no job of the parcel"
grep -q "Paketkunde" <<< "$(pdftotext "$job" -)" || fail "the parcel form lacks its recipient"
poll_tries 50 test "$(stored_addresses)" -eq 2 || fail "the parcel's address was not stored"
cupsreject -r "Papier fehlt" "$queue"
before=$(jobs_now)
xdotool windowfocus --sync "$box"
xdotool key Return
box=$(wait_for_other_window "$main" "$box") || fail "no print dialog for the voucher"
settle
xdotool windowfocus --sync "$box"
xdotool key Return
box=$(wait_for_other_window "$main" "$box") || fail "no message after the refused voucher"
shot voucher-refused
text=$(box_text "$box")
echo "voucher: $text" >> "$out/messages.txt"
grep -q "Der Inkassobeleg wurde nicht gedruckt." <<< "$text" || fail "not the voucher's failure: $text"
grep -q "Der Paketschein ist gedruckt und die Adresse gespeichert." <<< "$text" || fail "$text"
[ "$(jobs_now)" -eq "$before" ] || fail "a voucher job was printed by a rejecting queue"
cupsaccept "$queue"
# OK tries the voucher again.
xdotool windowfocus --sync "$box"
xdotool key Return
box=$(wait_for_other_window "$main" "$box") || fail "no print dialog for the second try"
settle
xdotool windowfocus --sync "$box"
xdotool key Return
job=$(new_job "$before") || fail "no voucher job on the second try"
poll window_count_is 1 || fail "a box stays open after the voucher"
[ "$(stored_addresses)" -eq 2 ] || fail "the parcel's address was stored again"
shot voucher-printed
echo PASS

# Shared steps of the end-to-end scripts: an Xvfb display of their own, a fresh program folder,
# the program started in it, waiting for windows, screenshots, and cleaning up by process id.
# Expects $out (output folder); sets DISPLAY, $prog, $app_pid.

pids=()
work=$(mktemp -d)
own_queue=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
  if [ -n "$own_queue" ]; then lpadmin -x "$own_queue" 2> /dev/null; rm -rf "$spool"; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  import -window root "$out/failure.png" 2> /dev/null
  exit 1
}

# Sets $queue and $spool (where its jobs land as PDF files) and makes it the default printer. Run
# as root, the script gets a queue of its own from tests/test_printer, so scripts running side by
# side neither see each other's jobs nor meet a queue another test has stopped; otherwise the one
# the test command started. Skips (77) without either.
use_test_queue() {
  queue=${BORVENDA_TEST_PRINTER_QUEUE:-}
  spool=${BORVENDA_TEST_PRINTER_SPOOL:-}
  if [ "$(id -u)" -eq 0 ] && lpstat -r 2> /dev/null | grep -q "is running"; then
    local own="BORVENDA_E2E_$$" own_spool="/tmp/borvenda-e2e-spool-$$"  # CUPS writes there as lp
    if "$(dirname "${BASH_SOURCE[0]}")/../test_printer/start" "$own" "$own_spool" "14 28 14 14" > /dev/null 2>&1; then
      own_queue=$own queue=$own spool=$own_spool
    fi
  fi
  [ -n "$queue" ] && [ -d "$spool" ] || { echo "SKIP: no test printer queue"; exit 77; }
  lpstat -p "$queue" > /dev/null 2>&1 || { echo "SKIP: queue $queue not listed"; exit 77; }
  export LPDEST=$queue PRINTER=$queue
}

# Jobs of the test queue so far, and the newest once there are more than COUNT_BEFORE (the queue's
# backend renames a job's PDF into place once it is written whole).
jobs_now() { ls "$spool"/*.pdf 2> /dev/null | wc -l; }
new_job() {  # COUNT_BEFORE -> path of the newest job PDF; a loaded machine may take its time
  for _ in $(seq 300); do
    if [ "$(jobs_now)" -gt "$1" ]; then ls -t "$spool"/*.pdf | head -n 1; return 0; fi
    sleep 0.2
  done
  return 1
}

require_tools() {
  for tool in "$@"; do
    command -v "$tool" > /dev/null || { echo "SKIP: $tool missing"; exit 77; }
  done
}

start_display() {  # WIDTHxHEIGHT
  local n display_number=""
  for n in $(seq 71 99); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display_number=$n; break; fi
  done
  [ -n "$display_number" ] || { echo "SKIP: no free display"; exit 77; }
  export DISPLAY=":$display_number"
  Xvfb "$DISPLAY" -screen 0 "${1}x24" -noreset -nolisten tcp > "$out/xvfb-$1.log" 2>&1 &
  xvfb_pid=$!
  pids+=($xvfb_pid)
  for _ in $(seq 50); do xwininfo -root > /dev/null 2>&1 && return 0; sleep 0.1; done
  echo "SKIP: Xvfb did not start"
  exit 77
}

stop_display() {
  kill "$xvfb_pid" 2> /dev/null
  wait "$xvfb_pid" 2> /dev/null
}

# A copy of the program folder with a sender (code page 1252) in its settings.
make_program_folder() {  # PROGRAM_DIR
  prog="$work/Borvenda"
  rm -rf "$prog"
  cp -a "$1" "$prog"
  rm -rf "$prog/daten"
  mkdir -p "$prog/daten"
  printf '[GLOBAL]\r\nName=M\xfcller Versand\r\nStrasse=Hauptstr. 1\r\nStadt=12345 Musterstadt\r\n%b' \
    'Inhaber=M\xfcller Versand\r\nBank=Sparkasse K\xf6ln\r\nIban=DE02120300000000202051\r\nBic=BYLADEM1001\r\n' \
    > "$prog/daten/data.ini"
}

start_program() {
  (cd "$prog" && LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb exec ./borvenda "$@") > "$out/borvenda.log" 2>&1 &
  app_pid=$!
  pids+=($app_pid)
}

# Visible top-level windows of the program (menus and boxes are windows of their own).
windows() { xdotool search --onlyvisible --pid "$app_pid" 2> /dev/null | sort; }

wait_for_window() {  # NAME
  local w
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

# A window of the program other than the main window (and the one given second, which may still be
# closing), once it appears.
wait_for_other_window() {  # MAIN_WINDOW [PREVIOUS_WINDOW]
  local w
  for _ in $(seq 100); do
    w=$(windows | grep -v -x -e "$1" -e "${2:-$1}" | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

wait_for_exit() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2> /dev/null || return 0; sleep 0.1; done
  return 1
}

# The umlauts that xdotool must type get keys of their own.
bind_umlauts() {
  xmodmap -e "keycode 93 = udiaeresis Udiaeresis" -e "keycode 97 = odiaeresis Odiaeresis" \
          -e "keycode 103 = adiaeresis Adiaeresis" -e "keycode 120 = ssharp"
}

# Words of a PDF page, one a line: xMin yMin text (points from the top-left corner).
words() {
  pdftotext -bbox "$1" - | sed -n -E 's/.*xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)<\/word>.*/\1 \2 \3/p'
}
# Every word of the reference at the same place (within 1.5 pt) in the job; prints the misses.
missing_words() {  # REFERENCE JOB
  awk 'NR == FNR { x[NR] = $1; y[NR] = $2; t[NR] = $3; n = NR; next }
       { for (i = 1; i <= n; i++) if (!done[i] && t[i] == $3 && (x[i] - $1) ^ 2 < 2.25 && (y[i] - $2) ^ 2 < 2.25) done[i] = 1 }
       END { for (i = 1; i <= n; i++) if (!done[i]) print t[i], x[i], y[i] }' <(words "$1") <(words "$2")
}
# The entry file of a recipient, for the program's own reference output (code page 1252).
write_entry_file() {  # FILE NAME NAME2 STRASSE STADT CENTS
  printf 'name=%s\r\nname2=%s\r\nstrasse=%s\r\nstadt=%s\r\nbetrag=%s\r\n' "$2" "$3" "$4" "$5" "$6" |
    iconv -f UTF-8 -t CP1252 > "$1"
}
# Types a recipient and an amount into the form window as a person does: the focus starts in the
# first edit, the edits follow in tab order, and country, both purposes and the date lie between
# the town and the amount.
type_recipient() {  # NAME NAME2 STRASSE STADT AMOUNT
  LC_ALL=C.UTF-8 xdotool type --delay 40 "$1"
  xdotool key Tab
  LC_ALL=C.UTF-8 xdotool type --delay 40 "$2"
  xdotool key Tab
  LC_ALL=C.UTF-8 xdotool type --delay 40 "$3"
  xdotool key Tab
  LC_ALL=C.UTF-8 xdotool type --delay 40 "$4"
  # Land, the first purpose line, then the second purpose line or the date (each form with an
  # amount prints one of them, the other edit is disabled), then the amount.
  xdotool key Tab Tab Tab Tab
  xdotool type --delay 40 "$5"
  xdotool key Tab
}
# Waits until no visible window carries exactly that name.
wait_for_close() {  # NAME
  for _ in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}

# Polling instead of fixed waits: the scripts wait for a state, never for a time.
# Runs COMMAND until it succeeds, every tenth of a second for at most about TRIES / 10 seconds.
poll_tries() {  # TRIES COMMAND...
  local tries=$1
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
poll() { poll_tries 50 "$@"; }  # COMMAND...
# What the KEYs (Ctrl+C in a box, Ctrl+A Ctrl+C in an edit) copy from the focused window, once it
# has reached the clipboard, which is emptied first so that an earlier text is never taken for it.
copy_text() {  # KEY...
  printf '' | xclip -selection clipboard -i > /dev/null 2>&1
  xdotool key "$@"
  poll clipboard_has_text
  xclip -o -selection clipboard 2> /dev/null
}
clipboard_has_text() { [ -n "$(xclip -o -selection clipboard 2> /dev/null)" ]; }
clipboard_holds() { xclip -o -selection clipboard 2> /dev/null | cmp -s - "$1"; }  # FILE
# Whether the queue holds no job: one handed over stays listed until its PDF is written.
queue_is_idle() { [ -z "$(lpstat -o "$queue" 2> /dev/null)" ]; }
# Whether the program shows exactly N top-level windows (a menu and a box count as windows).
window_count_is() { [ "$(windows | wc -l)" -eq "$1" ]; }  # N
# Whether the screen (or the CROP of it) now differs from, or matches, a screenshot taken before.
screen_differs() {  # PNG [CROP]
  local pixels
  import -window root ${2:+-crop "$2"} "$work/screen-now.png"
  pixels=$(compare -metric AE "$1" "$work/screen-now.png" null: 2>&1)
  [ "${pixels%% *}" != "0" ]
}
screen_matches() { ! screen_differs "$@"; }  # PNG [CROP]
# Until the screen (or the CROP of it) stops changing, two takes alike: what the program was asked
# to show has been painted. A blinking cursor only delays it by a take.
settle() {  # [CROP]
  local last="$work/settle.png"
  import -window root ${1:+-crop "$1"} "$last"
  for _ in $(seq 30); do
    screen_matches "$last" "${1:-}" && return 0
    mv "$work/screen-now.png" "$last"
  done
  return 1
}
# A screenshot as $out/NAME.png, for the record; the state it shows is waited for before.
shot() {  # NAME [CROP]
  import -window root ${2:+-crop "$2"} "$out/$1.png"
}
# The same once the screen has settled: a picture that later ones are compared with.
shot_settled() {  # NAME [CROP]
  settle "${2:-}"
  cp "$work/settle.png" "$out/$1.png"
}

#!/usr/bin/env bash
# Starts the real borvenda in a fresh program folder under Xvfb and drives it with the keyboard:
# the maximised main window, a menu opened with Alt, the status bar's show-or-hide command, the
# about box, and "Beenden". Without libvimbrel.so in the program folder it checks the message of
# the missing library instead. Screenshots go to the output folder.
# Usage: frame_e2e.sh PROGRAM_DIR OUTPUT_DIR
set -uo pipefail

program_dir=$1
out=$2
for tool in Xvfb xdotool import xwininfo; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }

rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  import -window root "$out/failure.png" 2> /dev/null
  exit 1
}

# A display of our own.
display_number=""
for n in $(seq 71 99); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display_number=$n; break; fi
done
[ -n "$display_number" ] || { echo "SKIP: no free display"; exit 77; }
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -noreset -nolisten tcp > "$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xwininfo -root > /dev/null 2>&1 && break; sleep 0.1; done
xwininfo -root > /dev/null 2>&1 || { echo "SKIP: Xvfb did not start"; exit 77; }

# A fresh program folder with a sender in its settings, so no sender dialog opens.
prog="$work/Borvenda"
cp -a "$program_dir" "$prog"
rm -rf "$prog/daten"
mkdir -p "$prog/daten"
printf '[GLOBAL]\r\nName=M\xfcller Versand\r\nStrasse=Hauptstr. 1\r\nStadt=12345 Musterstadt\r\n' > "$prog/daten/data.ini"

export LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM
(cd "$prog" && exec ./borvenda) > "$out/borvenda.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

# Visible top-level windows of the program (menus and boxes are windows of their own).
windows() { xdotool search --onlyvisible --pid "$app_pid" 2> /dev/null | sort; }
wait_for_window() {  # NAME
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
wait_for_exit() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2> /dev/null || return 0; sleep 0.1; done
  return 1
}

if [ ! -e "$prog/libvimbrel.so" ]; then
  # The main window comes first, then the plain message box naming the library; OK ends all.
  wait_for_window Borvenda > /dev/null || fail "no window"
  sleep 1
  import -window root "$out/missing_library.png"
  count=$(windows | wc -l)
  [ "$count" -ge 2 ] || fail "expected the main window and the message box, saw $count windows"
  box=$(windows | while read -r w; do
          [ "$(xdotool getwindowgeometry "$w" | awk '/Geometry/ {print $2}')" != "1280x1024" ] && echo "$w"
        done | head -n 1)
  [ -n "$box" ] || fail "no message box"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_for_exit || fail "the program did not end after OK"
  echo "PASS (missing library branch)"
  exit 0
fi

main=$(wait_for_window Borvenda) || fail "no main window"
sleep 1
geometry=$(xdotool getwindowgeometry "$main" | awk '/Geometry/ {print $2}')
[ "$geometry" = "1280x1024" ] || fail "main window not maximised: $geometry"
import -window root "$out/start.png"
[ "$(windows | wc -l)" -eq 1 ] || fail "unexpected windows at start"

xdotool windowfocus --sync "$main"
# Alt+P opens "&Programm": a menu window appears; Escape twice closes it again.
xdotool key alt+p
sleep 0.5
import -window root "$out/menu_programm.png"
[ "$(windows | wc -l)" -eq 2 ] || fail "Alt+P opened no menu"
xdotool key Escape Escape
sleep 0.3
[ "$(windows | wc -l)" -eq 1 ] || fail "the menu did not close"

# "&Ansicht" > "Status&leiste" hides the status bar: the bottom rows change. "&Adressen" and
# "&Ansicht" share their access key, so "&Ansicht" is reached from "&Hilfe" with the arrow key.
xdotool windowfocus --sync "$main"
import -window root -crop 1280x40+0+984 "$out/bottom_before.png"
xdotool key alt+h Left l
sleep 0.5
import -window root -crop 1280x40+0+984 "$out/bottom_after.png"
diff_pixels=$(compare -metric AE "$out/bottom_before.png" "$out/bottom_after.png" null: 2>&1 || true)
[ "${diff_pixels%% *}" != "0" ] || fail "Statusleiste changed nothing"
# After a menu the focus is on the root window: focus the main window again.
xdotool windowfocus --sync "$main"
xdotool key alt+h Left l
sleep 0.5
import -window root -crop 1280x40+0+984 "$out/bottom_again.png"
[ "$(compare -metric AE "$out/bottom_before.png" "$out/bottom_again.png" null: 2>&1)" = "0" ] ||
  fail "Statusleiste did not bring the status bar back"

# Caps lock shows "UF" at the right end of the status bar, and goes again.
xdotool windowfocus --sync "$main"
import -window root -crop 200x30+1080+994 "$out/indicators_off.png"
xdotool key Caps_Lock
sleep 0.3
import -window root -crop 200x30+1080+994 "$out/indicators_caps.png"
xdotool key Caps_Lock
sleep 0.3
import -window root -crop 200x30+1080+994 "$out/indicators_off_again.png"
[ "$(compare -metric AE "$out/indicators_off.png" "$out/indicators_caps.png" null: 2>&1)" != "0" ] ||
  fail "caps lock shows no indicator"
[ "$(compare -metric AE "$out/indicators_off.png" "$out/indicators_off_again.png" null: 2>&1)" = "0" ] ||
  fail "the caps lock indicator stays"

# "&Hilfe" > "&Info": the about box of the library opens; Escape closes it.
xdotool windowfocus --sync "$main"
xdotool key alt+h i
sleep 1
import -window root "$out/about.png"
[ "$(windows | wc -l)" -ge 2 ] || fail "no about box"
xdotool key Escape
sleep 0.5
[ "$(windows | wc -l)" -eq 1 ] || fail "the about box did not close"

# "&Programm" > "&Beenden" ends the program.
xdotool windowfocus --sync "$main"
xdotool key alt+p b
wait_for_exit || fail "Beenden did not end the program"
echo PASS

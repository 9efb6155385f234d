#!/usr/bin/env bash
# Starts the real borvenda in a fresh program folder under Xvfb and drives it with the keyboard:
# the maximised main window, a menu opened with Alt, the status bar's show-or-hide command, the
# about box, and "Beenden". Without libvimbrel.so in the program folder it checks the message of
# the missing library instead. Screenshots go to the output folder.
# Usage: frame_e2e.sh PROGRAM_DIR OUTPUT_DIR
set -uo pipefail

program_dir=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool import compare xwininfo
[ -x "$program_dir/borvenda" ] || { echo "no borvenda in $program_dir"; exit 1; }

start_display 1280x1024
make_program_folder "$program_dir"
start_program

if [ ! -e "$prog/libvimbrel.so" ]; then
  # The main window comes first, then the plain message box naming the library; OK ends all.
  wait_for_window Borvenda > /dev/null || fail "no window"
  poll eval '[ "$(windows | wc -l)" -ge 2 ]' ||
    fail "expected the main window and the message box, saw $(windows | wc -l) windows"
  shot missing_library
  box=$(windows | while read -r w; do
          [ "$(xdotool getwindowgeometry "$w" | awk '/Geometry/ {print $2}')" != "1280x1024" ] && echo "$w"
        done | head -n 1)
  [ -n "$box" ] || fail "no message box"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_for_exit || fail "the program did not end after OK"
  wait "$app_pid"
  [ $? -ne 0 ] || fail "the program ended with exit code 0 without its library"
  echo "PASS (missing library branch)"
  exit 0
fi

main=$(wait_for_window Borvenda) || fail "no main window"
geometry_of_main() { xdotool getwindowgeometry "$main" | awk '/Geometry/ {print $2}'; }
poll eval '[ "$(geometry_of_main)" = "1280x1024" ]' || fail "main window not maximised: $(geometry_of_main)"
shot start
[ "$(windows | wc -l)" -eq 1 ] || fail "unexpected windows at start"

xdotool windowfocus --sync "$main"
# Alt+P opens "&Programm": a menu window appears; Escape twice closes it again.
xdotool key alt+p
poll window_count_is 2 || fail "Alt+P opened no menu"
shot menu_programm
xdotool key Escape Escape
poll window_count_is 1 || fail "the menu did not close"

# "&Ansicht" > "Status&leiste" hides the status bar: the bottom rows change. "&Adressen" and
# "&Ansicht" share their access key, so "&Ansicht" is reached from "&Hilfe" with the arrow key.
bottom=1280x40+0+984
xdotool windowfocus --sync "$main"
shot_settled bottom_before "$bottom"
xdotool key alt+h Left l
poll screen_differs "$out/bottom_before.png" "$bottom" || fail "Statusleiste changed nothing"
shot bottom_after "$bottom"
# After a menu the focus is on the root window: focus the main window again.
xdotool windowfocus --sync "$main"
xdotool key alt+h Left l
poll screen_matches "$out/bottom_before.png" "$bottom" || fail "Statusleiste did not bring the status bar back"
shot bottom_again "$bottom"

# Caps lock shows "UF" at the right end of the status bar, and goes again.
indicators=200x30+1080+994
xdotool windowfocus --sync "$main"
shot_settled indicators_off "$indicators"
xdotool key Caps_Lock
poll screen_differs "$out/indicators_off.png" "$indicators" || fail "caps lock shows no indicator"
shot indicators_caps "$indicators"
xdotool key Caps_Lock
poll screen_matches "$out/indicators_off.png" "$indicators" || fail "the caps lock indicator stays"
shot indicators_off_again "$indicators"

# "&Hilfe" > "&Info": the about box of the library opens; Escape closes it.
xdotool windowfocus --sync "$main"
xdotool key alt+h i
about=$(wait_for_other_window "$main") || fail "no about box"
shot about
xdotool windowfocus --sync "$about"
xdotool key Escape
poll window_count_is 1 || fail "the about box did not close"

# "&Programm" > "&Beenden" ends the program. "b" is also the mnemonic of "Nachnahme&brief", so a
# person goes up from the first item to the last one instead.
xdotool windowfocus --sync "$main"
xdotool key alt+p
poll window_count_is 2 || fail "Alt+P opened no menu"
xdotool key Up Return
wait_for_exit || fail "Beenden did not end the program"
echo PASS

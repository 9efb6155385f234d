#!/usr/bin/env bash
# The Windows installer under Wine, as a new user meets it: a fresh Wine prefix (a new computer),
# the installer run silently (/S), the start-menu entry started, its window shown on an Xvfb
# display of its own (screenshot window.png), the user's folder %LOCALAPPDATA%\Borvenda made on
# that first start; a --pdf of every form kind from the installed program whose words stand at
# the same positions (pdftotext -bbox) as in the Linux program's PDF; borvenda-adressen.exe
# importing and finding addresses with umlauts; and the uninstaller, which removes the program
# and keeps the user's daten\.
#   installer_e2e.sh INSTALLER LINUX_PROGRAM_DIR OUTPUT_DIR SOURCE_DIR
# Skipped (77) without Wine or Xvfb.
set -uo pipefail
installer=$1
linux_dir=$2
out=$3
source_dir=$4
mkdir -p "$out"
rm -f "$out"/*.pdf "$out"/*.png "$out"/*.log "$out"/*.txt
# shellcheck source=../e2e/lib.sh
source "$source_dir/tests/e2e/lib.sh"

wine=$(command -v wine64 || command -v /usr/lib/wine/wine64 || true)
[ -n "$wine" ] || { echo "SKIP: wine64 missing"; exit 77; }
wineserver="$(dirname "$wine")/wineserver"
require_tools Xvfb xdotool import convert pdftotext xwininfo
[ -f "$installer" ] || fail "no installer at $installer (scripts/build-windows.sh builds it)"
[ -x "$linux_dir/borvenda" ] || fail "no Linux program in $linux_dir to compare with"

export WINEPREFIX="$work/wine" WINEDEBUG=-all
# Wine's server for this prefix goes first, then the folder.
trap '"$wineserver" -k 2> /dev/null; cleanup' EXIT

start_display 1280x1024
"$wine" wineboot -i > "$out/wineboot.log" 2>&1 || fail "Wine does not start (wineboot.log)"

# Install as a new user would, without questions.
"$wine" "Z:${installer//\//\\}" /S > "$out/install.log" 2>&1 \
  || fail "the installer ended with an error: $(cat "$out/install.log")"
installed="$WINEPREFIX/drive_c/Program Files/Borvenda"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Borvenda"
for file in borvenda.exe borvenda-adressen.exe borvenda-start.exe vimbrel.dll libpq.dll Qt6Widgets.dll \
  platforms/qwindows.dll paket800.gif handbuch/index.htm Deinstallieren.exe; do
  [ -f "$installed/$file" ] || fail "not installed: $file"
done
[ ! -e "$installed/daten" ] || fail "the installation has a daten folder of its own"
[ -f "$menu/Borvenda.lnk" ] || fail "no start-menu entry"

# The first start from the start-menu entry makes the user's folder and shows the window.
user_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Borvenda"
[ ! -e "$user_dir" ] || fail "the user's folder is there before the first start"
"$wine" start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Borvenda\Borvenda.lnk' > "$out/start.log" 2>&1
window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name "Borvenda" 2> /dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "no Borvenda window after the start from the start menu"
sleep 3  # the first paint and the sender dialog of a first start
import -window root "$out/window.png"
colours=$(convert "$out/window.png" -format %k info: 2> /dev/null || echo 0)
[ "$colours" -gt 16 ] || fail "the screenshot is nearly one colour ($colours colours)"
[ -d "$user_dir/daten" ] || fail "no daten folder in the user's folder after the first start"
for file in post_iban.gif paket800.gif inkasso800.gif ausland800.gif bg0.jpg handbuch/index.htm; do
  cmp -s "$installed/$file" "$user_dir/$file" || fail "the user's folder lacks a copy of $file"
done
"$wineserver" -k 2> /dev/null
sleep 1

# A sender of the user's with a bank account that passes the check (the sample's IBAN is made up),
# then every form kind as PDF, on Windows and on Linux alike.
sed 's/^Iban=.*/Iban=DE89 3704 0044 0532 0130 00/; s/^Bic=.*/Bic=COBADEFFXXX/' \
  "$source_dir/handbuch/beispiel-data.ini" > "$user_dir/daten/data.ini"
linux_folder="$work/linux"
mkdir -p "$linux_folder/daten"
cp "$user_dir/daten/data.ini" "$linux_folder/daten/data.ini"
cp "$linux_dir"/*.gif "$linux_folder/"
entry="$source_dir/beispiel/sendung.txt"
entry_windows="Z:${entry//\//\\}"
for kind in 0 1 2 3 4; do
  (cd "$user_dir" && "$wine" "C:\\Program Files\\Borvenda\\borvenda.exe" --pdf "form-$kind.pdf" --form "$kind" \
     --entry "$entry_windows") > "$out/pdf-windows-$kind.log" 2>&1 \
    || fail "borvenda.exe --pdf --form $kind: $(cat "$out/pdf-windows-$kind.log")"
  (cd "$linux_folder" && QT_QPA_PLATFORM=offscreen "$linux_dir/borvenda" --pdf "form-$kind.pdf" --form "$kind" \
     --entry "$entry") > "$out/pdf-linux-$kind.log" 2>&1 \
    || fail "Linux borvenda --pdf --form $kind: $(cat "$out/pdf-linux-$kind.log")"
  cp "$user_dir/form-$kind.pdf" "$out/windows-$kind.pdf"
  cp "$linux_folder/form-$kind.pdf" "$out/linux-$kind.pdf"
  pdftotext -bbox "$out/windows-$kind.pdf" - | grep "<word" > "$out/windows-$kind.txt"
  pdftotext -bbox "$out/linux-$kind.pdf" - | grep "<word" > "$out/linux-$kind.txt"
  [ -s "$out/linux-$kind.txt" ] || fail "the Linux PDF of form $kind has no words"
  diff "$out/windows-$kind.txt" "$out/linux-$kind.txt" > "$out/diff-$kind.txt" \
    || fail "form $kind: the words of the Windows PDF stand elsewhere than on Linux ($out/diff-$kind.txt)"
  echo "form $kind: $(wc -l < "$out/windows-$kind.txt") words at the same positions as on Linux"
done
# The sample's names with umlauts arrived whole (code page 1252 through the Windows build).
grep -q ">Weiß<" "$out/windows-1.txt" && grep -q ">Krämer<" "$out/windows-1.txt" \
  || fail "the names Jürgen Weiß and Krämer are not in the Windows PDF of form 1"

# The address tool: an import in UTF-8 with umlauts, then searches by umlaut and spelled out.
printf '%s\n' 'Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt' \
  '0;Jürgen Müller;Bäckerei Größe;Hauptstraße 5;80331 München;Deutschland;;;;;' \
  '0;Eva Zander;;Ring 2;89073 Ulm;Deutschland;;;;;' > "$user_dir/adressen.csv"
adressen() { (cd "$user_dir" && "$wine" "C:\\Program Files\\Borvenda\\borvenda-adressen.exe" "$@"); }
adressen import adressen.csv > "$out/import.log" 2>&1 || fail "borvenda-adressen.exe import: $(cat "$out/import.log")"
[ -f "$user_dir/daten/formadr.dat" ] || fail "no address file after the import"
adressen search "müller" > "$out/search-umlaut.log" 2>&1 || fail "search müller: $(cat "$out/search-umlaut.log")"
grep -q "Jürgen Müller" "$out/search-umlaut.log" || fail "search müller does not find Jürgen Müller: $(cat "$out/search-umlaut.log")"
grep -q "Zander" "$out/search-umlaut.log" && fail "search müller finds Eva Zander too"
adressen search "GROESSE" > "$out/search-spelled.log" 2>&1 || fail "search GROESSE: $(cat "$out/search-spelled.log")"
grep -q "Bäckerei Größe" "$out/search-spelled.log" || fail "search GROESSE does not find Bäckerei Größe: $(cat "$out/search-spelled.log")"
echo "borvenda-adressen.exe: imported 2 addresses, found Jürgen Müller by \"müller\" and by \"GROESSE\""
cp "$user_dir/daten/formadr.dat" "$work/formadr.before"
"$wineserver" -k 2> /dev/null

# The uninstaller copies itself away and removes the program; the user's daten\ stays.
"$wine" "C:\\Program Files\\Borvenda\\Deinstallieren.exe" /S > "$out/uninstall.log" 2>&1 || fail "the uninstaller ended with an error"
for _ in $(seq 300); do
  [ -e "$installed/borvenda.exe" ] || break
  sleep 0.2
done
"$wineserver" -w 2> /dev/null
[ ! -e "$installed" ] || fail "the program folder is still there after the uninstall: $(ls "$installed")"
[ ! -e "$menu" ] || fail "the start-menu entry is still there after the uninstall"
cmp -s "$work/formadr.before" "$user_dir/daten/formadr.dat" || fail "the uninstaller changed or removed daten/formadr.dat"
[ -f "$user_dir/daten/data.ini" ] || fail "the uninstaller removed daten/data.ini"
[ ! -e "$user_dir/paket800.gif" ] || fail "the copies of the pictures are still in the user's folder"
echo "uninstalled: program and start-menu entry gone, daten/ kept"
echo "PASS"

#!/usr/bin/env bash
# Builds the Debian package and tries it as an administrator and a user would: lintian, AppStream,
# install, the launcher in a fresh home folder (headless and in a window under Xvfb), reinstall and
# removal, with the user's "daten/" untouched. Needs root (it installs the package); prints the
# screenshot's path.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "package-test: needs root, skipped"
  exit 0
fi
scripts/setup.sh
need=()
for p in lintian appstream dpkg-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
scripts/build.sh
root=$(pwd)
(cd build && rm -f borvenda_*.deb && cpack -G DEB > cpack.log 2>&1) || { cat build/cpack.log; exit 1; }
deb=$(ls "$root"/build/borvenda_*.deb)
echo "package-test: $deb"

lint_status=0
lint_out=$(lintian --fail-on error "$deb" 2>&1) || lint_status=$?
grep -v "running with root privileges" <<< "$lint_out" || true
[ "$lint_status" -eq 0 ] || { echo "package-test: lintian reports errors"; exit 1; }
appstreamcli validate --no-net build/packaging/versioned/de.borvenda.Borvenda.metainfo.xml

fail() { echo "package-test: $*"; exit 1; }
pids=()
work=$(mktemp -d)
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  dpkg -r borvenda > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install failed"; }
[ -x /usr/bin/borvenda ] && [ -f /usr/lib/borvenda/borvenda ] || fail "program not installed"
desktop-file-validate /usr/share/applications/de.borvenda.Borvenda.desktop 2>/dev/null || true

# Headless, from a folder of the user's: the relative output path lands there.
export HOME="$work/home"
mkdir -p "$HOME" "$work/here"
cp beispiel/sendung.txt "$work/here/"
# A new user has no bank data yet, which the parcel form prints: said, and printed anyway here.
(cd "$work/here" && borvenda --pdf auftrag.pdf --form 1 --entry sendung.txt --bank-ungeprueft) || fail "borvenda --pdf failed"
[ -s "$work/here/auftrag.pdf" ] || fail "no PDF where the user stands"
grep -q "Hauptstraße 12" <<< "$(pdftotext "$work/here/auftrag.pdf" -)" || fail "PDF lacks the recipient"
[ -d "$HOME/Borvenda/daten" ] || fail "no user program folder"
[ -L "$HOME/Borvenda/paket800.gif" ] || fail "no link to the installed pictures"
# The manual, and the link through which "&Handbuch" finds it in the user's program folder.
[ -f /usr/lib/borvenda/handbuch/index.htm ] || fail "manual not installed"
for picture in formular-1.png formular-2.png hauptfenster.png menue-programm.png sammeldruck-frage.png sammeldruck-dialog.png \
    absender.png suchen.png auswahl.png optionen-druck.png optionen-gebuehr.png; do
  [ -s "/usr/lib/borvenda/handbuch/bilder/$picture" ] || fail "manual picture $picture not installed"
done
[ -L "$HOME/Borvenda/handbuch" ] || fail "no link to the installed manual"
[ -f "$HOME/Borvenda/handbuch/index.htm" ] || fail "the manual is not found through the user's program folder"

# The user's data: an address stored through the address tool.
printf 'Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt\n;Firma;Jürgen Weiß;Hauptstraße 1;80331 München;;;;;;\n' > "$work/adressen.csv"
(cd "$work" && borvenda-adressen import adressen.csv) > /dev/null || fail "address import failed"
printf '[GLOBAL]\r\nName=Laden am Markt\r\n' > "$HOME/Borvenda/daten/data.ini"
before=$(cd "$HOME/Borvenda/daten" && sha256sum formadr.dat data.ini)

# The window, started through the launcher under Xvfb.
if command -v Xvfb > /dev/null; then
  display=:97
  Xvfb "$display" -screen 0 1280x1024x24 -noreset > "$work/xvfb.log" 2>&1 &
  pids+=($!)
  sleep 1
  DISPLAY=$display borvenda > "$work/window.log" 2>&1 &
  pids+=($!)
  shown=""
  for _ in $(seq 1 50); do
    if DISPLAY=$display xdotool search --name "Borvenda" > /dev/null 2>&1; then shown=1; break; fi
    sleep 0.2
  done
  [ -n "$shown" ] || { cat "$work/window.log"; fail "no window"; }
  sleep 1
  mkdir -p build/screenshots
  DISPLAY=$display import -window root build/screenshots/package-window.png
  echo "package-test: screenshot build/screenshots/package-window.png"
  kill "${pids[-1]}" 2>/dev/null || true
  wait "${pids[-1]}" 2>/dev/null || true
fi

# Reinstall (an upgrade in place) and removal leave the user's data as it was.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$deb" > /dev/null 2>&1 || fail "reinstall failed"
dpkg -r borvenda > /dev/null || fail "removal failed"
[ ! -e /usr/bin/borvenda ] || fail "launcher left after removal"
after=$(cd "$HOME/Borvenda/daten" && sha256sum formadr.dat data.ini)
[ "$before" = "$after" ] || fail "the user's daten/ changed"
echo "package-test: passed"

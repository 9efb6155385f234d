#!/usr/bin/env bash
# The same steps with the Linux borvenda-adressen and with borvenda-adressen.exe under Wine: the
# address files must be the same bytes, and both find the address by a word with umlauts.
#   same_address_file.sh LINUX_TOOL WINDOWS_TOOL WINE
# Exit 77 (skipped, with the reason) when the Linux tool is not built.
set -uo pipefail
linux=$1 windows=$2 wine=$3
if [ ! -x "$linux" ]; then
  echo "Das Linux-Programm $linux ist nicht gebaut (scripts/build.sh): der Vergleich läuft nicht."
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
header="Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt"
printf '%s\r\n%s\r\n%s\r\n%s\r\n' "$header" \
  '0;Müller GmbH;Frau Jürgens;Hauptstraße 5;12345 Ärzen;;Rechnung 7;;12.03.2015;1.2.2015;' \
  '0;"Bäckerei ""Zum Korn""";;Weg 1;99999 Dorf;Österreich;;;;7.1.2009;3.4.2016' \
  ';Zweite;;;;;;;;2.2.2020;' > "$work/in.csv"
printf '%s\n%s\n%s\n' "$header" '0;Neu Eins;;;;;;;;5.5.2021;' '0;Neu Zwei;;;;;;;;6.6.2022;' > "$work/more.csv"

failed=0
run() { # system, command...
  local system=$1
  shift
  if [ "$system" = linux ]; then
    (cd "$work/$system" && "$linux" "$@")
  else
    (cd "$work/$system" && "$wine" "$windows" "$@")
  fi
}
for system in linux windows; do
  mkdir -p "$work/$system/daten"
  for step in "import ../in.csv" "delete 2" "import ../more.csv" "check"; do
    # shellcheck disable=SC2086
    if ! run "$system" $step > "$work/$system.out" 2>&1; then
      echo "$system: \"borvenda-adressen $step\" schlug fehl:"
      cat "$work/$system.out"
      failed=1
    fi
  done
  for query in "found search jürgens" "list list"; do
    # shellcheck disable=SC2086
    set -- $query
    name=$1
    shift
    if ! run "$system" "$@" > "$work/$system.$name" 2> "$work/$system.err"; then
      echo "$system: \"borvenda-adressen $*\" schlug fehl:"
      cat "$work/$system.err"
      failed=1
    fi
    tr -d '\r' < "$work/$system.$name" > "$work/$system.$name.lf" && mv "$work/$system.$name.lf" "$work/$system.$name"
  done
done
if ! cmp "$work/linux/daten/formadr.dat" "$work/windows/daten/formadr.dat"; then
  echo "Die Adressdateien unterscheiden sich:"
  cmp -l "$work/linux/daten/formadr.dat" "$work/windows/daten/formadr.dat" | head
  failed=1
fi
size=$(stat -c %s "$work/windows/daten/formadr.dat")
[ "$size" -eq $((4 * 344)) ] || { echo "Die Adressdatei hat $size Bytes, nicht 4 Adressen."; failed=1; }
if ! grep -q '^1;Müller GmbH;Frau Jürgens;Hauptstraße 5;12345 Ärzen;' "$work/windows.found"; then
  echo "Windows findet die Adresse mit Umlauten nicht:"
  cat "$work/windows.found"
  failed=1
fi
if ! diff "$work/linux.found" "$work/windows.found" || ! diff "$work/linux.list" "$work/windows.list"; then
  echo "Die Ausgaben unterscheiden sich."
  failed=1
fi
[ "$failed" -eq 0 ] && echo "gleiche Adressdatei ($size Bytes), Adresse mit Umlauten gefunden"
exit "$failed"

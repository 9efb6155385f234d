#!/usr/bin/env bash
# N orders into one PDF, side by side in one run: a shop's own export read through a column profile
# (`--profil`) against the same orders in the program's own keys, each timed with /usr/bin/time -v
# (wall time, CPU time and peak RSS). Also the check alone, as a list with one bad row at its end
# costs it (every row read and composed, nothing written).
#
#   bench/batch_profile.sh [PROGRAM_DIR] [ROWS] [REPEATS]
#
# PROGRAM_DIR holds the built borvenda (default build/Borvenda).
set -euo pipefail
cd "$(dirname "$0")/.."
program_dir=$(realpath "${1:-build/Borvenda}")
rows=${2:-10000}
repeats=${3:-3}
[ -x /usr/bin/time ] || DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends time >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/daten"
printf '[GLOBAL]\r\nName=Versand Muster\r\nStrasse=Lindenweg 7\r\nStadt=10115 Berlin\r\nBank=Musterbank Berlin\r\nInhaber=Erika Beispiel\r\nIban=DE02120300000000202051\r\nBic=BYLADEM1001\r\n' \
  >"$work/daten/data.ini"
cp handbuch/beispiel-profile.ini "$work/daten/profile.ini"

# Every row cash on delivery, three in four German (parcel and voucher), the rest abroad; the
# own-keys list holds the same forms, so both runs write the same pages. Company and name stay
# within the joint limit of the form for abroad's name line.
{
  printf '\xEF\xBB\xBF'
  echo "Bestellnummer;Rechnung Vorname;Rechnung Nachname;Firma;Straße;Hausnummer;PLZ;Ort;Land;Zahlungsart;Gesamtsumme"
  for ((i = 1; i <= rows; i++)); do
    if ((i % 4)); then land=DE; else land=AT; fi
    if ((i % 3)); then firma=""; else firma="Fa. $i"; fi
    echo "$((100000 + i));Vorname$i;Nachname$i;$firma;Hauptstraße;$((i % 200 + 1));$((10000 + i % 89999));Musterstadt;$land;Nachnahme;$((i % 900 + 1)),$((i % 90 + 10))"
  done
} >"$work/export.csv"
{
  echo "formular;name;name2;strasse;stadt;land;verwendung;betrag"
  for ((i = 1; i <= rows; i++)); do
    if ((i % 4)); then land=DE; kind=1; else land=AT; kind=4; fi
    if ((i % 3)); then firma=""; else firma="Fa. $i"; fi
    echo "$kind;$firma;Vorname$i Nachname$i;Hauptstraße $((i % 200 + 1));$((10000 + i % 89999)) Musterstadt;$land;Bestellung $((100000 + i));\"$((i % 900 + 1)),$((i % 90 + 10))\""
  done
} >"$work/orders.csv"
cp "$work/export.csv" "$work/export_bad.csv"
echo "999999;A;B;;C;1;12345;Ort;DE;Nachnahme;x" >>"$work/export_bad.csv"

measure() {  # label, expected exit code, command...
  local label=$1 expect=$2
  shift 2
  local code=0
  /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || code=$?
  if [ "$code" != "$expect" ]; then
    echo "$label: exit $code, not $expect:" >&2
    cat "$work/stderr.txt" >&2
    return 1
  fi
  local wall user sys rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  user=$(sed -n 's/.*User time (seconds): //p' "$work/time.txt")
  sys=$(sed -n 's/.*System time (seconds): //p' "$work/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  printf '%-22s wall %8s  cpu %6.2f s  peak RSS %7.1f MiB\n' "$label" "$wall" "$(echo "$user + $sys" | bc -l)" \
    "$(echo "$rss / 1024" | bc -l)"
}

echo "$rows orders, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
cd "$work"
for ((r = 1; r <= repeats; r++)); do
  measure "own keys" 0 "$program_dir/borvenda" --pdf "$work/own.pdf" --batch "$work/orders.csv"
  measure "--profil Shop" 0 "$program_dir/borvenda" --pdf "$work/profil.pdf" --batch "$work/export.csv" --profil Shop
  measure "check only (profil)" 2 "$program_dir/borvenda" --pdf "$work/bad.pdf" --batch "$work/export_bad.csv" --profil Shop
done
echo "pages: own keys $(pdfinfo "$work/own.pdf" | sed -n 's/^Pages: *//p'), profil $(pdfinfo "$work/profil.pdf" | sed -n 's/^Pages: *//p')"
# The same pages: the text of both documents agrees.
cmp -s <(pdftotext "$work/own.pdf" -) <(pdftotext "$work/profil.pdf" -) || echo "the two PDFs differ in their text" >&2

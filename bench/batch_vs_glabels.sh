#!/usr/bin/env bash
# Order list of N rows into one PDF: borvenda --batch against gLabels' glabels-3-batch on the same
# rows, side by side in one run, each timed with /usr/bin/time -v (wall time and peak RSS).
#
#   bench/batch_vs_glabels.sh [PROGRAM_DIR] [ROWS] [REPEATS] [KIND]
#
# PROGRAM_DIR holds the built borvenda (default build/Borvenda); BORVENDA_BENCH_QUEUE names a CUPS
# queue to time printing the same list as well. KIND is the form kind of every row
# (0: ten boxes a page, like the gLabels template's ten merge fields; 4: thirty boxes). glabels is
# installed with apt-get when missing (needs root); it needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
program_dir=$(realpath "${1:-build/Borvenda}")
rows=${2:-1000}
repeats=${3:-3}
kind=${4:-0}

if ! command -v glabels-3-batch >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends glabels time >/dev/null
fi
[ -x /usr/bin/time ] || DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends time >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/daten"
printf '[GLOBAL]\r\nName=Versand Muster\r\nName2=Erika Beispiel\r\nStrasse=Lindenweg 7\r\nStadt=10115 Berlin\r\nBank=Musterbank Berlin\r\nBlz=10020030\r\nKto=12345678\r\nInhaber=Erika Beispiel\r\nIban=DE02120300000000202051\r\nBic=BYLADEM1001\r\n' \
  >"$work/daten/data.ini"

# The same rows for both programs: comma separated, keys on line 1, amounts with a decimal point.
{
  echo "name,name2,strasse,stadt,land,verwendung,verwendung2,betrag,formular"
  for ((i = 1; i <= rows; i++)); do
    echo "Firma Nummer $i,Kunde $((i * 7 % 1000)),Hauptstraße $((i % 200 + 1)),$((10000 + i)) Musterstadt,Deutschland,Rechnung $((2026000 + i)),Kundennummer $((4000 + i)),$((i % 900 + 1)).$((i % 90 + 10)),$kind"
  done
} >"$work/orders.csv"

# An A4 gLabels document with ten merge fields, bold monospace like our print.
field() {  # x y w h key (millimetres)
  echo "    <Object-text x=\"$1mm\" y=\"$2mm\" w=\"$3mm\" h=\"$4mm\" justify=\"Left\" auto_shrink=\"False\" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\"><Span color=\"0xff\" font_family=\"Liberation Mono\" font_size=\"10\" font_weight=\"Bold\" font_italic=\"False\" line_spacing=\"1\"><Field name=\"$5\"/></Span></Object-text>"
}
{
  echo '<?xml version="1.0"?>'
  echo '<Glabels-document version="4.0">'
  echo '  <Template brand="User defined" part="A4 Formular" size="A4" description="Ganze Seite">'
  echo '    <Label-rectangle id="0" width="595.276pt" height="841.89pt" round="0pt" x_waste="0pt" y_waste="0pt">'
  echo '      <Markup-margin size="0pt"/>'
  echo '      <Layout nx="1" ny="1" x0="0pt" y0="0pt" dx="595.276pt" dy="841.89pt"/>'
  echo '    </Label-rectangle>'
  echo '  </Template>'
  echo '  <Objects id="0" rotate="false">'
  field 41 119 131 5 name
  field 41 128 131 5 name2
  field 41 137 131 5 strasse
  field 41 146 131 5 stadt
  field 41 154 131 5 land
  field 41 163 131 5 verwendung
  field 41 180 131 5 verwendung2
  field 105 249 47 6 formular
  field 166 249 39 6 betrag
  field 105 274 100 6 name
  echo '  </Objects>'
  echo "  <Merge type=\"Text/Comma/Line1Keys\" src=\"$work/orders.csv\"/>"
  echo '</Glabels-document>'
} >"$work/ten_fields.glabels"

measure() {  # label, command...
  local label=$1
  shift
  /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || {
    echo "$label failed:" >&2
    cat "$work/stderr.txt" >&2
    return 1
  }
  local wall user sys rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  user=$(sed -n 's/.*User time (seconds): //p' "$work/time.txt")
  sys=$(sed -n 's/.*System time (seconds): //p' "$work/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  printf '%-16s wall %8s  cpu %6.2f s  peak RSS %7.1f MiB\n' "$label" "$wall" "$(echo "$user + $sys" | bc -l)" \
    "$(echo "$rss / 1024" | bc -l)"
}

# The machine may be shared: wall time follows the load, CPU time (user + system) much less.
echo "$rows rows of form kind $kind, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
for ((r = 1; r <= repeats; r++)); do
  (cd "$work" && measure borvenda "$program_dir/borvenda" --pdf "$work/borvenda.pdf" --batch "$work/orders.csv")
  measure glabels-3-batch glabels-3-batch -o "$work/glabels.pdf" "$work/ten_fields.glabels"
done
# The same list through a CUPS queue, when one is named (BORVENDA_BENCH_QUEUE): the time until
# the job is handed to the spooler.
if [ -n "${BORVENDA_BENCH_QUEUE:-}" ]; then
  for ((r = 1; r <= repeats; r++)); do
    (cd "$work" && measure "borvenda --print" "$program_dir/borvenda" --print --printer "$BORVENDA_BENCH_QUEUE" \
      --batch "$work/orders.csv")
  done
fi
echo "pages: borvenda $(pdfinfo "$work/borvenda.pdf" | sed -n 's/^Pages: *//p'), glabels $(pdfinfo "$work/glabels.pdf" | sed -n 's/^Pages: *//p')"
# Both really merged the rows: the first row's purpose line is on the first page of each.
for pdf in borvenda glabels; do
  pdftotext -f 1 -l 1 "$work/$pdf.pdf" - | grep -q "Rechnung 2026001" || echo "$pdf.pdf lacks the merged text" >&2
done

#!/usr/bin/env bash
# Installs what is missing, builds and starts the program from its program folder.
# Arguments are passed on (for example /import:FILE, --pdf OUT.pdf).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build/Borvenda
# Without a display: the sample consignment as PDF, one file per form kind.
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  out="$(cd ../.. && pwd)/build/beispiel"
  mkdir -p "$out"
  # Before "Meine Adresse" is filled in there is no bank data: said, and the sample printed anyway.
  for kind in 0 1 2 3 4; do
    ./borvenda --pdf "$out/formular-$kind.pdf" --form "$kind" --entry ../../beispiel/sendung.txt --bank-ungeprueft
  done
  echo "Kein Bildschirm: die Beispielsendung ist als PDF gedruckt, ein Formular je Art:"
  ls "$out"/formular-*.pdf
  exit 0
fi
exec ./borvenda "$@"

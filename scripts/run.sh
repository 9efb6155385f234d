#!/usr/bin/env bash
# Installs what is missing, builds and starts the program from its program folder.
# Arguments are passed on (for example /import:FILE, --pdf OUT.pdf).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build/Borvenda
exec ./borvenda "$@"

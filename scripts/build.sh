#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache). Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DBORVENDA_WERROR=ON "$@" > build-configure.log 2>&1 || { cat build-configure.log; exit 1; }
cmake --build build

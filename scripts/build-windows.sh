#!/usr/bin/env bash
# Cross-compiles for 64-bit Windows with MinGW-w64 into build-windows/. Today that is the part
# that ports: text/, settings/ and form/ with their unit tests (BORVENDA_WINDOWS_PARTIAL).
# Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw64-toolchain.cmake" \
  -DBORVENDA_WINDOWS_PARTIAL=ON -DBORVENDA_WERROR=ON "$@" > build-windows-configure.log 2>&1 \
  || { cat build-windows-configure.log; exit 1; }
cmake --build build-windows

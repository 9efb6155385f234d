#!/usr/bin/env bash
# Cross-compiles for 64-bit Windows with MinGW-w64 into build-windows/. Today that is the part
# that ports: text/, settings/, form/ and the markup layout of ui/ with their unit tests (BORVENDA_WINDOWS_PARTIAL), and,
# when Qt for Windows is at hand (scripts/windows-qt.sh --check), a Qt smoke test against it.
# This never builds Qt itself: scripts/windows-qt.sh does. Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
qt_args=()
if scripts/windows-qt.sh --check > /dev/null 2>&1; then
  qt=$(scripts/windows-qt.sh | tail -n 1)
  qt_args=(-DCMAKE_FIND_ROOT_PATH="$qt" -DCMAKE_PREFIX_PATH="$qt"
           -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
else
  echo "Qt für Windows ist nicht da (scripts/windows-qt.sh baut es): nur das Modell wird gebaut." >&2
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw64-toolchain.cmake" \
  -DBORVENDA_WINDOWS_PARTIAL=ON -DBORVENDA_WERROR=ON "${qt_args[@]}" "$@" > build-windows-configure.log 2>&1 \
  || { cat build-windows-configure.log; exit 1; }
grep -E "^-- (Qt|libpq) for Windows" build-windows-configure.log || true
cmake --build build-windows

#!/usr/bin/env bash
# Cross-builds Borvenda for 64-bit Windows with MinGW-w64 into build-windows/: the program folder
# build-windows/Borvenda/ (borvenda.exe, borvenda-adressen.exe, vimbrel.dll, the DLLs they need,
# pictures, manual), the test programs, and the installer build-windows/Borvenda-Setup-<version>.exe.
#
# What it needs, each made once per machine and cached:
#   Qt for Windows      scripts/windows-qt.sh (the prepared archive, or a build of about 80
#                       processor-minutes)
#   libpq for Windows   scripts/windows-libpq.sh (a build of about 6 processor-minutes)
#   the host build      build/ (or $BORVENDA_HOST_BUILD): its tools draw the form pictures and
#                       the manual, which the Windows build takes over unchanged
# Extra arguments go to cmake's configure step of the Windows build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-windows
host_build=${BORVENDA_HOST_BUILD:-build}

qt=$(scripts/windows-qt.sh | tail -n 1)
libpq=$(scripts/windows-libpq.sh | tail -n 1)

# The host build as scripts/build.sh configures it, so that both use one tree; only the drawn
# files are needed from it.
if [ ! -f "$host_build/build.ninja" ]; then
  cmake -S . -B "$host_build" -G Ninja -DBORVENDA_WERROR=ON > "$host_build-configure.log" 2>&1 \
    || { cat "$host_build-configure.log"; exit 1; }
fi
jobs=(${BORVENDA_JOBS:+-j "$BORVENDA_JOBS"})
cmake --build "$host_build" "${jobs[@]}" --target borvenda_pictures borvenda_manual

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw64-toolchain.cmake" \
  -DCMAKE_FIND_ROOT_PATH="$qt" -DCMAKE_PREFIX_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBORVENDA_LIBPQ_WINDOWS="$libpq" -DBORVENDA_HOST_PROGRAM_DIR="$(cd "$host_build" && pwd)/Borvenda" \
  -DBORVENDA_WERROR=ON "$@" > "$build-configure.log" 2>&1 \
  || { cat "$build-configure.log"; exit 1; }
cmake --build "$build" "${jobs[@]}"
cmake --build "$build" --target borvenda_installer

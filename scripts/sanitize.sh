#!/usr/bin/env bash
# The model libraries and their tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBORVENDA_MODEL_ONLY=ON \
  -DBORVENDA_SANITIZE=ON -DBORVENDA_WERROR=ON > build-sanitize-configure.log 2>&1 \
  || { cat build-sanitize-configure.log; exit 1; }
cmake --build build-sanitize
cd build-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure --timeout 600 -j2

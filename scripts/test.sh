#!/usr/bin/env bash
# Builds and runs every test headless: once in a normal build (warnings are
# errors, benchmarks built) and once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Any failure or sanitizer finding exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESS_WERROR=ON
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESS_WERROR=ON \
  -DTESS_SANITIZE=ON -DTESS_BENCHMARKS=OFF
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600
echo "All tests passed."

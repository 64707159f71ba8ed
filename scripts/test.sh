#!/usr/bin/env bash
# Builds and runs every test headless: once in a debug build (warnings are
# errors, benchmarks and generators built) and once under AddressSanitizer
# and UndefinedBehaviorSanitizer. Any failure or sanitizer finding exits
# non-zero. The builds are the presets "test" and "asan" (CMakePresets.json).
set -euo pipefail
cd "$(dirname "$0")/.."

step() { echo "==> $*"; }
jobs=$(nproc)

step "Checking the Debian packages the build and the tests need"
scripts/deps.sh test

for preset in test asan; do
  step "Configuring and building the $preset preset (build/$preset)"
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset" -j "$jobs"
  step "Running the tests of the $preset preset"
  ctest --preset "$preset" -j "$jobs"
done
echo "All tests passed."

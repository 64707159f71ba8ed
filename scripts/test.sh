#!/usr/bin/env bash
# Builds and runs every test headless in one tree that is both strict and
# sanitized: a debug build with warnings as errors, under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the benchmarks and generators compiled so
# that they cannot rot. The tracked sources must be formatted. Any failure,
# warning or sanitizer finding exits non-zero. The build is the preset "test"
# (CMakePresets.json).
set -euo pipefail
cd "$(dirname "$0")/.."

step() { echo "==> $*"; }
jobs=$(nproc)

step "Checking the Debian packages the build and the tests need"
scripts/deps.sh test

step "Checking the formatting of the tracked sources (clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

step "Configuring and building the test preset (build/test)"
cmake --preset test > /dev/null
cmake --build --preset test -j "$jobs"
step "Running the tests"
ctest --preset test -j "$jobs"
echo "All tests passed."

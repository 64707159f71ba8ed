#!/usr/bin/env bash
# Builds the RTF reader's fuzz target with clang and libFuzzer and runs it for
# the given number of seconds (default 600) on a working copy of the seed
# corpus. Inputs reach a kilobyte past the reader's 16 KB limit, so both
# sides of it are tried: seeds lie just below it (long.rtf) and just above
# it (toolong.rtf), and the fuzzer starts at the length of the longest seed.
# Inputs that crash it are written to build/fuzz/ as crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"

scripts/deps.sh
if ! command -v clang++ >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "clang is missing: apt-get install clang" >&2
    exit 1
  fi
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang
fi

echo "==> Building the fuzz target (build/fuzz)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/corpus
cp -n tests/platform/fuzz/rtf/* build/fuzz/corpus/
echo "==> Fuzzing the RTF reader for ${seconds} s"
cd build/fuzz
ASAN_OPTIONS=detect_leaks=0 bin/rtfreader_fuzz -max_total_time="$seconds" -max_len=17408 \
  -timeout=10 -print_final_stats=1 corpus ../../tests/platform/fuzz/rtf

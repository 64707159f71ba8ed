#!/usr/bin/env bash
# Builds the suite and starts its entry program on the simulated driver.
# The simulated cards come from TESSDRV_CARDS (the built-in demo set without it).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESS_BENCHMARKS=OFF
cmake --build build/release

bin=build/release/bin
for program in Settings Calib Larkfield Wrenfield; do
  if [ -x "$bin/$program" ]; then
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: starting $program on a virtual screen (xvfb-run)." >&2
      exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/$program"
    fi
    exec "$bin/$program"
  fi
done
echo "Built the driver library; no program to start yet." >&2

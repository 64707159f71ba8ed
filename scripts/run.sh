#!/usr/bin/env bash
# Builds the programs (the suite's four and Meter) and the simulated driver,
# without the tests, and starts the suite's entry program, Settings. The
# simulated cards come from TESSDRV_CARDS (the built-in demo set without it).
set -euo pipefail
cd "$(dirname "$0")/.."

step() { echo "==> $*"; }

step "Checking the Debian packages the build needs"
scripts/deps.sh
step "Configuring the release build (build/release)"
cmake --preset release > /dev/null
step "Building Settings, Calib, Wrenfield, Larkfield, Meter, Outputs, tesscal, tessout, tessdrv-info, libtessdrv.so.1 and libtessao.so.1"
cmake --build --preset release -j "$(nproc)"

program=build/release/bin/Settings
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  step "No display: starting Settings on a virtual screen (xvfb-run)"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program"
fi
step "Starting Settings"
exec "$program"

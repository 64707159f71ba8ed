#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build and run, and with
# the argument "test" also those its tests need. As root it installs what is
# missing; otherwise it prints the apt-get line.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config python3
  qt6-base-dev qt6-serialport-dev libgl-dev libjpeg62-turbo-dev
  fonts-dejavu-core xvfb xauth
)
if [ "${1:-}" = test ]; then
  # GoogleTest and Benchmark; xdotool to see installed programs' windows;
  # dpkg-dev for the Debian package's library dependencies; clang-format
  # and git for the formatting check of the tracked sources; the X
  # extensions and openbox for the first-frame measurement (bench/firstframe);
  # pytest for the Python package's tests; PyVISA (python3-pyvisa-py) for
  # the end-to-end run of tessout serve; poppler-utils to read the
  # verification certificate back (pdftotext) and render its picture
  # (pdftoppm).
  packages+=(googletest libgtest-dev libbenchmark-dev xdotool dpkg-dev clang-format git
    libxcomposite-dev libxdamage-dev libxtst-dev openbox python3-pytest python3-pyvisa-py
    poppler-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get update && apt-get install -y ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing. Install them as root, then run this command again:" >&2
  echo "  $line" >&2
  exit 1
fi
# One line for the user; the package manager's own output goes to a log that
# is shown only if the installation fails.
log=$(mktemp "${TMPDIR:-/tmp}/tess-deps.XXXXXX.log")
echo "Installing the Debian packages ${missing[*]} (log: $log)"
if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"; } > "$log" 2>&1; then
  cat "$log" >&2
  echo "Installing the packages failed; the package manager's output is above and in $log" >&2
  exit 1
fi
rm -f "$log"

#!/usr/bin/env bash
# scripts/deps.sh on a machine that lacks packages, with stand-ins for the
# package tools: the installation prints one line and keeps the package
# manager's output in a log, shown only when the installation fails.
set -euo pipefail
deps=$1/scripts/deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# Nothing is installed; we are root; apt-get talks a lot and fails on request.
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat > "$work/bin/id" <<'STUB'
#!/bin/sh
echo 0
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
for i in $(seq 150); do echo "Unpacking package-$i ..."; done
[ -z "${APT_FAILS:-}" ] || { echo "E: Unable to locate package $APT_FAILS"; exit 100; }
STUB
chmod +x "$work/bin/"*
export TMPDIR=$work PATH="$work/bin:$PATH"

fail() { echo "FAIL: $*" >&2; exit 1; }

out=$("$deps" 2>&1) || fail "a successful installation exits with $?"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "expected one line, got:
$out"
case $out in "Installing the Debian packages "*"qt6-base-dev"*) ;; *) fail "unexpected line: $out" ;; esac
[ -z "$(find "$work" -maxdepth 1 -name 'tess-deps.*')" ] || fail "the log of a success is left behind"

if out=$(APT_FAILS=qt6-base-dev "$deps" 2>&1); then fail "a failed installation exits with 0"; fi
printf '%s\n' "$out" | grep -q "Unpacking package-150" || fail "the log is not shown on failure"
printf '%s\n' "$out" | grep -q "E: Unable to locate package qt6-base-dev" || fail "the error is not shown"
printf '%s\n' "$out" | tail -n 1 | grep -q "failed" || fail "no closing message: $out"
echo "deps.sh: quiet on success, the whole log on failure"

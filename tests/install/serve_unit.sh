#!/usr/bin/env bash
# tessout serve's system service installed into a temporary prefix: the
# unit template where systemd looks for units, naming the installed tessout,
# accepted by systemd-analyze verify without a word for an instance; and the
# sysusers.d file, which makes the service's user in the boards' group in a
# private root.
#   serve_unit.sh <build dir>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null

unit="$prefix/lib/systemd/system/tessout-serve@.service"
[ -f "$unit" ] || fail "the unit template is missing"
grep -qx "ExecStart=$prefix/bin/tessout serve %I --scpi \${PORT} --listen \${LISTEN}" "$unit" \
  || fail "the unit does not run the installed tessout: $(grep '^ExecStart=' "$unit")"
grep -qx 'EnvironmentFile=/etc/tessdrv/serve-%i.conf' "$unit" || fail "the unit reads no settings"
sysusers="$prefix/lib/sysusers.d/tessout-serve.conf"
[ -f "$sysusers" ] || fail "the sysusers.d file is missing"

if command -v systemd-analyze > /dev/null; then
  # A template is verified through an instance of it.
  ln -s "tessout-serve@.service" "$prefix/lib/systemd/system/tessout-serve@0.service"
  said=$(cd "$prefix/lib/systemd/system" && systemd-analyze verify ./tessout-serve@0.service 2>&1) \
    || fail "systemd-analyze verify refused the unit: $said"
  [ -z "$said" ] || fail "systemd-analyze verify warned: $said"
  echo "systemd-analyze verify: accepted"
else
  echo "systemd-analyze is not installed: the unit was not verified"
fi

if command -v systemd-sysusers > /dev/null; then
  root="$prefix/root"
  mkdir -p "$root/etc"
  systemd-sysusers --root="$root" "$sysusers" > /dev/null 2>&1 || fail "systemd-sysusers failed"
  grep -q '^tessout-serve:' "$root/etc/passwd" || fail "no user tessout-serve"
  grep -Eq '^tessdrv:x:[0-9]+:(.*,)?tessout-serve(,.*)?$' "$root/etc/group" \
    || fail "tessout-serve is not in the group tessdrv: $(grep '^tessdrv:' "$root/etc/group")"
  echo "systemd-sysusers: user tessout-serve in group tessdrv"
fi

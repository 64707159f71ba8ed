#!/usr/bin/env bash
# Installs the suite from a build tree into a temporary prefix, checks the
# layout, and starts each installed program on a virtual X screen with
# LD_LIBRARY_PATH unset until its window shows. Settings must start Calib
# from the installed bin/ beside itself.
#   installed_programs.sh <build dir>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null

for program in Settings Calib Meter Outputs Wrenfield Larkfield tesscal tessout; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
  readelf -d "$prefix/bin/$program" | grep -q 'R.*PATH.*\$ORIGIN/\.\./lib' \
    || fail "$program has no run path to ../lib"
done
[ -x "$prefix/bin/tessdrv-info" ] || fail "bin/tessdrv-info is missing"
readelf -d "$prefix/bin/tessdrv-info" | grep -q 'R.*PATH.*\$ORIGIN/\.\./lib' \
  || fail "tessdrv-info has no run path to ../lib"
[ -f "$prefix/share/tessdrv/70-tessdrv.rules.template" ] || fail "the udev rule template is missing"
[ ! -e "$prefix/share/applications/tessdrv-info.desktop" ] || fail "tessdrv-info has a desktop entry"
# The installed tessdrv-info runs and names the simulation, the default.
info=$(env -u LD_LIBRARY_PATH -u TESSDRV_CARDS -u TESSDRV_BACKEND TESSDRV_CONFIG=/dev/null/none "$prefix/bin/tessdrv-info" 2> /dev/null) \
  || fail "tessdrv-info found no usable card in the simulation's demo set"
grep -q '^Backend in use: simulated$' <<< "$info" || fail "tessdrv-info does not name the backend"
lib=$(find "$prefix" -name libtessdrv.so.1 -print -quit)
[ -n "$lib" ] || fail "libtessdrv.so.1 is missing"
[ -L "$(dirname "$lib")/libtessdrv.so" ] || fail "the libtessdrv.so link is missing"
for entry in tess-settings tess-wrenfield tess-larkfield tess-calib tess-meter tess-outputs; do
  file="$prefix/share/applications/$entry.desktop"
  [ -f "$file" ] || fail "$entry.desktop is missing"
  exec_line=$(grep '^Exec=' "$file")
  [ -x "${exec_line#Exec=}" ] || fail "$entry.desktop runs ${exec_line#Exec=}, which is not installed"
  icon=$(grep '^Icon=' "$file"); icon=${icon#Icon=}
  [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "icon $icon is missing"
done

export TESSDRV_STATE_DIR="$prefix/state"
unset LD_LIBRARY_PATH TESSDRV_CARDS QT_QPA_PLATFORM
export PREFIX="$prefix"

# tesscal, a command without a window, lists the demo cards from there.
version=$("$prefix/bin/tesscal" --version) || fail "tesscal --version failed"
[[ $version == "tesscal "* ]] || fail "tesscal --version printed: $version"
cards=$("$prefix/bin/tesscal" list) || fail "the installed tesscal failed to list the cards"
[[ $cards == *"BASE: E800:EC00:4"* ]] || fail "the installed tesscal listed: $cards"
[ ! -e "$prefix/share/applications/tess-tesscal.desktop" ] || fail "tesscal has a desktop entry"
echo "tesscal: lists the cards"
[ ! -e "$prefix/share/applications/tess-tessout.desktop" ] || fail "tessout has a desktop entry"
# In a sanitizer build: these programs run on the X11 platform, whose
# keyboard library (libxkbcommon-x11) hands strndup a length beyond its
# buffer; the strict string check reports that system library, not us.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi

# Runs inside the virtual screen: starts the program, waits for a visible
# window of its process, then ends it.
cat > "$prefix/show.sh" <<'INNER'
#!/usr/bin/env bash
"$1" & pid=$!
found=0
timeout 30 xdotool search --sync --onlyvisible --pid "$pid" > /dev/null && found=1
if [ "$found" = 1 ] && [ "$(basename "$1")" = Settings ]; then
  # Alt+C is the selector's Calibrate button: Calib must start from bin/.
  xdotool search --onlyvisible --pid "$pid" | head -1 | xargs -r -I{} xdotool windowfocus --sync {} 2> /dev/null || true
  sleep 0.5
  xdotool key alt+c
  started=0
  for _ in $(seq 100); do
    if pgrep -f "^$PREFIX/bin/Calib" > /dev/null; then started=1; break; fi
    sleep 0.1
  done
  pkill -f "^$PREFIX/bin/Calib" || true
  [ "$started" = 1 ] || { echo "Settings did not start the installed Calib" >&2; found=0; }
fi
kill "$pid" 2> /dev/null || true
wait "$pid" 2> /dev/null || true
[ "$found" = 1 ]
INNER
chmod +x "$prefix/show.sh"

for program in Settings Calib Meter Outputs Wrenfield Larkfield; do
  xvfb-run -a -s "-screen 0 1280x1024x24" "$prefix/show.sh" "$prefix/bin/$program" \
    || fail "$program did not show its window"
  echo "$program: window shown"
done
echo "Installed programs run."

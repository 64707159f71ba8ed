#!/usr/bin/env bash
# Times the first complete frame of Wrenfield, Larkfield, Settings and
# Outputs and Wrenfield's hover popup against bare Qt twins (framewatch.cpp
# says how), on a bare Xvfb and under openbox: alternating pairs, medians,
# ratios.
#   bench/firstframe/run.sh [BUILD_DIR [PAIRS]]   (default build/bench, 8)
# PROGRAMS=DIR takes the programs from another build (an older tree, say),
# the twins and framewatch still from BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/bench}/bin
pairs=${2:-8}
programs=${PROGRAMS:-$bin}
pictures=$PWD/setup/pictures
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
display=:$((90 + RANDOM % 100))

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {print a / b}'; }
median() { sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# One timing; a failed run (no window, no settled frame) gives nothing.
frame_once() {
  local v
  v=$($bin/framewatch frame 2500 -- $1 2>/dev/null) || true
  [[ $v =~ ^[0-9] ]] && echo "$v" || echo "framewatch: no frame for $1" >&2
}

# $1 label; $2 program command; $3 twin command (frame); prints one table row.
frame_row() {
  local a=() b=() i
  for ((i = 0; i < pairs; i++)); do
    if ((i % 2 == 0)); then
      a+=($(frame_once "$2"))
      b+=($(frame_once "$3"))
    else
      b+=($(frame_once "$3"))
      a+=($(frame_once "$2"))
    fi
  done
  local ma mb
  ma=$(printf '%s\n' "${a[@]}" | median)
  mb=$(printf '%s\n' "${b[@]}" | median)
  printf '| %s | %s | %s | %.2f |\n' "$1" "$ma" "$mb" "$(ratio "$ma" "$mb")"
}

# Wrenfield's Range highlight against the twin's hot area at the same place:
# the time to the popup's map and to its settled picture, the first hover and
# the later ones (3 per run) kept apart.
hover_row() {
  local -A col=()
  local i who out
  local point="750 330 50 900 3"
  for ((i = 0; i < pairs; i++)); do
    for who in $( ((i % 2 == 0)) && echo "p t" || echo "t p"); do
      if [ "$who" = p ]; then
        out=$($bin/framewatch hover 2500 $point -- $programs/Wrenfield 2>/dev/null || true)
      else
        out=$($bin/framewatch hover 2500 $point -- $bin/firstframe_twin hover \
          "$pictures/wrenfield.jpg" 363 2 94 145 2>/dev/null || true)
      fi
      col[$who.map.first]+=" $(echo "$out" | head -1 | awk '$1 >= 0 {print $1}')"
      col[$who.done.first]+=" $(echo "$out" | head -1 | awk '$2 >= 0 {print $2}')"
      col[$who.map.later]+=" $(echo "$out" | tail -n +2 | awk '$1 >= 0 {print $1}')"
      col[$who.done.later]+=" $(echo "$out" | tail -n +2 | awk '$2 >= 0 {print $2}')"
    done
  done
  local what when p t
  for when in first later; do
    for what in map done; do
      p=$(printf '%s\n' ${col[p.$what.$when]} | median)
      t=$(printf '%s\n' ${col[t.$what.$when]} | median)
      printf '| hover %s, popup %s: Wrenfield Range ÷ tool window | %s | %s | %.2f |\n' \
        "$when" "$([ $what = map ] && echo mapped || echo settled)" "$p" "$t" "$(ratio "$p" "$t")"
    done
  done
}

run_all() {
  echo "| $1 (ms, medians of $pairs) | program | twin | ratio |"
  echo "|---|---|---|---|"
  frame_row "first frame: Wrenfield" $programs/Wrenfield "$bin/firstframe_twin main $pictures/wrenfield.jpg"
  frame_row "first frame: Larkfield" $programs/Larkfield "$bin/firstframe_twin main $pictures/larkfield.jpg"
  frame_row "first frame: Settings" $programs/Settings "$bin/firstframe_twin plain 606 425"
  # Outputs with the 16-channel card, which a calibration holds: its rows
  # then stay as they are first shown (waiting, naming the holder), the
  # picture the frame is timed to; the open's 0.35 s would be timed instead.
  frame_row "first frame: Outputs, card held" "$outputs" "$bin/firstframe_twin rows 16"
  hover_row
}

# Outputs' private card set: the 16-channel card alone, its lock held by
# flock(1) as a calibration holds it.
outputs_dir=$(mktemp -d)
echo "0x6CB0 0xD000 0xD400" > "$outputs_dir/cards.txt"
mkdir "$outputs_dir/state"
outputs="env TESSDRV_CARDS=$outputs_dir/cards.txt TESSDRV_STATE_DIR=$outputs_dir/state $programs/Outputs"
flock --no-fork -x "$outputs_dir/state/6CB0-D000-D400.lock" sleep 100000 &
holder=$!

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb $holder ${wm:-} 2>/dev/null || true; rm -rf "$outputs_dir"' EXIT
trap 'exit 1' INT TERM
export DISPLAY=$display
sleep 1
run_all "bare X server"
openbox > /dev/null 2>&1 &
wm=$!
sleep 1
run_all "openbox"
kill $wm

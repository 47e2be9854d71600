#!/usr/bin/env bash
# Many races in one run: the reduced data set at 800 x 600, the main menu's "random race"
# clicked every second of the fixed-step clock (a click lands on the menu whenever the
# flow is back there), every race driven by the autopilot. After each race's teardown the
# game logs what outlives it; this prints those lines, the growth from the first race to
# the last, and ends the run with SIGTERM once RACES races are over.
#   bench/soak/soak_bench.sh [BUILD_DIR] [RACES]
set -euo pipefail
build=${1:-build}
races=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
"$build/datagen" --out "$work/set" --small > /dev/null
mkdir "$work/run"
cp "$work/set/Vexa.res" "$work/run/"
echo "800 600 32 1 1" > "$work/run/scene3d.ini"
# Each second: "random race", then the selection screens' "back" (over nothing on the main
# menu): a click that lands as a screen opens, before its move, meets the cursor where the
# screen puts it and may open the truck selection instead, which "back" leaves again.
for ((at = 1000; at < 200000 * races; at += 1000)); do
  echo "$at mousemove 400 294"
  echo "$((at + 100)) mousedown left"
  echo "$((at + 133)) mouseup left"
  echo "$((at + 500)) mousemove 114 542"
  echo "$((at + 600)) mousedown left"
  echo "$((at + 633)) mouseup left"
done > "$work/clicks.txt"

"$build/quellor" --dir "$work/run" --autopilot --fixed-step 33 --script "$work/clicks.txt" > "$work/out.txt" 2>&1 &
game=$!
while kill -0 "$game" 2> /dev/null; do
  done_races=$(grep -c "^Track unloaded:" "$work/run/t4klog.txt" 2> /dev/null || true)
  if [ "${done_races:-0}" -ge "$races" ]; then
    kill -TERM "$game"
    break
  fi
  sleep 2
done
wait "$game" || true
grep "^Track unloaded:" "$work/run/t4klog.txt" | nl -w2 -s': ' | sed 's/^/soak: race /'
awk '/^Track unloaded:/ {
       n++; for (i = 1; i <= NF; i++) if ($(i + 1) ~ /^(textures|buffers|objects|overlays|MB)/) v[n, $(i + 1)] = $i
     }
     END {
       if (n < 2) { print "soak: fewer than two races"; exit }
       split("textures buffers objects overlays MB", keys, " ")
       line = "soak: growth from race 1 to race " n ":"
       for (k = 1; k <= 5; k++) line = line " " keys[k] " " (v[n, keys[k]] - v[1, keys[k]])
       print line
     }' "$work/run/t4klog.txt"

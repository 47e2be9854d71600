#!/usr/bin/env bash
# The race frame against the reference frame on the software renderer: one autopilot
# race on the full data set at 800 x 600 with --bench, llvmpipe on six threads. Prints
# the bench lines (race, reference, their ratio, the track load) and the peak resident
# memory. With --breakdown, every pass is finished before the next and timed too.
#   bench/race/race_frame_bench.sh [BUILD_DIR] [--breakdown] [--track N]
set -euo pipefail
build=build
breakdown=0
track=0
while [ $# -gt 0 ]; do
  case "$1" in
    --breakdown) breakdown=1 ;;
    --track) track="$2"; shift ;;
    *) build="$1" ;;
  esac
  shift
done
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-6}
[ "$breakdown" = 1 ] && export QUELLOR_BENCH_BREAKDOWN=1
report=$(mktemp)
trap 'rm -f "$report"' EXIT
/usr/bin/time -v -o "$report" "$build/quellor" --dir "$build/run" --race "$track" --autopilot --fixed-step 33 --bench |
  grep '^bench:'
awk -F': ' '/Maximum resident set size/ { printf "bench: peak_rss_mb %.1f\n", $2 / 1024 }' "$report"

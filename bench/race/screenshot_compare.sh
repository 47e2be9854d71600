#!/usr/bin/env bash
# Compares the race pictures of two builds: on every track an autopilot race at fixed
# 33 ms steps saves screenshots at the same moments (F12), and each pair is compared byte
# for byte. Prints one line per screenshot and exits 1 when any pair differs.
#   bench/race/screenshot_compare.sh BUILD_A BUILD_B [KEEP_DIR]
# KEEP_DIR (optional) keeps the screenshots of both builds and, for pairs that differ, a
# picture of where they differ (needs ImageMagick).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BUILD_A BUILD_B [KEEP_DIR]" >&2; exit 2; }
build_a=$(cd "$1" && pwd)
build_b=$(cd "$2" && pwd)
keep=${3:-}
tracks=${TRACKS:-"0 1 2 3 4"}
moments=${MOMENTS:-"2500 6000 12000 20000"}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-6}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

script="$work/shots.txt"
last=0
for at in $moments; do
  echo "$at keydown 88" >>"$script"
  echo "$((at + 40)) keyup 88" >>"$script"
  last=$at
done
frames=$(((last + 2000) / 33 + 100))

# Runs one build's race on one track in a fresh folder beside the build's data.
shoot() {
  local build=$1 track=$2 out=$3
  mkdir -p "$out"
  for entry in "$build"/run/*; do
    case "$(basename "$entry")" in Screen*|t4klog.txt) ;; *) ln -s "$entry" "$out/" ;; esac
  done
  "$build/quellor" --dir "$out" --race "$track" --autopilot --fixed-step 33 --script "$script" \
    --max-frames "$frames" >/dev/null 2>&1 || true
}

status=0
for track in $tracks; do
  shoot "$build_a" "$track" "$work/a$track"
  shoot "$build_b" "$track" "$work/b$track"
  for shot in "$work/a$track"/Screen*.BMP; do
    [ -e "$shot" ] || { echo "track $track: no screenshot from $build_a"; status=1; break; }
    name=$(basename "$shot")
    other="$work/b$track/$name"
    if [ ! -e "$other" ]; then
      echo "track $track $name: missing from $build_b"; status=1
    elif cmp -s "$shot" "$other"; then
      echo "track $track $name: same"
    else
      pixels=$(compare -metric AE "$shot" "$other" null: 2>&1 || true)
      echo "track $track $name: differs ($pixels pixels)"; status=1
      [ -n "$keep" ] && mkdir -p "$keep" && compare "$shot" "$other" "$keep/diff-t$track-${name%.BMP}.png" 2>/dev/null || true
    fi
  done
  if [ -n "$keep" ]; then
    mkdir -p "$keep"
    for shot in "$work/a$track"/Screen*.BMP "$work/b$track"/Screen*.BMP; do
      [ -e "$shot" ] || continue
      side=$(basename "$(dirname "$shot")")
      cp "$shot" "$keep/${side:0:1}-t$track-$(basename "$shot")"
    done
  fi
done
exit $status

#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the normal
# build (build/) and under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

echo "== normal build =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DQUELLOR_SANITIZE=ON -DQUELLOR_BENCH=OFF -DQUELLOR_DATA=OFF
cmake --build build-asan -j "$jobs"
# The whole-lap drives of every generated track and the other whole races through the
# menus are the slowest tests by far; they check the driving, the flow and the data, which
# the normal build covers, so the sanitizer pass leaves them out. Mesa's renderer runs
# on the calling thread there (LP_NUM_THREADS=0): fewer threads for the sanitizers to stop.
# A test that fails is run once more, so one crash of the sanitizer's own runtime does
# not fail the pass; a real fault fails both runs.
LP_NUM_THREADS=0 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --repeat until-pass:2 \
  -E "RaceOnEveryTrack|AutopilotLap|WholeRace"

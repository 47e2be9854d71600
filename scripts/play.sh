#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it.
# Extra arguments go to the game (for example --race 0 --autopilot).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
# Only what playing needs: the game, the generator and its data (no tests, no benchmarks).
cmake --build build -j "$(nproc)" --target quellor game_data
exec build/quellor --dir build/run "$@"

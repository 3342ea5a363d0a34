#!/usr/bin/env bash
# Builds the demo game's data packs (data/pack0.pak, logos/pack0.pak) beside the game program of a
# build folder, when their sources are newer: make-demo-data.sh [build folder, default build/release].
# The build's "demo_pack" target does the same as part of every whole build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

source scripts/build-env.sh

BUILD=${1:-${BUILD_DIR:-build/release}}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORN_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target demo_pack

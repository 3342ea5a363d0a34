#!/usr/bin/env bash
# Builds the release configuration and starts the game program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORN_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

if [ -x "$BUILD/game" ]; then
  exec "$BUILD/game" "$@"
fi
echo "The engine libraries are built; the game program does not exist yet."

#!/usr/bin/env bash
# Builds the release configuration and starts the game program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# Let ccache reuse objects built in another checkout of the project (CI builds in a fresh clone).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORN_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

if [ -x "$BUILD/game" ]; then
  exec "$BUILD/game" "$@"
fi
echo "The engine libraries are built; the game program does not exist yet."

#!/usr/bin/env bash
# Builds the release configuration, with the demo data beside the game program (rebuilt when its
# sources are newer), and starts the game program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# Let ccache reuse objects built in another checkout of the project (CI builds in a fresh clone).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORN_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

# The game takes its data from its own folder when "data/pack0.pak" lies there, else from the
# registry's "InstallPath" ($XDG_CONFIG_HOME/halvorn/registry.reg).
exec "$BUILD/game/game" "$@"

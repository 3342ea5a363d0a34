#!/usr/bin/env bash
# Builds the release configuration and starts a program of it:
#   run.sh [arguments]                the game program, with the demo data beside it (rebuilt when
#                                     its sources are newer);
#   run.sh screensaver [arguments]    the demo screensaver (the screensaver program with the demo
#                                     scene appended). Without arguments it plays in a window of its
#                                     own on the X display; arguments are the screen saver's modes
#                                     ("/s", "/c", "/p id", "-root", "-window-id id").
set -euo pipefail
cd "$(dirname "$0")/.."

saver=false
if [ "${1:-}" = "screensaver" ]; then
  saver=true
  shift
fi
# The screensaver's window is a plain X window that xev (x11-utils) opens and the saver draws into.
if $saver && [ $# -eq 0 ]; then
  bash scripts/install-deps.sh x11-utils
else
  bash scripts/install-deps.sh
fi

# Let ccache reuse objects built in another checkout of the project (CI builds in a fresh clone).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORN_TESTS=OFF >/dev/null

if ! $saver; then
  cmake --build "$BUILD" -j "$(nproc)"
  # The game takes its data from its own folder when "data/pack0.pak" lies there, else from the
  # registry's "InstallPath" ($XDG_CONFIG_HOME/halvorn/registry.reg).
  exec "$BUILD/game/game" "$@"
fi

cmake --build "$BUILD" -j "$(nproc)" --target demo_screensaver
SAVER="$BUILD/demo/screensaver/screensaver"
[ $# -gt 0 ] && exec "$SAVER" "$@"

if [ -z "${DISPLAY:-}" ]; then
  echo "The screensaver's window needs an X display (DISPLAY is not set); \"$0 screensaver /s\" runs it full screen" >&2
  exit 1
fi
# xev names its window on its first line; it listens only to the window's own changes, so the
# saver's input and drawing are the saver's.
HOST_OUTPUT=$(mktemp)
trap 'rm -f "$HOST_OUTPUT"' EXIT
xev -geometry 1366x768 -name "Halvorn screensaver" -event structure >"$HOST_OUTPUT" &
host=$!
window=""
for _ in $(seq 200); do
  window=$(sed -n 's/^Outer window is \(0x[0-9a-fA-F]*\).*/\1/p' "$HOST_OUTPUT")
  [ -n "$window" ] && break
  kill -0 "$host" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$window" ]; then
  kill "$host" 2>/dev/null || true
  echo "No window to play the screensaver in (xev did not start)" >&2
  exit 1
fi
"$SAVER" -window-id "$window" &
player=$!
# Closing the window ends the saver; the saver ending closes the window.
status=0
wait -n "$host" "$player" || status=$?
kill -TERM "$player" "$host" 2>/dev/null || true
wait "$player" 2>/dev/null || true
wait "$host" 2>/dev/null || true
exit "$status"

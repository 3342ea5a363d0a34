#!/usr/bin/env bash
# Builds the release configuration and starts a program of it:
#   run.sh [arguments]                the game program, with the demo data beside it (rebuilt when
#                                     its sources are newer);
#   run.sh screensaver [arguments]    the demo screensaver (the screensaver program with the demo
#                                     scene appended). Without arguments it plays in a plain window
#                                     of its own on the X display (screensaver_host); closing the
#                                     window ends it. Arguments are the screen saver's modes ("/s",
#                                     "/c", "/p id", "-root", "-window-id id").
set -euo pipefail
cd "$(dirname "$0")/.."

saver=false
if [ "${1:-}" = "screensaver" ]; then
  saver=true
  shift
fi
bash scripts/install-deps.sh

source scripts/build-env.sh

BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORN_TESTS=OFF >/dev/null

if ! $saver; then
  cmake --build "$BUILD"
  # The game takes its data from its own folder when "data/pack0.pak" lies there, else from the
  # registry's "InstallPath" ($XDG_CONFIG_HOME/halvorn/registry.reg).
  exec "$BUILD/game/game" "$@"
fi

SAVER="$BUILD/demo/screensaver/screensaver"
if [ $# -gt 0 ]; then
  cmake --build "$BUILD" --target demo_screensaver
  exec "$SAVER" "$@"
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "The screensaver's window needs an X display (DISPLAY is not set); \"$0 screensaver /s\" runs it full screen" >&2
  exit 1
fi
# A plain window of the project's own that the saver draws into, as a screen locker's would be:
# nothing else draws in it, closing it ends the saver, and the saver ending closes it.
cmake --build "$BUILD" --target demo_screensaver screensaver_host
exec "$BUILD/platform/scrnsave/screensaver_host" "$SAVER"

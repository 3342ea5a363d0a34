#!/usr/bin/env bash
# Installs the Debian packages the project builds with, when any is missing; arguments name more
# packages that a command of its own needs (the fuzzing command's compiler).
set -euo pipefail

PACKAGES=(
  build-essential pkg-config
  libjpeg62-turbo-dev libpng-dev zlib1g-dev liblua5.1-0-dev libtolua++5.1-dev libpugixml-dev
  libogg-dev libtheora-dev libvorbis-dev libopenjp2-7-dev libsnappy-dev libsdl2-dev
  libgl-dev libgl1-mesa-dri libegl-mesa0 libgtest-dev libbenchmark-dev cmake ninja-build ccache lld clang-format
  locales
  # alsa-lib, which SDL plays through, only to keep its own messages off standard error.
  libasound2-dev
  # The demo data: fonts rasterised from the DejaVu faces (the Vorbis and Theora encoders come with
  # libvorbis-dev and libtheora-dev).
  libfreetype-dev fonts-dejavu-core
  # The tests that play the game and the screen saver on a virtual X server (XTEST drives them) and read
  # the screen back, and ask it which programs are connected (X-Resource).
  xvfb libx11-dev libxtst-dev libxres-dev
  # Real window managers on that server, for what a window may be made to do (maximise, full screen)
  # and how each answers.
  openbox metacity
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# A locale with a decimal comma, so the tests can show that numbers never follow the process locale.
ensure_test_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "No de_DE.UTF-8 locale; as root: localedef -i de_DE -f UTF-8 de_DE.UTF-8" >&2
    return 0
  fi
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "Could not generate the de_DE.UTF-8 locale" >&2
}

if [ ${#missing[@]} -eq 0 ]; then
  ensure_test_locale
  exit 0
fi

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root: apt-get update && ${cmd[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
"${cmd[@]}" -qq
ensure_test_locale

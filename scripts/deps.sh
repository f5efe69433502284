#!/usr/bin/env bash
# Installs the Debian packages the build, the saver and the tests need;
# does nothing when they are all there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libbenchmark-dev
  libsdl2-dev libgif-dev libpng-dev libpixman-1-dev
  libfreetype-dev libfontconfig-dev fonts-liberation
  fonts-dejavu-core  # a face besides the pinned one, for the tests that hide it
  clang libclang-rt-dev
  xvfb xdotool x11-utils x11-apps
  libxss-dev libxinerama-dev  # idle time and the displays, for the tests' own X client
  netpbm  # xwdtopnm | pnmtopng, to look at the window tests' screenshots
  dpkg-dev man-db  # the install test: cpack's dependency list, man -l
  xscreensaver  # the hack test runs Zorbel under the real screen-saver daemon
)
if [[ "${1:-}" == "--run-only" ]]; then
  PACKAGES=(build-essential cmake pkg-config libsdl2-dev libgif-dev libpng-dev
            libfreetype-dev libfontconfig-dev fonts-liberation)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null

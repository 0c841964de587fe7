#!/usr/bin/env bash
# Installs everything Cartoloom needs on Debian 12, then configures and builds.
# Usage: scripts/setup.sh [run|test]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libgtest-dev
  default-jre-headless mkgmap mkgmap-splitter osmctools 7zip xdg-utils
  osmium-tool bzip2 xvfb
  # localedef's sources, for the tests under Turkish case rules where tr_TR.UTF-8 is missing
  locales
  # a real window under a window manager, for the tests that only a real window shows
  openbox xdotool x11-utils imagemagick libx11-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build="${CARTOLOOM_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

case "${1:-}" in
  run)
    exec "$build/cartoloom"
    ;;
  test)
    cd "$build"
    exec ctest --output-on-failure -j "$(nproc)" --timeout 600
    ;;
esac

#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing HARBEX need, when missing.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev libqt6opengl6-dev qt6-charts-dev libgl-dev libglu1-mesa-dev libcoin-dev
          libqt6sql6-sqlite libsdl2-dev nlohmann-json3-dev sqlite3 xvfb xauth xdotool imagemagick libgl1-mesa-dri locales
          fonts-dejavu-core fontconfig libfreetype-dev libfontconfig-dev python3 clang-format whitedune-docs)
# Coin opens FreeType and fontconfig at run time by their unversioned names (libfreetype.so,
# libfontconfig.so), which only the -dev packages provide; without them a world's Text is drawn in
# Coin's built-in font, whatever its FontStyle asks for.
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
(( ${#missing[@]} == 0 )) && exit 0
sudo=""
[[ $(id -u) -eq 0 ]] || sudo=sudo
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs every Debian package the game, its tests, benchmarks and fuzzers need.
# A quick no-op when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  zlib1g-dev libminizip-dev libpng-dev libjpeg-dev
  libtheora-dev libogg-dev libvorbis-dev
  libopenal-dev libopenal1
  libcrypto++-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libglu1-mesa-dev
  xvfb xauth
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
)

missing=()
for p in "${packages[@]}"; do
  # dpkg-query fails or reports a state other than installed for missing packages.
  state=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$state" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

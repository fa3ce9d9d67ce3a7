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
  xvfb xauth libxtst-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang lld
  locales procps
)

# A locale that writes numbers with a decimal comma: the tests prove that no file the game reads
# or writes depends on the process locale, and need one to switch to.
test_locale=de_DE.UTF-8
have_test_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'
}

missing=()
for p in "${packages[@]}"; do
  # dpkg-query fails or reports a state other than installed for missing packages.
  state=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$state" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)) && have_test_locale; then
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! have_test_locale; then
  echo "Generating the locale $test_locale"
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 "$test_locale"
fi

#!/usr/bin/env bash
# Bakes the game's bitmap fonts (Assets/Fonts/*.fnt and Assets/Textures/Fonts/*.tga) from Debian's
# DejaVu faces with FreeType, as tools/fontbaker/fonts.txt lists them, and puts the faces' licence
# beside them. FreeType and the faces are needed only here: the game and its tests read the baked
# files.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

missing=()
for p in libfreetype-dev fonts-dejavu-core; do
  state=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$state" == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]} > 0)); then
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=${TE_FONT_BUILD_DIR:-build-fonts}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTE_TESTS=OFF -DTE_FONT_BAKER=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target bakefonts
faces=/usr/share/fonts/truetype/dejavu
"$build/tools/fontbaker/bakefonts" tools/fontbaker/fonts.txt "$faces" Assets
for folder in Assets/Fonts Assets/Textures/Fonts; do
  cp /usr/share/doc/fonts-dejavu-core/copyright "$folder/LICENSE-DejaVu.txt"
done

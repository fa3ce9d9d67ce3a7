#!/usr/bin/env bash
# Rebuilds the built-in textures and floor tiles of Assets/ from their text recipes (tools/texturemaker/textures.recipe),
# and the branding splash branding/splash1.jpg of the program's folder (tools/texturemaker/branding.recipe).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target maketextures
"$build/tools/texturemaker/maketextures" tools/texturemaker/textures.recipe Assets
"$build/tools/texturemaker/maketextures" tools/texturemaker/branding.recipe .

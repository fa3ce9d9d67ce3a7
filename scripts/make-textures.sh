#!/usr/bin/env bash
# Rebuilds the built-in textures and floor tiles of Assets/ from their text recipes (tools/texturemaker/textures.recipe).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target maketextures
"$build/tools/texturemaker/maketextures" tools/texturemaker/textures.recipe Assets

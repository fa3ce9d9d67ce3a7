#!/usr/bin/env bash
# Rebuilds the movies of Assets/ from their text recipes (tools/moviemaker/movies.recipe).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target makemovies
"$build/tools/moviemaker/makemovies" tools/moviemaker/movies.recipe Assets

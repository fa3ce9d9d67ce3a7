#!/usr/bin/env bash
# Rebuilds the bundled models of Assets/Models from their text recipes (tools/modelmaker/models.recipe).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target makemodels
rm -rf Assets/Models
"$build/tools/modelmaker/makemodels" tools/modelmaker/models.recipe Assets

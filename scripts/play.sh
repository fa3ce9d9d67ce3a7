#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the bundled sample content in Assets/.
# Without an X display the game runs under a virtual one (Xvfb). Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${TE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tolvenvoy

# The game's base directory is the working directory: Assets/ and User/ sit beside it.
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/app/tolvenvoy" "$@"
else
  exec "$build/app/tolvenvoy" "$@"
fi

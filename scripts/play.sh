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
  # Ctrl+C reaches Xvfb as well; xvfb-run's clean-up then fails to stop it and ends with 1 whatever
  # the game returned. The game's own exit code goes through a file and is the script's.
  status_file=$(mktemp)
  trap 'rm -f "$status_file"' EXIT
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash -c '"$@"; echo $? >"$0"' "$status_file" "$build/app/tolvenvoy" "$@" || true
  status=$(cat "$status_file")
  exit "${status:-1}"
else
  exec "$build/app/tolvenvoy" "$@"
fi

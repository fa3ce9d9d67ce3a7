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
if [[ -n "${DISPLAY:-}" ]]; then
  exec "$build/app/tolvenvoy" "$@"
fi
# A termination request (Ctrl+C, timeout) goes to the game alone, which then shuts down in order;
# the virtual display, in a session of its own so that no signal reaches it first, goes once the
# game has ended.
setsid xvfb-run -a -s "-screen 0 1280x1024x24" "$build/app/tolvenvoy" "$@" &
display_run=$!
forward() {
  local game
  game=$(pgrep -P "$display_run" -x tolvenvoy || true)
  if [[ -n "$game" ]]; then kill -TERM "$game"; else kill -TERM "$display_run"; fi
}
trap forward INT TERM
status=0
wait "$display_run" || status=$?
# A signal interrupts the first wait; the game is still shutting down.
while kill -0 "$display_run" 2>/dev/null; do
  wait "$display_run" || status=$?
done
exit "$status"

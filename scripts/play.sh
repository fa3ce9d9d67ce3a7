#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the bundled sample content in Assets/.
# Without an X display the game runs under a virtual one (Xvfb). Extra arguments go to the game.
# The script exits with the game's status, also when a Ctrl+C or a termination request ended it.
# TE_GAME names a program to start instead, without a build (the script's test uses a stand-in).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

game=${TE_GAME:-}
if [[ -z "$game" ]]; then
  build=${TE_BUILD_DIR:-build}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTE_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tolvenvoy
  game="$build/app/tolvenvoy"
fi

# The game's base directory is the working directory: Assets/ and User/ sit beside it.
if [[ -n "${DISPLAY:-}" ]]; then
  exec "$game" "$@"
fi
# A virtual display has no desktop session bus; without one named, the video start would wait on
# the bus library's attempt to launch one.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-disabled:}
# A termination request (Ctrl+C, timeout) goes to the game alone, which then shuts down in order;
# the virtual display, in a session of its own so that no signal reaches it first, goes once the
# game has ended.
setsid xvfb-run -a -s "-screen 0 1280x1024x24" "$game" "$@" &
display_run=$!
interrupted=0
forward() {
  interrupted=1
  local running
  running=$(pgrep -P "$display_run" -x "$(basename "$game")" || true)
  if [[ -n "$running" ]]; then kill -TERM "$running"; else kill -TERM "$display_run"; fi
}
trap forward INT TERM
# A trapped signal ends a wait early with 128 + its number while the game is still shutting down;
# the script waits again until the game's own status arrives, and exits with it.
while :; do
  interrupted=0
  status=0
  wait "$display_run" || status=$?
  [[ $interrupted -eq 1 ]] || break
done
exit "$status"

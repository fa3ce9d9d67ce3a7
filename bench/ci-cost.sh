#!/usr/bin/env bash
# Times a cold run of the README's test command (scripts/test.sh, what .ci/run calls) as CI meets
# it: a fresh clone of the given revision (HEAD when not given) in a temporary folder, no compiler
# cache, on the cores the caller allows (run it under taskset to pin it, as in
# `taskset -c 6,7 bench/ci-cost.sh`). The package step is left out (run scripts/install-deps.sh
# once first). Prints, for each step (the configuration, the sanitizer build, its tests, the rest of
# the ThreadSanitizer build, which compiles beside those tests, and its tests), the wall-clock time
# and the CPU time of its processes (the ThreadSanitizer build's all in its own step), and the load average at the
# start and the end: on a shared machine the CPU time over the cores used is what the run would
# take alone. The clone is removed afterwards unless TE_KEEP_CLONE is set; its build folders hold
# .ninja_log (each compile's time) and ctest's timings (Testing/Temporary/CTestCostData.txt). A failed
# run keeps its output and ctest's logs in a folder of their own under $TMPDIR, named at the end.
# Runs the tests, which open sockets: run it in a network namespace of its own where other
# programs use the game's ports (`unshare -n`, with the loopback device up).
# The clone goes under $TMPDIR (/tmp when unset).
# Usage: bench/ci-cost.sh [REVISION]
set -euo pipefail
cd "$(dirname "$0")/.."
revision=${1:-HEAD}
clone=$(mktemp -d "${TMPDIR:-/tmp}/te-ci-cost.XXXXXX")
[[ -n "${TE_KEEP_CLONE:-}" ]] || trap 'rm -rf "$clone"' EXIT
git clone -q --no-hardlinks . "$clone"
git -C "$clone" checkout -q --detach "$(git rev-parse "$revision")"

# The clone's test script, stamped before each step: the time, and bash's `times` (whose second
# line is the CPU time of the script's finished child processes). The package step is dropped.
script="$clone/scripts/test.sh"
stamp() { printf '{ echo "@@ %s $(date +%%s.%%N)"; times; }; ' "$1"; }
patch_line() {
  local pattern=$1 replacement=$2
  if ! grep -q "^$pattern" "$script"; then
    echo "scripts/test.sh has no line starting with: $pattern (update bench/ci-cost.sh)" >&2
    exit 1
  fi
  # Only the first such line.
  awk -v p="$pattern" -v r="$replacement" 'index($0, p) == 1 && !done { $0 = r $0; done = 1 } { print }' \
    "$script" >"$script.new"
  cat "$script.new" >"$script" # keeps the script's mode
  rm "$script.new"
}
if ! grep -q '^bash scripts/install-deps.sh$' "$script"; then
  echo "scripts/test.sh has no package step line (update bench/ci-cost.sh)" >&2
  exit 1
fi
sed -i 's|^bash scripts/install-deps.sh$|: # the package step is left out|' "$script"
patch_line 'cmake -S . -B "$build"' "$(stamp configure)"
patch_line 'cmake --build "$build"' "$(stamp build)"
patch_line 'export ALSOFT_DRIVERS=null' "$(stamp tests)"
patch_line 'tsan_status=0' "$(stamp tsan-build)"
patch_line 'export TSAN_OPTIONS=' "$(stamp tsan-tests)"
stamp end >>"$script"
echo >>"$script"

log="$clone/ci-cost.log"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
status=0
(cd "$clone" && CCACHE_DISABLE=1 ./.ci/run) >"$log" 2>&1 || status=$?
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
# A failed run's logs outlive the clone: its whole output and ctest's logs of every test's output.
kept=""
if [[ $status -ne 0 ]]; then
  kept=$(mktemp -d "${TMPDIR:-/tmp}/te-ci-cost-failed.XXXXXX")
  cp "$log" "$kept/"
  for folder in "$clone"/build-*; do
    [[ -f "$folder/Testing/Temporary/LastTest.log" ]] || continue
    mkdir -p "$kept/$(basename "$folder")"
    cp "$folder"/Testing/Temporary/LastTest*.log "$kept/$(basename "$folder")/"
  done
fi

# The stamps: a label and a time, then `times`' two lines (the script's own CPU, its children's).
awk -v cores="$(nproc)" '
  function seconds(text,    parts) { split(text, parts, /[ms]/); return parts[1] * 60 + parts[2] }
  /^@@ / { label = $2; at[label] = $3; order[++n] = label; line = 0; next }
  label != "" && ++line == 2 {
    split($0, t, " "); cpu[label] = seconds(t[1]) + seconds(t[2]); label = ""
  }
  END {
    printf "%-11s %10s %10s\n", "step", "wall min", "CPU min"
    for (i = 1; i < n; ++i) {
      a = order[i]; b = order[i + 1]
      printf "%-11s %10.2f %10.2f\n", a, (at[b] - at[a]) / 60, (cpu[b] - cpu[a]) / 60
      wall += at[b] - at[a]; used += cpu[b] - cpu[a]
    }
    printf "%-11s %10.2f %10.2f   (%d cores: the CPU time alone on them is %.2f min)\n", "all", wall / 60,
      used / 60, cores, used / 60 / cores
  }' "$log"
echo "load average before: $load_before, after: $load_after; exit status $status"
if [[ $status -ne 0 ]]; then
  tail -n 30 "$log"
  echo "the run's output and ctest's logs are kept in $kept"
fi
exit $status

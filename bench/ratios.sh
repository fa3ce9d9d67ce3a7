#!/usr/bin/env bash
# Runs the benchmarks that carry the core's speed goals three times (or RUNS times) and prints,
# for every figure, its minimum and median over the runs and, where it has one, its goal and
# whether the median meets it: the ratios against the baselines written into the benchmarks
# ("ratio"), the database's heap per byte of text, and the start and stop times. Uses the release
# build of scripts/bench.sh (run that first).
# Usage: bench/ratios.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=${TE_BENCH_BUILD_DIR:-build-bench}
export ALSOFT_DRIVERS=null
export TE_LARGE_DATABASE=${TE_LARGE_DATABASE:-$build/large-database}
[[ -e "$TE_LARGE_DATABASE/large-0000.gdb" ]] || bash bench/make-large-database.sh "$TE_LARGE_DATABASE" 50 >/dev/null

figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
# One program and filter per set of benchmarks with the same counters (the CSV has one header).
goals=(
  "bench_core:BitPacked|WordForm"
  "bench_core:DeltaMessageWrite|TreeFormDeltaWrite|DeltaWriteAfterTreeForm"
  "bench_core:DatabaseLoadLarge"
  "bench_core:DatabaseOverrideLevels"
  "bench_core:newDeleteBesideMallocFree"
  "bench_definitions:SettingsBuildBundled"
  "bench_app:StartAndStop"
  "bench_graphics_effects:ParticleStep"
  "bench_graphics_effects:StartStopEffect"
  "bench_graphics_render:LightScene"
)
# The game opens a window: without a display the programs run under a virtual one.
display=()
if [[ -z "${DISPLAY:-}" ]]; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
for ((run = 1; run <= runs; ++run)); do
  for goal in "${goals[@]}"; do
    program=${goal%%:*}
    filter=${goal#*:}
    # CSV: the header names the columns, user counters included; one line per benchmark.
    "${display[@]}" "$build/bench/$program" --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null |
      awk -F, '
        /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }; next }
        column["name"] && NF > 3 {
          name = $1; gsub(/"/, "", name)
          for (key in column)
            if (key ~ /^(ratio|heapPerTextByte|start_ms|baseline_ms|stop_ms|worst_stop_ms|baseline_stop_ms|baseline_worst_stop_ms)$/ && $column[key] != "")
              print name " " key " " $column[key]
          if ($column["real_time"] != "") print name " time_" $column["time_unit"] " " $column["real_time"]
        }' >>"$figures"
  done
done

# Minimum and median of each figure over the runs, with the goal it has: figures are at most
# their goal (ratios are the game's time over the baseline's; stop times are milliseconds).
sort -k1,1 -k2,2 -k3,3g "$figures" | awk '
  function goal(figure, what) {
    if (what == "ratio") {
      if (figure ~ /^BM_(BitPacked|DeltaMessageWrite|TreeFormDeltaWrite|DeltaWriteAfterTreeForm)/) return 1.5
      if (figure ~ /^BM_WordForm/) return 2
      if (figure ~ /^BM_DatabaseLoadLarge/) return 3
      if (figure ~ /^newDeleteBesideMallocFree/) return 1.25
      if (figure ~ /StartAndStop/) return 1.3
      if (figure ~ /^BM_ParticleStep/) return 2.2
      if (figure ~ /^BM_StartStopEffect/) return 12
      if (figure ~ /^BM_LightScene/) return 1.3
    }
    if (what == "heapPerTextByte") return 2
    if (what == "stop_ms" || what == "worst_stop_ms") return 25
    return ""
  }
  function flush(    median, target) {
    if (count == 0) return
    median = count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
    target = goal(figure, what)
    printf "%-55s %-16s min %10.3f  median %10.3f  (%d runs)", figure, what, values[1], median, count
    if (target != "") printf "  goal %s %s", target, median <= target ? "met" : "MISSED"
    printf "\n"
  }
  { key = $1 " " $2
    if (key != last) { flush(); count = 0; last = key; figure = $1; what = $2 }
    values[++count] = $3 }
  END { flush() }'

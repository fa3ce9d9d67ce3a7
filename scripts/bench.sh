#!/usr/bin/env bash
# Builds and runs every Google Benchmark program (release build). Arguments go to each program,
# for example --benchmark_filter=Tokenizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TE_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTE_TESTS=OFF -DTE_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export ALSOFT_DRIVERS=null
# The renderer's benchmarks open a window: without a display they run under a virtual one.
run=()
if [[ -z "${DISPLAY:-}" ]]; then
  run=(xvfb-run -a -s "-screen 0 1920x1080x24")
fi
# The large database of the load benchmark, made once from the bundled files.
export TE_LARGE_DATABASE=${TE_LARGE_DATABASE:-$build/large-database}
[[ -e "$TE_LARGE_DATABASE/large-0000.gdb" ]] || bash bench/make-large-database.sh "$TE_LARGE_DATABASE" 50 >/dev/null
for program in "$build"/bench/bench_*; do
  [[ -x "$program" ]] && "${run[@]}" "$program" "$@"
done

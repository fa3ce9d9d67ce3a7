#!/usr/bin/env bash
# Builds the libFuzzer targets with clang. With a target name (tokenizer, configFile ...) it also
# runs that target for the given number of seconds (default 60) on its corpus in fuzz/corpus/<name>,
# starting from its seeds in fuzz/seeds/<name> (the crashes found so far). Undefined behaviour
# stops a run as a crash does; the input that showed it belongs in fuzz/seeds/<name>/, where the
# test build runs it again every time (ctest "fuzz.seeds").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TE_FUZZ_BUILD_DIR:-build-fuzz}
# TE_JOBS caps the parallel compile jobs (several builds sharing one machine).
jobs=${TE_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTE_TESTS=OFF -DTE_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs"
if [[ $# -ge 1 ]]; then
  corpus="fuzz/corpus/$1"
  seeds="fuzz/seeds/$1"
  mkdir -p "$corpus"
  extra=()
  if [[ -d "$seeds" ]]; then extra=("$seeds"); fi
  "$build/fuzz/fuzz_$1" -max_total_time="${2:-60}" "$corpus" "${extra[@]}"
fi

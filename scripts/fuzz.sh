#!/usr/bin/env bash
# Builds the libFuzzer targets with clang. With a target name (tokenizer, configFile ...) it also
# runs that target for the given number of seconds (default 60) on its corpus in fuzz/corpus/<name>.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TE_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTE_TESTS=OFF -DTE_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
if [[ $# -ge 1 ]]; then
  corpus="fuzz/corpus/$1"
  mkdir -p "$corpus"
  "$build/fuzz/fuzz_$1" -max_total_time="${2:-60}" "$corpus"
fi

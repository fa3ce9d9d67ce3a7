#!/usr/bin/env bash
# Checks that the worktree's delta message behaves as a revision's does (main unless given): builds
# DeltaDiff against that revision's core and against the worktree's, runs both over the same random
# schedules, optimised and under AddressSanitizer and UndefinedBehaviorSanitizer, and compares
# their lines; then, where valgrind is installed, counts the instructions per datagram of the
# benchmark's delta writes for both (DeltaInstructions under callgrind).
# Usage: tools/deltadiff/deltadiff.sh [REVISION] [SCHEDULES]
set -euo pipefail
cd "$(dirname "$0")/../.."
revision=${1:-main}
schedules=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/old"
git archive "$revision" core | tar -x -C "$work/old"

# A driver and the three files of the message and the stream, with the project's compile options;
# the rest of the core is stood in for (CoreStandIns.cpp) or not reached (what the stream's other
# paths call is left unresolved).
build() {
  local tree=$1 driver=$2 out=$3
  shift 3
  g++ -std=c++20 -g -ffp-contract=off -fno-fast-math "$@" -I"$tree" "tools/deltadiff/$driver.cpp" \
    tools/deltadiff/CoreStandIns.cpp "$tree"/core/{BitStream,DeltaMessage,MessagePool}.cpp \
    -Wl,--unresolved-symbols=ignore-in-object-files -lbenchmark -lpthread -o "$out"
}
sanitize=(-O1 -fsanitize=address,undefined -fno-sanitize-recover=all)
build "$work/old" DeltaDiff "$work/old-plain" -O2
build . DeltaDiff "$work/new-plain" -O2
build "$work/old" DeltaDiff "$work/old-sanitized" "${sanitize[@]}"
build . DeltaDiff "$work/new-sanitized" "${sanitize[@]}"

status=0
"$work/old-plain" 0 "$schedules" >"$work/old.txt"
for build in new-plain old-sanitized new-sanitized; do
  if ! "$work/$build" 0 "$schedules" >"$work/$build.txt"; then
    echo "$build: failed"
    status=1
  elif cmp -s "$work/old.txt" "$work/$build.txt"; then
    echo "$build: as $revision over $(tail -n 1 "$work/old.txt")"
  else
    first=$(diff "$work/old.txt" "$work/$build.txt" | sed -n 's/^< \([0-9]*\) .*/\1/p' | head -n 1)
    echo "$build: differs from $revision, first in schedule $first (DeltaDiff 0 0 $first, built as above, shows what it observed)"
    status=1
  fi
done

if command -v valgrind >/dev/null; then
  # Optimised as the release benchmarks are (-O3 -DNDEBUG): at -O2 the baseline packer alone takes
  # about a third more instructions, and the counts no longer match the ratios the benchmarks report.
  build "$work/old" DeltaInstructions "$work/old-count" -O3 -DNDEBUG
  build . DeltaInstructions "$work/new-count" -O3 -DNDEBUG
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | sed -n 's/.*refs: *//p' | tr -d ,
  }
  names=([0]="unchanged" [1]="one int changed" [2]="tree-form reference, unchanged"
         [3]="tree-form reference, one int" [4]="after the tree form, unchanged"
         [5]="after the tree form, one int" [8]="the ratio's baseline" [9]="raw write")
  for case in 0 1 2 3 4 5 8 9; do
    line="${names[$case]}:"
    for side in old new; do
      few=$(instructions "$work/$side-count" "$case" 1000)
      many=$(instructions "$work/$side-count" "$case" 3000)
      line+=" $side $(((many - few) / 2000))"
    done
    echo "$line instructions per datagram"
  done
fi
exit $status

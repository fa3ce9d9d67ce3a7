#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs them with ctest. Then the tests of the threaded code (core/, with the resource loader
# thread, and app/, which starts and stops it) run again under ThreadSanitizer, in a second build
# of just those two programs, which compiles while the first tests run (see below). Graphics tests
# need an X display, so the runs go under Xvfb when there is none; sound runs on OpenAL Soft's null
# output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${TE_TEST_BUILD_DIR:-build-test}
tsan_build=${TE_TSAN_BUILD_DIR:-build-tsan}
# TE_JOBS caps the parallel compile and test jobs (several builds sharing one machine).
jobs=${TE_JOBS:-$(nproc)}

# Runs a command under a virtual display when there is no real one.
with_display() {
  if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}

# The sanitizers' reports need file and line, not the debugger's full tables: line tables alone keep
# the build's disk within a small machine's (whole-application test programs of several hundred
# megabytes each).
debug_info=-DCMAKE_CXX_FLAGS_DEBUG=-g1
# The two sanitizer builds and their tests' files take about 12 GB; on a fuller disk the tests that
# write files fail, whatever they test.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if (( free_kb < 12 * 1024 * 1024 )); then
  echo "warning: $((free_kb / 1024 / 1024)) GB free on the build's disk; the sanitizer builds and their tests need about 12 GB" >&2
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTE_SANITIZE=ON -DTE_TESTS=ON "$debug_info" >/dev/null
cmake --build "$build" -j "$jobs"

# The ThreadSanitizer build compiles while the tests below run, at the scheduler's idle priority: it
# takes only the time the tests leave a core idle (tests waiting on their sockets and clocks, the
# play-through's shards, which run one at a time, the last entries of the run), and the tests run as
# they would alone. What is left of it then runs at the normal priority (at the idle one it would
# wait for any other program on a shared machine). Its output waits in a file until the tests are
# done; a failed test run ends it.
tsan_log=$(mktemp)
tsan_pid=""
build_tsan() {
  set -euo pipefail
  cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTE_SANITIZE_THREAD=ON -DTE_TESTS=ON "$debug_info" \
    >/dev/null
  cmake --build "$tsan_build" -j "$jobs" --target test_core test_app
}
# The build runs in a session of its own, which can be ended as a whole: ninja starts each compile in
# a process group of its own. The session's first process ends the session when it is told to end,
# and when this script ends without telling it (killed outright): the parent's death signal.
tsan_session() {
  trap 'trap - TERM; pkill -TERM -s $$ || true; exit 143' TERM
  build_tsan &
  wait $!
}
# Leaving the idle priority needs a right that not every user has (the nice limit, or root): a build
# that cannot be raised again is stopped once the tests are done and finishes at the normal priority
# (ninja keeps what it has compiled).
idle_priority=(nice -n 19)
raise_priority=(renice -n 0 -p)
if chrt --idle 0 true 2>/dev/null; then
  idle_priority=(chrt --idle 0)
  raise_priority=(chrt --other -p 0)
fi
tsan_can_rise=0
if "${idle_priority[@]}" bash -c "$(printf '%q ' "${raise_priority[@]}") \$\$" >/dev/null 2>&1; then
  tsan_can_rise=1
fi
start_tsan_build() {
  setsid setpriv --pdeathsig TERM "$@" bash -c "$(declare -f build_tsan tsan_session); \
    tsan_build=$(printf %q "$tsan_build") debug_info=$(printf %q "$debug_info") jobs=$(printf %q "$jobs") \
    tsan_session" </dev/null >>"$tsan_log" 2>&1 &
  tsan_pid=$!
}
start_tsan_build "${idle_priority[@]}"
# Ends every process of the build's session and waits for its first.
stop_tsan_build() {
  if [[ -n "$tsan_pid" ]]; then
    pkill -TERM -s "$tsan_pid" 2>/dev/null || true
    wait "$tsan_pid" 2>/dev/null || true
    tsan_pid=""
  fi
}
# Back to the normal priority, each process of the build in the order they started (ninja before its
# compiles, whose next ones then start at it); a second pass catches a compile started meanwhile.
normal_priority_tsan_build() {
  local pass process
  for pass in 1 2; do
    for process in $(pgrep -s "$tsan_pid" | sort -n || true); do
      "${raise_priority[@]}" "$process" >/dev/null 2>&1 || true
    done
  done
}

# When a run fails, its end says what failed, in few lines (a kept log may be only its beginning and
# its end, and a shard's whole output runs to thousands of lines): each failed entry with the first
# line that tells why (a test's failure, a sanitizer's summary, a crash, a time-out), the failed
# tests by name, and last the first failure messages and the first sanitizer report, from the ctest
# logs written by this run.
started=$(mktemp)
summarize_failures() {
  local status=$?
  local log
  stop_tsan_build
  rm -f "$tsan_log"
  for log in "$build/Testing/Temporary/LastTest.log" "$tsan_build/Testing/Temporary/LastTest.log"; do
    [[ $status -ne 0 && -f "$log" && "$log" -nt "$started" ]] || continue
    echo
    echo "=== What failed, from $log ==="
    awk '
      /^[0-9]+\/[0-9]+ Testing: / { name = $3; why = ""; output = 1; next }
      /^<end of output>$/ { output = 0; next }
      output && why == "" && /: Failure$|SUMMARY: [A-Za-z]+Sanitizer|^FATAL|ThreadSanitizer: |Segmentation fault|terminate called|ERROR: AddressSanitizer/ {
        why = substr($0, 1, 200)
      }
      /^Test (Failed|Not Run|Timeout)|^Test .*(Exception|Timeout)/ && name != "" {
        print "failed: " name (why == "" ? "" : " -- " why); name = ""
      }' "$log" || true
    grep -a -E '^\[  FAILED  \] [^ ]+ \(' "$log" | sort -u | head -n 20 || true
    grep -a -m 1 -A10 -E 'ERROR: (Address|Leak|Thread)Sanitizer|WARNING: ThreadSanitizer|runtime error:|^FATAL' "$log" \
      | head -n 11 || true
    grep -a -A3 -E ': Failure$' "$log" | head -n 12 || true
  done
  if [[ $status -ne 0 ]]; then
    # A full disk fails every test that writes a file, whatever it tests.
    echo "free on the build's disk: $(df -Ph . | awk 'NR == 2 { print $4 " of " $2 }')"
  fi
  rm -f "$started"
  return $status
}
trap summarize_failures EXIT

export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if ! with_display ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300; then
  # The leak checker's tracer now and then crashes at a program's exit after all its tests passed
  # ("Tracer caught signal 11", a fault of the sanitizer runtime, not of the program). Then the
  # failed programs run once more; any real failure fails again.
  # The play-through's shards drive whole games in real time on a virtual display; on a small busy
  # machine a step of theirs can miss its moment. When only they failed, they run once more, and
  # a fault of the game fails again.
  failed=$(sed 's/^[0-9]*://' "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null || true)
  if grep -q 'Tracer caught signal' "$build/Testing/Temporary/LastTest.log"; then
    echo "The leak checker's tracer crashed; the failed test programs run once more."
    with_display ctest --test-dir "$build" --output-on-failure --rerun-failed --timeout 300
  elif [[ -n "$failed" ]] && ! grep -qv '^playthrough\.' <<<"$failed"; then
    echo "Only play-through shards failed ($(echo $failed)); they run once more."
    with_display ctest --test-dir "$build" --output-on-failure --rerun-failed --timeout 300
  else
    exit 1
  fi
fi

if (( tsan_can_rise )); then
  normal_priority_tsan_build
else
  stop_tsan_build
  start_tsan_build
fi
tsan_status=0
wait "$tsan_pid" || tsan_status=$?
tsan_pid=""
cat "$tsan_log"
if (( tsan_status != 0 )); then
  echo "The ThreadSanitizer build failed (exit status $tsan_status)." >&2
  exit 1
fi
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# ThreadSanitizer needs a memory layout that high address randomisation can break; without it the
# run is the same, so it is switched off where the system allows that.
tsan_run=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  tsan_run=(setarch "$(uname -m)" -R)
fi
with_display "${tsan_run[@]}" ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" --timeout 300 \
  -R '^(core|app)\.'

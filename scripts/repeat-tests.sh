#!/usr/bin/env bash
# Runs one build folder's tests again and again, as the test command runs them
# (every core, the same time-outs and sanitizer options), to find a test that
# fails only now and then before CI does. Stops at the first failing run and
# keeps its output; prints how many runs in a row passed.
#
#   scripts/repeat-tests.sh [runs] [build folder] [ctest label regex]
#   scripts/repeat-tests.sh 10 build-tsan '^(platform|ui)$'   # the defaults
#
# The folder must be built already (scripts/test.sh builds each of them).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
runs=${1:-10}
dir=${2:-build-tsan}
labels=${3:-'^(platform|ui)$'}

[ -f "$dir/CTestTestfile.cmake" ] || { echo "No tests in $dir: build it first (scripts/test.sh)." >&2; exit 2; }

export QT_QPA_PLATFORM=offscreen
export TOLVANE_AUDIO_OUTPUT=null
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$source_dir/tests/sanitizers/lsan.supp:print_suppressions=0
export TSAN_OPTIONS="suppressions=$source_dir/tests/sanitizers/tsan.supp halt_on_error=1 second_deadlock_stack=1"

log_dir=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-repeat.XXXXXX")
passed=0
for run in $(seq "$runs"); do
  log=$log_dir/run-$run.log
  start=$(date +%s)
  if ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600 -L "$labels" >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "run $run: passed in $(( $(date +%s) - start )) s"
    rm -f "$log"
  else
    echo "run $run: FAILED in $(( $(date +%s) - start )) s; its output: $log"
    grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception)' "$log" || true
    echo "$passed runs in a row passed before it."
    exit 1
  fi
done
rmdir "$log_dir" 2>/dev/null || true
echo "$passed of $runs runs in a row passed."

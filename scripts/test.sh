#!/usr/bin/env bash
# Builds the player, its demo station and its tests with warnings as errors,
# then runs every test headless. Installs what is missing first. Then it
# proves what the plain run cannot see:
#   1. build-asan: every suite again with the address and undefined-behaviour
#      sanitizers (leaks included; tests/sanitizers/lsan.supp names the only
#      libraries whose leaks are let through), the monkey seeded by the commit;
#   2. build-tsan: the platform suite (the HTTP client's transfers and their
#      cancellation, the media player's threads and events) and the window's
#      suite (every hand-over from a worker thread to the UI thread) with the
#      thread sanitizer (tests/sanitizers/tsan.supp: uninstrumented libraries
#      only).
#   3. build-fuzz: each fuzz target of tests/fuzz for 60 s (scripts/fuzz.sh).
# Any report in the player's own code fails the run. CI runs all of it.
#
# TOLVANE_QUICK_TEST=1 stops after the plain run, for a quick check while
# working.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

# The builds differ in their flags, so they share nothing but a compiler cache
# when one is installed.
if command -v ccache >/dev/null 2>&1 && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

export QT_QPA_PLATFORM=offscreen
export TOLVANE_AUDIO_OUTPUT=null

# Configures and builds one build folder. Arguments: the folder, the extra
# CMake arguments (one word each), then "--" and the targets (all if none).
build() {
  local dir=$1; shift
  local cmake_args=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_WERROR=ON \
        -DTOLVANE_BUILD_TESTS=ON "${cmake_args[@]}"
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
  else
    cmake --build "$dir" -j "$(nproc)"
  fi
}

# Each stage's wall time, printed at the end of the run, failed or not, so a
# slow stage shows where CI's hour goes.
stage_names=() stage_starts=()
stage() {
  echo; echo "=== $* ($(date -u +%H:%M:%S))"
  stage_names+=("$*"); stage_starts+=("$(date +%s)")
}
print_stage_times() {
  local status=$? now i end
  now=$(date +%s)
  [ ${#stage_names[@]} -eq 0 ] && return
  echo; echo "=== Stage times"
  for i in "${!stage_names[@]}"; do
    [ "${stage_names[$i]}" = Done ] && continue
    end=${stage_starts[$((i + 1))]:-$now}
    printf '  %4d s  %s\n' $((end - stage_starts[i])) "${stage_names[$i]}"
  done
  printf '  %4d s  in all (%s)\n' $((now - run_start)) "$([ $status -eq 0 ] && echo passed || echo failed)"
}
run_start=$(date +%s)
trap print_stage_times EXIT

stage "Packages"
./scripts/install-deps.sh

stage "Plain build and every suite"
build_dir=${TOLVANE_BUILD_DIR:-build}
# shellcheck disable=SC2086
build "$build_dir" ${TOLVANE_CMAKE_ARGS:-}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 300

if [ "${TOLVANE_QUICK_TEST:-0}" = 1 ]; then
  echo "Sanitizer builds and fuzzing skipped (TOLVANE_QUICK_TEST=1)."
  exit 0
fi

# Every suite that runs the player's own code; the package and desktop-file
# checks gain nothing from a sanitizer.
test_targets=(core_tests platform_tests ui_tests monkey_tests screen_tests checker_tests tolvane-station-check
              demo-station demo_station_tests)
suite_labels='^(core|platform|ui|monkey|screen|checker|demo)$'
# Line tables are all a report's stack needs, and -O1 is the sanitizers' own
# advice: both halve the compiler's time beside the plain build's full
# debugging information.
sanitizer_flags=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

# Sanitizer reports end the process with a failure; UBSan stops at the first.
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$source_dir/tests/sanitizers/lsan.supp:print_suppressions=0
export TSAN_OPTIONS="suppressions=$source_dir/tests/sanitizers/tsan.supp halt_on_error=1 second_deadlock_stack=1"

stage "Address and undefined-behaviour sanitizers: every suite"
build build-asan -DTOLVANE_SANITIZE=address,undefined "${sanitizer_flags[@]}" -- "${test_targets[@]}"
# The monkey's inputs here come from the commit's hash: a new run for each
# commit, and the same run again for the same commit (its seed is printed).
TOLVANE_MONKEY_SEED=${TOLVANE_MONKEY_SEED:-$(git rev-parse HEAD 2>/dev/null || echo 1)} \
TOLVANE_MONKEY_SECONDS=${TOLVANE_MONKEY_SECONDS:-60} \
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" --timeout 600 -L "$suite_labels"

stage "Thread sanitizer: the platform and window suites"
build build-tsan -DTOLVANE_SANITIZE=thread "${sanitizer_flags[@]}" -- platform_tests ui_tests
ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" --timeout 600 -L '^(platform|ui)$'


stage "Fuzzing"
./scripts/fuzz.sh

stage "Done"

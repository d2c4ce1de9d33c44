#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer with the address
# and undefined-behaviour sanitizers) and runs each one for
# TOLVANE_FUZZ_SECONDS (60) from its checked-in seeds and the demo station's
# documents. A crash, a broken rule, a sanitizer report, a leak or an input
# that takes longer than 20 s fails the run; the input is printed in hex and
# base64 so it can be turned into a test. Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TOLVANE_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${TOLVANE_FUZZ_SECONDS:-60}
targets=(fuzz_document fuzz_body_text fuzz_html_references fuzz_addresses fuzz_stream_address)

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_WERROR=ON \
      -DCMAKE_CXX_COMPILER=clang++ -DTOLVANE_FUZZ=ON
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]}"

# The seeds each target starts from; the first folder of a run is where
# libFuzzer adds what it finds, outside the source tree.
seeds_of() {
  case "$1" in
    fuzz_document) echo "tests/fuzz/corpus/document demo/station/livedata" ;;
    fuzz_body_text) echo "tests/fuzz/corpus/body_text" ;;
    fuzz_html_references) echo "tests/fuzz/corpus/html_references" ;;
    fuzz_addresses) echo "tests/fuzz/corpus/addresses" ;;
    fuzz_stream_address) echo "tests/fuzz/corpus/stream_address demo/station/stream" ;;
  esac
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Leaks count: a document read that leaks is a fault like any other.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
  local target=$1
  mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
  # shellcheck disable=SC2046
  "$build_dir/tests/fuzz/$target" "$work/$target/corpus" $(seeds_of "$target") \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$target/artifacts/" >"$work/$target/log" 2>&1
}

# As many targets at once as there are cores.
declare -A pids=()
failed=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  run_target "$target" &
  pids[$target]=$!
done
for target in "${targets[@]}"; do
  if ! wait "${pids[$target]}"; then failed+=("$target"); fi
done

for target in "${targets[@]}"; do
  echo "== $target: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/$target/log" | tail -1)"
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$work/$target/log" \
    | sed 's/^/   /' || true
done

if [ ${#failed[@]} -ne 0 ]; then
  for target in "${failed[@]}"; do
    echo "=================== $target FAILED ===================" >&2
    tail -n 80 "$work/$target/log" >&2
    for input in "$work/$target/artifacts"/*; do
      [ -f "$input" ] || continue
      echo "--- input $(basename "$input") ($(stat -c %s "$input") bytes), hex:" >&2
      od -A x -t x1z -v "$input" | head -n 200 >&2
      echo "--- the same input, base64:" >&2
      base64 -w 0 "$input" | head -c 20000 >&2
      echo >&2
    done
  done
  echo "Fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
echo "Fuzzing passed: ${#targets[@]} targets, ${seconds} s each"

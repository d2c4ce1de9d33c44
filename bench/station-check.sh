#!/usr/bin/env bash
# Times tolvane-station-check over the whole demo station, stream included,
# against the demo station on 127.0.0.1: five runs, then the median.
#
#   cmake --build build --target tolvane-station-check demo-station
#   bench/station-check.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
station="$build/demo/demo-station"
check="$build/checker/tolvane-station-check"

output=$(mktemp)
"$station" --port 0 >"$output" &
station_pid=$!
trap 'kill "$station_pid" 2>/dev/null || true; wait "$station_pid" 2>/dev/null || true; rm -f "$output"' EXIT
for _ in $(seq 100); do
  url=$(sed -n 's/^listening on //p' "$output")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "${url:-}" ] || { echo "the demo station did not start" >&2; exit 1; }

times=()
for run in 1 2 3 4 5; do
  start=$(date +%s%N)
  status=0
  "$check" "$url" >/dev/null || status=$?
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  times+=("$ms")
  echo "run $run: ${ms} ms (exit status $status)"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "median: ${median} ms (target: under 3000 ms)"

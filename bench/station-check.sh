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

# shellcheck source=scripts/demo-station.sh
. "$(dirname "$0")/../scripts/demo-station.sh"
trap stop_demo_station EXIT
start_demo_station "$station" 0 || { echo "the demo station did not start" >&2; exit 1; }
url=$demo_station_url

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

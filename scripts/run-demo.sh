#!/usr/bin/env bash
# Builds the player and the demo station, starts the demo station on
# 127.0.0.1 and runs the player against it; the station stops when the player
# closes. Installs what is missing first.
#
# Arguments go to demo-station, e.g. `scripts/run-demo.sh --announce-update`
# to see the update notice.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

# A build of its own without the tests, so it never reconfigures the shared
# build/ that scripts/test.sh uses with the tests on.
build_dir=build-run
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_TESTS=OFF
cmake --build "$build_dir" -j "$(nproc)" --target demo-station tolvane-radio

station="$build_dir/demo/demo-station"
player="$build_dir/app/tolvane-radio"
default_port=$(sed -n 's/^TOLVANE_DEMO_PORT:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
default_port=${default_port:-47811}

# shellcheck source=scripts/demo-station.sh
. scripts/demo-station.sh
trap stop_demo_station EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if ! start_demo_station "$station" "$default_port" "$@"; then
  echo "Port $default_port is busy; starting the demo station on a free port instead." >&2
  start_demo_station "$station" 0 "$@" || { echo "The demo station did not start." >&2; exit 1; }
fi
station_url=$demo_station_url
echo "Demo station: $station_url"

status=0
# The in-app web page's engine refuses to start as root with its sandbox on.
# Only this demo run turns the sandbox off, and only when run as root; the
# player itself never does.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
TOLVANE_STATION_URL="$station_url" "$player" || status=$?
exit "$status"

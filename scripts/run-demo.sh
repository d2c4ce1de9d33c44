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

server_pid=
server_output=$(mktemp)
# shellcheck disable=SC2317  # runs from the EXIT trap
stop_station() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -f "$server_output"
}
trap stop_station EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts demo-station on port $1 and waits until it prints its address
# (station_url) or gives up (status 1, e.g. when the port is taken).
start_station() {
  : >"$server_output"
  "$station" --port "$1" "${@:2}" >"$server_output" &
  server_pid=$!
  for _ in $(seq 100); do
    station_url=$(sed -n 's/^listening on //p' "$server_output")
    [ -n "$station_url" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=
  return 1
}

station_url=
if ! start_station "$default_port" "$@"; then
  echo "Port $default_port is busy; starting the demo station on a free port instead." >&2
  start_station 0 "$@" || { echo "The demo station did not start." >&2; exit 1; }
fi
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

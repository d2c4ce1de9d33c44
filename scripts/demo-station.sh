# shellcheck shell=bash
# The scripts' one way to start and stop the demo station (tests and benches
# use tests/support/demo_station_process.h). Source it, then:
#
#   start_demo_station EXECUTABLE PORT [ARGUMENTS...]
#       starts EXECUTABLE (build/demo/demo-station) on 127.0.0.1:PORT (0: a
#       free port) and waits up to 10 s for the address it prints; sets
#       demo_station_url and demo_station_pid, or returns 1 (the port is
#       taken, or it did not start) with nothing left running.
#   stop_demo_station
#       stops it with SIGTERM and waits for it; does nothing when none runs.

demo_station_pid=
demo_station_url=
demo_station_output=

start_demo_station() {
  local executable=$1 port=$2
  shift 2
  demo_station_output=$(mktemp)
  "$executable" --port "$port" "$@" >"$demo_station_output" &
  demo_station_pid=$!
  for _ in $(seq 100); do
    demo_station_url=$(sed -n 's/^listening on //p' "$demo_station_output")
    [ -n "$demo_station_url" ] && return 0
    kill -0 "$demo_station_pid" 2>/dev/null || break
    sleep 0.1
  done
  stop_demo_station
  return 1
}

stop_demo_station() {
  if [ -n "$demo_station_pid" ] && kill -0 "$demo_station_pid" 2>/dev/null; then
    kill -TERM "$demo_station_pid" 2>/dev/null || true
    wait "$demo_station_pid" 2>/dev/null || true
  fi
  demo_station_pid=
  demo_station_url=
  [ -z "$demo_station_output" ] || rm -f "$demo_station_output"
  demo_station_output=
}

#!/usr/bin/env bash
# Runs a command on a headless Wayland compositor of its own: weston's headless
# back end, on a socket in a runtime folder made for this run only (so it
# never meets a desktop's compositor or another run's), with Qt told to use
# its Wayland plugin. The compositor stops when the command ends; the
# command's exit status is this script's. Run by ctest (label "wayland").
#   scripts/with-weston.sh COMMAND [ARGUMENTS...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENTS...]" >&2; exit 64; }
command -v weston >/dev/null 2>&1 || { echo "weston is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
cleanup() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT

socket=wayland-tolvane
export XDG_RUNTIME_DIR="$runtime"
unset DISPLAY WAYLAND_SOCKET
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --log="$runtime/weston.log" &
weston_pid=$!
for _ in $(seq 1 100); do
  [ -S "$runtime/$socket" ] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2 || true
    exit 1
  fi
  sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "weston made no socket in 10 s" >&2; cat "$runtime/weston.log" >&2 || true; exit 1; }

export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
status=0
"$@" || status=$?
exit $status

#!/usr/bin/env bash
# The player with its window on a real display (Xvfb under openbox, and
# weston's headless Wayland where it is installed) beside mpv and Goodvibes:
# window mapped, time to audio, CPU, peak RSS, PSS split by kind of mapping,
# the malloc heap, and with --heap the largest allocation sites (heaptrack).
#
#   bench/display.sh [SECONDS] [ROUNDS] [--heap] [--compare PATH-OF-ANOTHER-BUILD]   (default 20 s, 3 rounds)
#
# Builds what it needs in ./build (or TOLVANE_BUILD_DIR); the packages it
# needs are listed in bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TOLVANE_BUILD_DIR:-build}

missing=()
for command in Xvfb openbox mpv dbus-daemon gdb; do
  command -v "$command" >/dev/null 2>&1 || missing+=("$command")
done
if ((${#missing[@]})); then
  echo "missing: ${missing[*]}; see bench/README.md (bench_display) for the packages" >&2
  exit 1
fi
nice cmake --build "$build" -j2 --target bench_display bench_least_qt_player tolvane-radio demo-station
exec "$build/bench/bench_display" "$@"

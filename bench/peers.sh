#!/usr/bin/env bash
# The player beside the mpv command-line player on the demo station's stream:
# median time to audio, CPU while playing, peak RSS and PSS, and the ratios.
#
#   bench/peers.sh [SECONDS] [ROUNDS]     (default 30 s of play a round, 3 rounds)
#
# Builds what it needs in ./build (configured by scripts/test.sh or by hand),
# needs the mpv command (apt-get install -y mpv), and uses a PulseAudio null
# sink as a second audio output when `pactl info` reaches a server.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TOLVANE_BUILD_DIR:-build}

if ! command -v mpv >/dev/null 2>&1; then
  echo "mpv is missing: apt-get install -y mpv" >&2
  exit 1
fi
cmake --build "$build" --target bench_peers tolvane-radio demo-station
exec "$build/bench/bench_peers" "$@"

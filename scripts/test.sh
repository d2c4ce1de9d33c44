#!/usr/bin/env bash
# Builds the player, its demo station and its tests with warnings as errors,
# then runs every test headless. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

build_dir=${TOLVANE_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_WERROR=ON \
      -DTOLVANE_BUILD_TESTS=ON ${TOLVANE_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export TOLVANE_AUDIO_OUTPUT=null
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" --timeout 300

#!/usr/bin/env bash
# The player's window on a Wayland compositor that draws window decorations
# itself (sway, headless, with its software renderer), once as the player
# starts it (the title bar left to the compositor) and once with Qt's own
# decorations forced (QT_WAYLAND_DISABLE_WINDOWDECORATION=0, which the player
# keeps): peak RSS and PSS after SECONDS of play with the null audio output,
# whether Mesa's OpenGL driver was mapped, and the decoration mode the
# compositor configured (2 = server side, 1 = client side). Medians of ROUNDS
# rounds, the two kinds alternating.
#
#   bench/wayland-decorations.sh [SECONDS] [ROUNDS]    (default 10 s, 3 rounds)
#
# Needs sway (apt-get install -y sway). sway refuses to run as root; run as
# root, the script starts it as the user nobody. Builds what it needs in
# ./build (or TOLVANE_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TOLVANE_BUILD_DIR:-build}
seconds=${1:-10}
rounds=${2:-3}

if ! command -v sway >/dev/null 2>&1; then
  echo "sway is missing: apt-get install -y sway" >&2
  exit 1
fi
nice cmake --build "$build" -j2 --target tolvane-radio demo-station >/dev/null

runtime=$(mktemp -d)
chmod 700 "$runtime"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

printf 'output HEADLESS-1 resolution 1280x1024\n' >"$runtime/sway.config"
chmod 644 "$runtime/sway.config"
compositor=(env XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
            sway -c "$runtime/sway.config")
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$runtime"
  compositor=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${compositor[@]}")
fi
"${compositor[@]}" >"$runtime/sway.log" 2>&1 &
pids+=($!)
socket=
for _ in $(seq 50); do
  socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -n1)
  [ -n "$socket" ] && break
  sleep 0.1
done
[ -n "$socket" ] || { echo "sway did not start:" >&2; cat "$runtime/sway.log" >&2; exit 1; }

"$build/demo/demo-station" --port 0 >"$runtime/station" 2>&1 &
pids+=($!)
url=
for _ in $(seq 50); do
  url=$(sed -n 's/^listening on //p' "$runtime/station")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the demo station did not start" >&2; exit 1; }

# One run: prints "peak-KiB pss-KiB mesa-mapped decoration-mode".
run() {
  local mode=$1 log=$runtime/decoration
  local extra=()
  [ "$mode" = qt ] && extra=(QT_WAYLAND_DISABLE_WINDOWDECORATION=0)
  : >"$log"
  env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
      TOLVANE_STATION_URL="$url" TOLVANE_AUDIO_OUTPUT=null WAYLAND_DEBUG=1 "${extra[@]}" \
      "$build/app/tolvane-radio" 2> >(grep --line-buffered -o 'zxdg_toplevel_decoration_v1@[0-9]*\.configure([0-9])' >"$log") \
      >/dev/null &
  local player=$!
  sleep "$seconds"
  local peak pss mesa
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$player/status")
  pss=$(awk '/^Pss:/ {print $2}' "/proc/$player/smaps_rollup")
  mesa=$(grep -qE 'dri/|libLLVM' "/proc/$player/maps" && echo yes || echo no)
  kill "$player"
  wait "$player" 2>/dev/null || true
  sleep 0.2
  local configured
  configured=$(sed -n 's/.*configure(\([0-9]\))/\1/p' "$log" | tail -n1)
  echo "$peak $pss $mesa ${configured:--}"
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

declare -A peaks pss mesa configured
for round in $(seq "$rounds"); do
  for mode in compositor qt; do
    read -r p s m c < <(run "$mode")
    peaks[$mode]+="$p "; pss[$mode]+="$s "; mesa[$mode]=$m; configured[$mode]=$c
    echo "round $round, $mode decorations: peak RSS $p KiB, PSS $s KiB, Mesa mapped: $m, decoration mode $c" >&2
  done
done

echo "| sway, null output, ${seconds} s, medians of $rounds | peak RSS | PSS | Mesa mapped | decoration mode |"
echo "|---|---|---|---|---|"
for mode in compositor qt; do
  label=$([ "$mode" = compositor ] && echo "title bar by the compositor (as the player starts)" || echo "Qt's own title bar (forced)")
  printf '| %s | %.1f MiB | %.1f MiB | %s | %s |\n' "$label" \
    "$(tr ' ' '\n' <<<"${peaks[$mode]}" | grep . | median | awk '{print $1 / 1024}')" \
    "$(tr ' ' '\n' <<<"${pss[$mode]}" | grep . | median | awk '{print $1 / 1024}')" \
    "${mesa[$mode]}" "${configured[$mode]}"
done

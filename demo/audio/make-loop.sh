#!/usr/bin/env bash
# Makes the demo station's audio: an eight-bar arpeggio of plucked notes over a
# soft pad, 16 s, encoded as constant-bitrate MP3 without a header frame so the
# loop repeats seamlessly and the server can pace it by
# byte rate. Needs sox and lame. The result is committed; run this only to change it.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
notes=(C4 E4 G4 C5 A3 C4 E4 A4 F3 A3 C4 F4 G3 B3 D4 G4)
pads=(C3 A2 F2 G2)
parts=()
for i in "${!notes[@]}"; do
  sox -n -r 44100 -c 1 "$tmp/n$i.wav" synth 0.25 pluck "${notes[$i]}" fade 0 0.25 0.1 gain -6
  parts+=("$tmp/n$i.wav")
done
sox "${parts[@]}" "$tmp/arp.wav"
sox "$tmp/arp.wav" "$tmp/arp4.wav" repeat 3
pad_parts=()
for i in "${!pads[@]}"; do
  sox -n -r 44100 -c 1 "$tmp/p$i.wav" synth 4 sine "${pads[$i]}" sine "%7" fade 0.3 4 0.3 gain -18
  pad_parts+=("$tmp/p$i.wav")
done
sox "${pad_parts[@]}" "$tmp/pad.wav"
sox -m "$tmp/arp4.wav" "$tmp/pad.wav" "$tmp/mix.wav" trim 0 16 norm -3
lame --quiet -t --cbr -b 96 -m m "$tmp/mix.wav" tolvane-loop.mp3
echo "wrote $(pwd)/tolvane-loop.mp3"

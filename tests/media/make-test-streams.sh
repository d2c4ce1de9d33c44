#!/usr/bin/env bash
# Makes the small test streams of tests/media: two seconds of a 440 Hz tone
# in each format the player decodes, with GStreamer's own encoders from
# Debian 12's packages (gstreamer1.0-tools, gstreamer1.0-plugins-base, -good
# and -bad). The media tests serve them from a local server; HLS segments are
# cut from tone-aac.ts and tone-aac.mp4 by the tests themselves.
#
#   tests/media/make-test-streams.sh    (writes into tests/media/)
set -euo pipefail
cd "$(dirname "$0")"
export GST_REGISTRY=$(mktemp -d)/registry.bin
trap 'rm -rf "$(dirname "$GST_REGISTRY")"' EXIT

tone() {   # rate, channels
  echo "audiotestsrc wave=sine freq=440 volume=0.4 num-buffers=$(( $1 * 2 / 1024 )) samplesperbuffer=1024 ! audio/x-raw,rate=$1,channels=$2 ! audioconvert"
}
run() { gst-launch-1.0 -q $* ; }

run "$(tone 44100 2) ! voaacenc bitrate=64000 ! audio/mpeg,stream-format=adts ! filesink location=tone.aac"
run "$(tone 44100 2) ! vorbisenc quality=0.1 ! oggmux ! filesink location=tone-vorbis.ogg"
run "$(tone 48000 2) ! opusenc bitrate=48000 ! oggmux ! filesink location=tone-opus.ogg"
run "$(tone 22050 1) ! flacenc ! oggmux ! filesink location=tone-flac.ogg"
# Second Ogg streams of another serial number: one after the other they make
# a chained stream, as icecast sends one at every change of title.
run "$(tone 44100 2) ! vorbisenc quality=0.1 ! oggmux ! filesink location=tone-vorbis-next.ogg"
run "$(tone 48000 2) ! opusenc bitrate=48000 ! oggmux ! filesink location=tone-opus-next.ogg"
run "$(tone 22050 1) ! flacenc ! filesink location=tone.flac"
run "$(tone 44100 2) ! voaacenc bitrate=64000 ! aacparse ! mpegtsmux ! filesink location=tone-aac.ts"
run "$(tone 44100 2) ! voaacenc bitrate=64000 ! aacparse ! mp4mux fragment-duration=500 streamable=true ! filesink location=tone-aac.mp4"
ls -l tone*

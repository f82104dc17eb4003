#!/usr/bin/env bash
# engine-bench.sh - the audio engine against its peers, in one run:
#   1. decoding: kvxplay --decode-only vs ffmpeg -i X -f null - (10-min VBR MP3 and FLAC),
#      CPU-time ratio (budget <= 1.2);
#   2. time from Play to the first sample at the output (budget 50 ms, local file);
#   3. CPU of real-time playback: kvxplay (null output in real time, and PulseAudio when a
#      server answers) vs mpv --ao=null and audacious headless (play-bench.sh).
# usage: engine-bench.sh [-n RUNS] [-b BUILD_DIR] [-w WORKDIR]
#   BUILD_DIR default build (needs targets kvxplay first_sample); WORKDIR default /tmp/kvx-bench.
#   PEERS (env) is the folder of the shared peer scripts (timeit.sh, play-bench.sh),
#   default ../shared/bench beside the checkout. Audio is generated with ffmpeg into WORKDIR, never committed.
set -euo pipefail
export LC_ALL=C.UTF-8
HERE=$(cd "$(dirname "$0")" && pwd)
RUNS=5 B="$HERE/../build" W=/tmp/kvx-bench
while [ $# -gt 0 ]; do
  case "$1" in
    -n) RUNS=$2; shift 2;; -b) B=$2; shift 2;; -w) W=$2; shift 2;;
    -h|--help) sed -n '2,12p' "$0"; exit 0;;
    *) echo "unknown option $1" >&2; exit 2;;
  esac
done
PEERS=${PEERS:-$HERE/../../shared/bench}
T="$PEERS/timeit.sh"
KVX="$B/program/kvxplay"
FIRST="$B/bin/first_sample"
[ -x "$KVX" ] && [ -x "$FIRST" ] || { echo "build kvxplay and first_sample in $B first" >&2; exit 1; }
mkdir -p "$W"
MP3=$W/long-10min-vbr.mp3 FLAC=$W/long-10min.flac CLIP=$W/clip-30s.mp3 SHORT=$W/short.wav
# Music-like material: a chord over pink noise, so the encoders do real work.
SRC=(-f lavfi -i "sine=f=220:d=600" -f lavfi -i "sine=f=277:d=600" -f lavfi -i "sine=f=330:d=600"
     -f lavfi -i "anoisesrc=c=pink:a=0.08:d=600"
     -filter_complex "[0][1][2][3]amix=inputs=4,aformat=channel_layouts=stereo")
[ -f "$MP3" ] || ffmpeg -v error -y "${SRC[@]}" -c:a libmp3lame -q:a 2 "$MP3"
[ -f "$FLAC" ] || ffmpeg -v error -y "${SRC[@]}" -c:a flac "$FLAC"
[ -f "$CLIP" ] || ffmpeg -v error -y -i "$MP3" -t 30 -c copy "$CLIP"
[ -f "$SHORT" ] || ffmpeg -v error -y -f lavfi -i "sine=f=440:d=2" -ac 2 "$SHORT"
cat "$MP3" "$FLAC" > /dev/null

cpu() { awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^cpu_s=/) { split($i, a, "="); print a[2] } }' <<<"$1"; }
pair() { # label file
  local a b
  a=$("$T" -n "$RUNS" -l "ffmpeg -f null ($1)" -- ffmpeg -v quiet -i "$2" -f null -); echo "$a"
  b=$("$T" -n "$RUNS" -l "kvxplay --decode-only ($1)" -- "$KVX" --decode-only "$2"); echo "$b"
  awk -v k="$(cpu "$b")" -v f="$(cpu "$a")" 'BEGIN { printf "  -> CPU ratio kvxplay/ffmpeg: %.2f (budget 1.20)\n", k / f }'
}
echo "== decoding to null, 10 min"
pair mp3 "$MP3"
pair flac "$FLAC"

echo "== Play to first sample at the output"
"$FIRST" "$SHORT" null 21
if pactl info > /dev/null 2>&1; then "$FIRST" "$SHORT" pulse 21; else echo "(no PulseAudio server: pulse skipped)"; fi

echo "== real-time playback of 30 s of MP3"
"$T" -n "$RUNS" -l "kvxplay -o null (real time)" -- "$KVX" -o null "$CLIP"
if pactl info > /dev/null 2>&1; then
  "$T" -n "$RUNS" -l "kvxplay -o pulse" -- "$KVX" -o pulse "$CLIP"
fi
if [ -x "$PEERS/play-bench.sh" ] && command -v mpv > /dev/null && command -v audacious > /dev/null; then
  "$PEERS/play-bench.sh" -n "$RUNS" -t 30 -w "$W/play" "$CLIP"
else
  echo "(mpv/audacious or play-bench.sh missing: peers skipped)"
fi

#!/usr/bin/env bash
# Ten-band equalizer cost of Korvex beside sox and ffmpeg, on the same generated file in the
# same run: each tool decodes the file once without and once with ten one-octave peaking
# bands (the same "smile" curve); the difference in CPU time is the equalizer's own cost,
# given in ns per stereo frame and as ratios against Korvex.
#
# usage: eq-compare.sh [-n RUNS] [-m MINUTES] KORVEX_EQ_FILE
#   KORVEX_EQ_FILE: the korvex_eq_file program built from bench/shaping.
#   RUNS (default 5): medians of this many runs. MINUTES (default 5): length of the file.
# needs: ffmpeg sox time
set -euo pipefail
export LC_ALL=C.UTF-8
RUNS=5 MIN=5
while [ $# -gt 0 ]; do
  case "$1" in
    -n) RUNS=$2; shift 2;; -m) MIN=$2; shift 2;;
    -h|--help) sed -n '2,11p' "$0"; exit 0;;
    *) break;;
  esac
done
[ $# -eq 1 ] || { echo "usage: eq-compare.sh [-n RUNS] [-m MINUTES] KORVEX_EQ_FILE" >&2; exit 2; }
KORVEX=$1
for tool in ffmpeg sox /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 2; }
done

DIR=${TMPDIR:-/tmp}/korvex-eq-bench
mkdir -p "$DIR"
WAV=$DIR/pink-${MIN}min.wav
if [ ! -s "$WAV" ]; then
  # Two independent pink noises as left and right, 16-bit 44.1 kHz.
  ffmpeg -v error -y -f lavfi -i "anoisesrc=d=$((MIN * 60)):c=pink:r=44100:a=0.25:seed=1" \
    -f lavfi -i "anoisesrc=d=$((MIN * 60)):c=pink:r=44100:a=0.25:seed=2" \
    -filter_complex amerge=inputs=2 -c:a pcm_s16le "$WAV"
fi
cat "$WAV" > /dev/null   # warm cache
FRAMES=$((MIN * 60 * 44100))

SOXEQ=() FFEQ=""
for b in 31:4 62:3 125:2 250:0 500:-1 1000:-1 2000:0 4000:2 8000:3 16000:4; do
  SOXEQ+=(equalizer "${b%:*}" 1o "${b#*:}")
  FFEQ+="${FFEQ:+,}equalizer=f=${b%:*}:t=o:w=1:g=${b#*:}"
done

# Median CPU seconds (user + system) of RUNS runs of a command.
cpu() {
  local t=$DIR/time.txt i
  for ((i = 0; i < RUNS; i++)); do
    /usr/bin/time -f "%U %S" -o "$t" "$@" > /dev/null 2>&1
    awk '{ printf "%.3f\n", $1 + $2 }' "$t"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Plain and equalized runs are interleaved per tool so a drifting machine hits both alike.
declare -A PLAIN EQ
PLAIN[korvex]=$(cpu "$KORVEX" "$WAV" --no-eq);  EQ[korvex]=$(cpu "$KORVEX" "$WAV")
PLAIN[sox]=$(cpu sox "$WAV" -n);                  EQ[sox]=$(cpu sox "$WAV" -n "${SOXEQ[@]}")
PLAIN[ffmpeg]=$(cpu ffmpeg -v quiet -filter_threads 1 -i "$WAV" -f null -)
EQ[ffmpeg]=$(cpu ffmpeg -v quiet -filter_threads 1 -i "$WAV" -af "$FFEQ" -f null -)

echo "ten-band equalizer on ${MIN} min of stereo 44.1 kHz ($FRAMES frames), median of $RUNS runs"
printf "%-8s %10s %10s %14s\n" tool "plain s" "eq s" "ns/frame"
declare -A NS
for t in korvex sox ffmpeg; do
  NS[$t]=$(awk -v a="${PLAIN[$t]}" -v b="${EQ[$t]}" -v f="$FRAMES" 'BEGIN { printf "%.1f", (b - a) * 1e9 / f }')
  printf "%-8s %10s %10s %14s\n" "$t" "${PLAIN[$t]}" "${EQ[$t]}" "${NS[$t]}"
done
awk -v k="${NS[korvex]}" -v s="${NS[sox]}" -v f="${NS[ffmpeg]}" 'BEGIN {
  if (k <= 0) { print "korvex cost below the timer resolution; use a longer file (-m)"; exit }
  printf "ratios: sox/korvex %.2f, ffmpeg/korvex %.2f\n", s / k, f / k }'

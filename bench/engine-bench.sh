#!/usr/bin/env bash
# engine-bench.sh - the audio engine against its peers, in one run:
#   1. decoding: kvxplay --decode-only vs ffmpeg -i X -f null - (10-min VBR MP3 and FLAC),
#      CPU-time ratio (budget <= 1.10);
#   2. time from Play to the first sample at the output (budget 50 ms, local file);
#   3. CPU of real-time playback: kvxplay (null output in real time, and PulseAudio when a
#      server answers) vs mpv --ao=null and audacious headless (play-bench.sh), the ratio to
#      audacious (budget <= 1.00), and each thread's wake-ups per second during playback
#      (voluntary context switches) of kvxplay -o null and audacious, with the CPU of their
#      steady state (from 5 s in, without the start's library loading).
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
    -h|--help) sed -n '2,14p' "$0"; exit 0;;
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
  awk -v k="$(cpu "$b")" -v f="$(cpu "$a")" 'BEGIN { printf "  -> CPU ratio kvxplay/ffmpeg: %.2f (budget 1.10)\n", k / f }'
}
# oncpu PID: nanoseconds all threads of PID have run (the scheduler's own count, exact where
# GNU time's CPU seconds come in 10 ms ticks).
oncpu() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
# wakeups LABEL SECONDS CMD...: runs CMD, and after SECONDS prints the voluntary context
# switches per second of each of its threads (the times a thread went to sleep and was woken),
# and the CPU of the steady state, from 5 s after the start to SECONDS: playing, without the
# loading of the program and its libraries.
wakeups() {
  local label=$1 secs=$2; shift 2
  "$@" > /dev/null 2>&1 &
  local pid=$! total=0 line="" c0 c1
  sleep 5
  c0=$(oncpu "$pid")
  sleep "$((secs - 5))"
  c1=$(oncpu "$pid")
  line=" steady_cpu_pct=$(awk -v a="$c0" -v b="$c1" -v s="$((secs - 5))" 'BEGIN { printf "%.3f", (b - a) / 1e7 / s }')  threads:"
  for t in /proc/$pid/task/*; do
    local n comm
    n=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2>/dev/null || echo 0)
    comm=$(cat "$t/comm" 2>/dev/null || echo "?")
    [ -n "$n" ] || n=0
    total=$((total + n))
    line+=" $comm=$(awk -v n="$n" -v s="$secs" 'BEGIN { printf "%.1f", n / s }')"
  done
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  awk -v l="$label" -v n="$total" -v s="$secs" -v t="$line" 'BEGIN { printf "%s  wakeups_per_s=%.1f %s\n", l, n / s, t }'
}
echo "== decoding to null, 10 min"
pair mp3 "$MP3"
pair flac "$FLAC"

echo "== Play to first sample at the output"
"$FIRST" "$SHORT" null 21
if pactl info > /dev/null 2>&1; then "$FIRST" "$SHORT" pulse 21; else echo "(no PulseAudio server: pulse skipped)"; fi

echo "== real-time playback of 30 s of MP3"
k=$("$T" -n "$RUNS" -l "kvxplay -o null (real time)" -- "$KVX" -o null "$CLIP"); echo "$k"
if pactl info > /dev/null 2>&1; then
  "$T" -n "$RUNS" -l "kvxplay -o pulse" -- "$KVX" -o pulse "$CLIP"
fi
if [ -x "$PEERS/play-bench.sh" ] && command -v mpv > /dev/null && command -v audacious > /dev/null; then
  peers=$("$PEERS/play-bench.sh" -n "$RUNS" -t 30 -w "$W/play" "$CLIP"); echo "$peers"
  aud=$(grep '^audacious' <<<"$peers" || true)
  if [ -n "$aud" ]; then
    awk -v k="$(cpu "$k")" -v a="$(cpu "$aud")" 'BEGIN { if (a > 0) printf "  -> CPU ratio kvxplay -o null/audacious: %.2f (budget 1.00)\n", k / a }'
    # The same audacious as play-bench.sh runs (its private home there holds the SDL output choice).
    AH="$W/play/audacious-home"
    wakeups "kvxplay -o null (20 s into $(basename "$CLIP"))" 20 "$KVX" -o null "$CLIP"
    wakeups "audacious -H -q (20 s into $(basename "$CLIP"))" 20 env HOME="$AH" XDG_CONFIG_HOME="$AH/.config" \
      XDG_RUNTIME_DIR="$AH" DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy audacious -H -q "$CLIP"
  fi
else
  echo "(mpv/audacious or play-bench.sh missing: peers skipped)"
fi

#!/bin/bash
# CPU of the picture pages under Xvfb, each over the same span, as a percentage of one core
# (user + system from /proc/PID/stat):
#   1. the player playing a 60 s 720p clip (handed in on the command line) next to
#      `mpv --vo=gpu` on the same clip; both draw with Mesa's software OpenGL;
#   2. the visualisation page drawing a projectM preset while a tone plays, next to the same
#      program playing the tone with no page (the engine alone).
#
#   bench/pages/video_cpu.sh [BUILD_DIR] [SECONDS]      (defaults: build-ci, 30)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-ci}
span=${2:-30}
prog=$build/program/Korvex
vis=$build/bin/vis_cpu
for f in "$prog" "$vis"; do
    [ -x "$f" ] || { echo "video_cpu.sh: $f is missing (cmake --build $build --target Korvex vis_cpu)" >&2; exit 1; }
done
command -v mpv >/dev/null || "$here/../player/setup"

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display QT_QPA_PLATFORM=xcb KORVEX_AUDIO_OUTPUT=null DBUS_SESSION_BUS_ADDRESS=disabled:
export ASAN_OPTIONS=detect_leaks=0
sleep 1

clip=$work/clip.mp4
ffmpeg -loglevel error -f lavfi -i "testsrc2=s=1280x720:r=30:d=60" -f lavfi -i "sine=f=440:d=60" \
       -c:v mpeg4 -q:v 4 -c:a aac -shortest "$clip"
tone=$work/tone.wav
ffmpeg -loglevel error -f lavfi -i "sine=f=220:d=$((span + 30))" -ac 2 "$tone"

ticks=$(getconf CLK_TCK)
cpu() {
    local a b
    a=$(awk '{print $14 + $15}' "/proc/$1/stat")
    sleep "$2"
    b=$(awk '{print $14 + $15}' "/proc/$1/stat")
    awk -v d=$((b - a)) -v t="$ticks" -v s="$2" 'BEGIN { printf "%.1f", 100 * d / t / s }'
}
rss() { awk '/VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }
# measure NAME CMD... : CPU and memory of CMD over the span, after it has settled
measure() {
    local name=$1; shift
    "$@" >"$work/$name.log" 2>&1 &
    local p=$!
    pids+=("$p")
    sleep 5
    local c r
    c=$(cpu "$p" "$span")
    r=$(rss "$p")
    kill "$p"; wait "$p" 2>/dev/null || true
    echo "$c $r"
}

home=$work/home
cp -r "$build/program/." "$home"
rm -f "$home/Korvex"
read -r korvex korvex_rss < <(KORVEX_HOME=$home measure korvex "$prog" "$clip")
read -r peer peer_rss < <(measure mpv mpv --no-config --vo=gpu --gpu-sw=yes --ao=null --geometry=1280x720 --really-quiet "$clip")
read -r visc vis_rss < <(measure vis "$vis" --vis "$tone")
read -r engine engine_rss < <(measure engine "$vis" --engine "$tone")

echo "video_cpu.sh: ${span} s each, $(nproc) cores, $(mpv --version | head -1 | cut -d' ' -f1-2), $(basename "$build")"
printf '  %-44s %6s %% of a core  %5s MB\n' "Korvex playing the 720p clip" "$korvex" "$korvex_rss"
printf '  %-44s %6s %% of a core  %5s MB\n' "mpv --vo=gpu --gpu-sw=yes --ao=null" "$peer" "$peer_rss"
awk -v a="$korvex" -v b="$peer" 'BEGIN { if (b > 0) printf "  video ratio Korvex / mpv: %.2f\n", a / b }'
printf '  %-44s %6s %% of a core  %5s MB\n' "visualisation page drawing, tone playing" "$visc" "$vis_rss"
printf '  %-44s %6s %% of a core  %5s MB\n' "the engine alone playing the tone" "$engine" "$engine_rss"

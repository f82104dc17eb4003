#!/bin/bash
# Long-session memory of the real player under Xvfb: it plays a local ICY station whose title
# changes every TITLE_SECONDS, and the window's resident memory (VmRSS) is read every
# SAMPLE_SECONDS. Prints one line per sample and the growth after the first minute, against
# the budget of 1 MB an hour.
#
#   bench/player/soak.sh [BUILD_DIR] [MINUTES] [TITLE_SECONDS] [SAMPLE_SECONDS]
#                        (defaults: build-ci, 30, 1, 60)
#
# The station is bench/player/icy_station.py serving a generated 128 kbit/s MP3 in a loop.
# The program folder is copied first, so a rebuild while the soak runs does not touch it.
# Sound goes to the null output in real time. The title the player shows is read through its
# MPRIS service on a private session bus, so the series says whether titles kept arriving.
# With SOAK_HEAPTRACK=1 the player runs under heaptrack (bench/player/setup installs it) and
# the profile is kept in SOAK_OUT (default: the current folder).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-ci}
minutes=${2:-30}
title_seconds=${3:-1}
sample=${4:-60}
out=${SOAK_OUT:-$PWD}
[ -x "$build/program/Korvex" ] || { echo "soak.sh: $build/program/Korvex is missing" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "soak.sh: Xvfb is missing" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp -a "$build/program" "$work/program"
prog=$work/program/Korvex
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
display=:$((60 + RANDOM % 30))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display QT_QPA_PLATFORM=xcb KORVEX_AUDIO_OUTPUT=null
eval "$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 |
        { read -r a; read -r p; echo "export DBUS_SESSION_BUS_ADDRESS='$a'; buspid=$p"; })"
pids+=("$buspid")

ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=60" -f lavfi -i "anoisesrc=d=60:a=0.05" \
       -filter_complex "amix=inputs=2" -ac 2 -ar 44100 -b:a 128k "$work/loop.mp3"
python3 "$here/icy_station.py" "$work/loop.mp3" 128 "$title_seconds" "$work/port" >/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "soak.sh: the station did not start" >&2; exit 1; }
url="http://127.0.0.1:$(cat "$work/port")/stream"
printf '#EXTM3U\n#EXTINF:-1,Soak Station\n%s\n' "$url" >"$work/station.m3u"

title() {
    dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.korvex /org/mpris/MediaPlayer2 \
        org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player string:Metadata 2>/dev/null |
        awk '/xesam:title/ {getline; sub(/^[^"]*"/, ""); sub(/"[^"]*$/, ""); print; exit}'
}
status() {
    dbus-send --session --print-reply=literal --dest=org.mpris.MediaPlayer2.korvex /org/mpris/MediaPlayer2 \
        org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player string:PlaybackStatus 2>/dev/null |
        awk '{print $NF}'
}

launcher=()
if [ "${SOAK_HEAPTRACK:-0}" = 1 ]; then
    command -v heaptrack >/dev/null || "$here/setup" heaptrack
    # One profile per process, named by heaptrack after the program and its id: the player
    # starts helper modes of itself, which must not write into the player's profile.
    launcher=(heaptrack)
    cd "$out"
fi
"${launcher[@]}" "$prog" "$work/station.m3u" >"$work/player.log" 2>&1 &
lp=$!
pids+=("$lp")
# The player's own process (heaptrack runs it as a child).
kp=$lp
for _ in $(seq 100); do
    if [ "${#launcher[@]}" -eq 0 ]; then break; fi
    c=$(pgrep -n -P "$lp" -x Korvex || true)
    [ -n "$c" ] && { kp=$c; break; }
    sleep 0.1
done

rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
echo "soak.sh: $minutes min, a title every $title_seconds s, resident memory every $sample s, $(date -u +%FT%TZ)"
printf '  %8s %10s  %-10s %s\n' "seconds" "VmRSS kB" "state" "title shown"
start=$(date +%s)
end=$((start + minutes * 60))
first_minute=""
last=""
next=$((start + 20))   # one early sample, then every SAMPLE_SECONDS from the start
while :; do
    now=$(date +%s)
    if [ "$now" -lt "$next" ]; then sleep $((next - now)); fi
    kill -0 "$kp" 2>/dev/null || { echo "soak.sh: the player ended early" >&2; tail -20 "$work/player.log" >&2; exit 1; }
    t=$(( $(date +%s) - start ))
    r=$(rss "$kp")
    printf '  %8d %10d  %-10s %s\n' "$t" "$r" "$(status)" "$(title)"
    if [ -z "$first_minute" ] && [ "$t" -ge 60 ]; then first_minute=$r; first_t=$t; fi
    last=$r; last_t=$t
    [ "$next" -ge "$end" ] && break
    next=$((start + (t / sample + 1) * sample))
    [ "$next" -gt "$end" ] && next=$end
done
if [ -n "$first_minute" ] && [ "$last_t" -gt "$first_t" ]; then
    awk -v a="$first_minute" -v b="$last" -v s="$((last_t - first_t))" 'BEGIN {
        rate = (b - a) / s * 3600
        printf "  growth after the first minute: %+d kB over %d s = %+.0f kB an hour (budget 1024: %s)\n",
               b - a, s, rate, rate <= 1024 ? "within" : "OVER" }'
fi
if [ "${#launcher[@]}" -gt 0 ]; then
    kill -TERM "$kp" 2>/dev/null || true
    wait "$lp" 2>/dev/null || true
    echo "  heaptrack profile: $(ls -t "$out"/heaptrack.Korvex.* 2>/dev/null | head -1)"
fi

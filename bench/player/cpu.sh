#!/bin/bash
# CPU of the real player under Xvfb: the idle main window, then playback of one file with the
# spectrum drawing, each over the same span, next to mpv: an idle mpv window
# (`--idle --force-window`) and `mpv --no-video --ao=null` playing the same file. Both sound
# through null outputs that keep real time. CPU is user + system time from /proc/PID/stat
# (children not included), as a percentage of one core. Wake-ups are the context switches of
# the same span (voluntary and not, from /proc/PID/task/*/status) per second: of the main
# thread and of all threads.
#
#   bench/player/cpu.sh [BUILD_DIR] [SECONDS] [BEFORE_BUILD_DIR]   (defaults: build-player, 30)
#
# With BEFORE_BUILD_DIR (a build of an older commit) both players run the same spans, one after
# the other, and the figures show side by side.
#
# Needs Xvfb and dbus-daemon (scripts/setup) and mpv (bench/player/setup installs it). The
# playback state is checked through the player's MPRIS service on a private session bus.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-player}
span=${2:-30}
before=${3:-}
prog=$build/program/Korvex
[ -x "$prog" ] || { echo "cpu.sh: $prog is missing (cmake --build $build --target Korvex)" >&2; exit 1; }
[ -z "$before" ] || [ -x "$before/program/Korvex" ] || { echo "cpu.sh: $before/program/Korvex is missing" >&2; exit 1; }
command -v mpv >/dev/null || "$here/setup"
command -v Xvfb >/dev/null || { echo "cpu.sh: Xvfb is missing" >&2; exit 1; }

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
export DISPLAY=$display QT_QPA_PLATFORM=xcb KORVEX_AUDIO_OUTPUT=null
eval "$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 |
        { read -r a; read -r p; echo "export DBUS_SESSION_BUS_ADDRESS='$a'; buspid=$p"; })"
pids+=("$buspid")
sleep 1

# The file lies in a folder of its own beside the build, not under /tmp: a file handed in moves
# the folder page's tree to its folder, and the tree follows every change of that folder's
# parents, so a file under the busy /tmp of a shared machine would measure the other
# processes' temporary files instead of the window.
music=$(cd "$build" && pwd)/bench-music
mkdir -p "$music"
file=$music/music-$((span + 30))s.mp3
[ -s "$file" ] ||
    ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=$((span + 30))" \
           -f lavfi -i "anoisesrc=d=$((span + 30)):a=0.05" -filter_complex "amix=inputs=2" \
           -ac 2 -ar 44100 -b:a 192k "$file"

ticks=$(getconf CLK_TCK)
# switches PID -> one line per thread: tid and its context switches so far
switches() {
    local t
    for t in /proc/"$1"/task/*; do
        awk -v tid="${t##*/}" '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print tid, n }' "$t/status" 2>/dev/null
    done
}
# cpu PID SECONDS -> per cent of one core over that span; sets wakes ("main M/s, all A/s")
cpu() {
    local a b
    switches "$1" >"$work/sw.a"
    a=$(awk '{print $14 + $15}' "/proc/$1/stat")
    sleep "$2"
    b=$(awk '{print $14 + $15}' "/proc/$1/stat")
    switches "$1" >"$work/sw.b"
    wakes=$(awk -v main="$1" -v s="$2" 'NR == FNR { a[$1] = $2; next }
        ($1 in a) { d = $2 - a[$1]; all += d; if ($1 == main) m = d }
        END { printf "main %.1f/s, all %.1f/s", m / s, all / s }' "$work/sw.a" "$work/sw.b")
    awk -v d=$((b - a)) -v t="$ticks" -v s="$2" 'BEGIN { printf "%.1f", 100 * d / t / s }'
}
rss() { awk '/VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }
status() {
    dbus-send --session --print-reply=literal --dest=org.mpris.MediaPlayer2.korvex /org/mpris/MediaPlayer2 \
        org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player string:PlaybackStatus 2>/dev/null |
        awk '{print $NF}'
}

# measure PROGRAM -> sets idle, idle_rss, play, play_rss, state, how
measure() {
    local prog=$1 kp
    # Idle: the window up, nothing playing.
    "$prog" >"$work/idle.log" 2>&1 &
    kp=$!
    pids+=("$kp")
    sleep 6
    cpu "$kp" "$span" >"$work/cpu"
    idle=$(cat "$work/cpu") idle_wakes=$wakes
    idle_rss=$(rss "$kp")
    kill "$kp"; wait "$kp" 2>/dev/null || true

    # Playback: the file handed in on the command line, spectrum on the player bar.
    "$prog" "$file" >"$work/play.log" 2>&1 &
    kp=$!
    pids+=("$kp")
    sleep 4
    how="handed in on the command line"
    if [ "$(status)" != "Playing" ]; then
        how="started by MPRIS Play"
        dbus-send --session --dest=org.mpris.MediaPlayer2.korvex /org/mpris/MediaPlayer2 \
            org.mpris.MediaPlayer2.Player.Play
        sleep 2
    fi
    state=$(status)
    cpu "$kp" "$span" >"$work/cpu"
    play=$(cat "$work/cpu") play_wakes=$wakes
    play_rss=$(rss "$kp")
    [ "$(status)" = "Playing" ] || state="$state (not playing at the end)"
    kill "$kp"; wait "$kp" 2>/dev/null || true
}

if [ -n "$before" ]; then
    measure "$before/program/Korvex"
    b_idle=$idle b_idle_rss=$idle_rss b_play=$play b_play_rss=$play_rss b_state=$state
    b_idle_wakes=$idle_wakes b_play_wakes=$play_wakes
fi
measure "$prog"

# The peer on the same file.
mpv --no-config --no-video --ao=null --really-quiet "$file" &
mp=$!
pids+=("$mp")
sleep 4
cpu "$mp" "$span" >"$work/cpu"
peer=$(cat "$work/cpu") peer_wakes=$wakes
peer_rss=$(rss "$mp")
kill "$mp"; wait "$mp" 2>/dev/null || true

# An idle mpv window, the peer of the idle player window.
mpv --no-config --idle=yes --force-window=yes --really-quiet &
mp=$!
pids+=("$mp")
sleep 4
cpu "$mp" "$span" >"$work/cpu"
peer_idle=$(cat "$work/cpu") peer_idle_wakes=$wakes
peer_idle_rss=$(rss "$mp")
kill "$mp"; wait "$mp" 2>/dev/null || true

echo "cpu.sh: ${span} s each, $(nproc) cores, $(mpv --version | head -1 | cut -d' ' -f1-2)"
line() { printf '  %-40s %6s %% of a core  %5s MB  wake-ups %s%s\n' "$1" "$2" "$3" "$4" "${5:+  ($5)}"; }
if [ -n "$before" ]; then
    line "Korvex idle window, before" "$b_idle" "$b_idle_rss" "$b_idle_wakes"
    line "Korvex playing, before" "$b_play" "$b_play_rss" "$b_play_wakes" "MPRIS: $b_state"
fi
line "Korvex idle window" "$idle" "$idle_rss" "$idle_wakes"
line "Korvex playing, spectrum running" "$play" "$play_rss" "$play_wakes" "MPRIS: $state, $how"
line "mpv --no-video --ao=null" "$peer" "$peer_rss" "$peer_wakes"
line "mpv idle window" "$peer_idle" "$peer_idle_rss" "$peer_idle_wakes"
awk -v a="$play" -v b="$peer" 'BEGIN { if (b > 0) printf "  playback ratio Korvex / mpv: %.1f\n", a / b }'

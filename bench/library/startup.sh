#!/usr/bin/env bash
# startup.sh - how long the player takes from its start to the all-songs page painted with a
# 100 000-entry library, and its resident memory with that page up; two builds side by side.
#
# usage: startup.sh [-n RUNS] [-e] [-q] BUILD_DIR [PEER_BUILD_DIR] [WORKDIR]
#   -e              also start BUILD_DIR with an empty library: the start-up floor without it
#   -q              no screen grabs: only "painted" (and RSS), for builds that write the paint
#                   line; the grabs of "settled" take a core from the start they measure
#   BUILD_DIR       a build tree holding program/Korvex (e.g. build)
#   PEER_BUILD_DIR  another build to measure in the same run (e.g. /work/before/build)
#   WORKDIR         scratch space (default /tmp/bench/startup): the 100 000-line media.list of
#                   ../shared/bench/biglist-make.sh with every listed file created (empty),
#                   wayALL.list naming them, findfolder.ini naming their folder.
#
# Each run starts the real player under its own Xvfb on a fresh copy of the program folder.
# Two figures per run:
#   painted  the player's own event log (KORVEX_EVENT_LOG) says when the song list first
#            painted rows; a build without that line shows "-".
#   settled  measured from outside, for any build: the screen is grabbed over and over and the
#            figure is the first grab equal to the screen it finally settles on (no change for
#            1.5 s). Grabbing costs CPU of its own, so it reads later than "painted".
#   RSS      the player's resident memory once the screen has settled.
# Medians over the runs; the machine's load moves all of them, so compare the two builds of
# the same run.
set -euo pipefail
RUNS=3 EMPTY="" QUIET=""
while [ $# -gt 0 ]; do
  case "$1" in -n) RUNS=$2; shift 2;; -e) EMPTY=1; shift;; -q) QUIET=1; shift;; *) break;; esac
done
[ $# -ge 1 ] || { sed -n '2,23p' "$0"; exit 2; }
BUILD=$1 PEER=${2:-} WORK=${3:-/tmp/bench/startup}
SHARED=${KORVEX_SHARED_BENCH:-$(cd "$(dirname "$0")/../../.." && pwd)/shared/bench}
for b in "$BUILD" $PEER; do
  [ -x "$b/program/Korvex" ] || { echo "no player at $b/program/Korvex" >&2; exit 1; }
done
for tool in Xvfb import md5sum iconv; do
  command -v "$tool" >/dev/null || { echo "startup.sh needs $tool (xvfb, imagemagick, coreutils, libc-bin)" >&2; exit 1; }
done
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

# The library: made once, kept for later runs.
if [ ! -s "$WORK/media.list" ]; then
  bash "$SHARED/biglist-make.sh" -n 100000 -p "$WORK/files" "$WORK/media.list.tmp"
  iconv -f UTF-16LE -t UTF-8 "$WORK/media.list.tmp" | sed '1s/^\xEF\xBB\xBF//' | tr -d '\r' |
    awk -F'|' '{ print $6 }' > "$WORK/paths.txt"
  sed 's|/[^/]*$||' "$WORK/paths.txt" | sort -u | xargs -d '\n' mkdir -p
  xargs -d '\n' touch < "$WORK/paths.txt"
  # wayALL.list: every library path, as a scan leaves it (UTF-16 LE with BOM, CR LF).
  { printf '\xff\xfe'; sed 's/$/\r/' "$WORK/paths.txt" | iconv -f UTF-8 -t UTF-16LE; } > "$WORK/wayALL.list"
  mv "$WORK/media.list.tmp" "$WORK/media.list"
fi

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }
now_ms() { date +%s%3N; }

# One start of the player of build $1 ($2 "empty": with no library); prints "painted_ms
# settled_ms rss_mib".
run_once() {
  local build=$1 empty=${2:-} run home log display xvfb pid t0 painted settled rss
  run=$(mktemp -d "$WORK/run.XXXXXX")
  home=$run/home log=$run/events.log
  cp -r "$build/program/." "$home"
  rm -f "$home/Korvex"
  if [ -z "$empty" ]; then
    cp "$WORK/media.list" "$WORK/wayALL.list" "$home/zunosys/"
    printf '%s\r\n' "$WORK/files" > "$home/zunosys/findfolder.ini"
  fi
  printf '\xff\xfe' > "$home/zunosys/video.list"
  mkdir -p "$run/xdg" && chmod 700 "$run/xdg"
  # A free display of our own.
  display=""
  for n in $(seq 140 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=:$n; break; }
  done
  [ -n "$display" ] || { echo "no free X display" >&2; return 1; }
  Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

  t0=$(now_ms)
  env DISPLAY="$display" QT_QPA_PLATFORM=xcb KORVEX_HOME="$home" KORVEX_EVENT_LOG="$log" \
    XDG_RUNTIME_DIR="$run/xdg" XDG_DATA_HOME="$run/data" XDG_CONFIG_HOME="$run/config" \
    DBUS_SESSION_BUS_ADDRESS=disabled: PULSE_SERVER=unix:/nonexistent \
    "$build/program/Korvex" >"$run/out.txt" 2>&1 &
  pid=$!

  # Grab the screen until it has left the empty screen and not changed for 1.5 s (20 s at
  # most). With -q nothing is grabbed: the player's own paint line is waited for, so that the
  # grabbing does not take a core from the start it measures.
  local blank="" last="" first_of_last=0 h t
  local deadline=$((t0 + 20000))
  while [ -n "$QUIET" ]; do
    t=$(now_ms)
    grep -q " songs painted " "$log" 2>/dev/null && { sleep 1.5; first_of_last=$t0; break; }
    [ "$t" -ge "$deadline" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  while [ -z "$QUIET" ]; do
    t=$(now_ms)
    h=$(DISPLAY=$display import -silent -window root rgb:- 2>/dev/null | md5sum | cut -c1-32)
    [ -z "$blank" ] && blank=$h
    if [ "$h" != "$last" ]; then
      last=$h first_of_last=$t
    fi
    [ "$last" != "$blank" ] && [ $((t - first_of_last)) -ge 1500 ] && break
    [ "$t" -ge "$deadline" ] && break
    kill -0 "$pid" 2>/dev/null || break
  done
  settled=$((first_of_last - t0))
  [ -n "$QUIET" ] && settled=-
  rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || echo -)
  painted=-
  if [ -s "$log" ]; then
    local at
    at=$(awk '/ songs painted / { print $NF; exit }' "$log")
    [ -n "$at" ] && painted=$((at - t0))
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$run"
  echo "$painted $settled ${rss:--}"
}

echo "start-up to the all-songs page, 100 000-entry library, median of $RUNS (goal: painted <= 500 ms)"
# Warm the page cache: the list and the folders are read once before the first timed start.
cat "$WORK/media.list" "$WORK/wayALL.list" > /dev/null
labels="this"
[ -n "$PEER" ] && labels="$labels peer"
[ -n "$EMPTY" ] && labels="$labels empty"
: > "$WORK/this.txt"; : > "$WORK/peer.txt"; : > "$WORK/empty.txt"
for i in $(seq "$RUNS"); do
  # Interleaved, so that a change of load touches both builds alike.
  for label in $labels; do
    build=$BUILD
    [ "$label" = peer ] && build=$PEER
    out=$(run_once "$build" "$([ "$label" = empty ] && echo empty)")
    echo "$out" >> "$WORK/$label.txt"
    echo "  run $i $label: painted/settled ms, RSS MiB: $out" >&2
  done
done
for label in $labels; do
  printf '%-5s painted %6s ms   settled %6s ms   RSS %6s MiB\n' "$label" \
    "$(awk '$1 != "-" { print $1 }' "$WORK/$label.txt" | median)" \
    "$(awk '{ print $2 }' "$WORK/$label.txt" | median)" \
    "$(awk '$3 != "-" { print $3 }' "$WORK/$label.txt" | median)"
done
echo "(this: $BUILD${PEER:+, peer: $PEER}${EMPTY:+, empty: $BUILD with no library})"

#!/bin/sh
# Renders the main window of the built player to PNG files, under a virtual screen.
#   scripts/screenshot.sh [BUILD_DIR] [OUT_DIR]
# Takes two pictures: the frame as it starts, and the frame with the side panel open.
# The player runs on a throw-away copy of the program folder, so nothing of yours changes.
# The player itself also takes KORVEX_SCREENSHOT_SIZE=WxH, KORVEX_SCREENSHOT_CLICKS=a,b (control
# names pressed before the picture, e.g. "SpeedButton74,d8,SpeedButton1" for the library
# settings) and KORVEX_SCREENSHOT_WAIT_MS (time for background pictures to arrive).
set -eu
BUILD=${1:-build}
OUT=${2:-screenshots}
EXE="$BUILD/program/Korvex"
[ -x "$EXE" ] || { echo "no player at $EXE: build the Korvex target first" >&2; exit 1; }
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$BUILD/program/." "$WORK/home"
rm -f "$WORK/home/Korvex"
mkdir -p "$WORK/run" && chmod 700 "$WORK/run"

shoot() { # name, extra environment
    name=$1; shift
    env KORVEX_HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data" DBUS_SESSION_BUS_ADDRESS=disabled: \
        KORVEX_SCREENSHOT="$OUT/$name.png" "$@" \
        xvfb-run -a -s "-screen 0 1280x720x24" "$EXE"
    echo "$OUT/$name.png"
}

shoot main-frame
shoot main-side-panel KORVEX_SCREENSHOT_SIDE=1

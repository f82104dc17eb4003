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

# scripts/screenshot.sh BUILD OUT looks : the dark and the white look on the song list, the
# now-playing page and the look settings, and both with another accent colour. The song list
# holds a few made-up entries; the list colours are each look's own.
[ "${3:-}" = looks ] || exit 0
mkdir -p "$WORK/music"
printf '%s\r\n' "$WORK/music" > "$WORK/home/zunosys/findfolder.ini"
python3 - "$WORK/home/zunosys/media.list" "$WORK/music" <<'PY'
import sys
rows = [("Blue in Green", "Miles Davis", "Kind of Blue", "Jazz", "1959", "5:37"),
        ("So What", "Miles Davis", "Kind of Blue", "Jazz", "1959", "9:22"),
        ("Teardrop", "Massive Attack", "Mezzanine", "Trip-Hop", "1998", "5:29"),
        ("Windowlicker", "Aphex Twin", "Windowlicker", "Electronic", "1999", "6:07"),
        ("Hyperballad", "Björk", "Post", "Electronic", "1995", "5:21"),
        ("Paranoid Android", "Radiohead", "OK Computer", "Rock", "1997", "6:23"),
        ("Karma Police", "Radiohead", "OK Computer", "Rock", "1997", "4:21"),
        ("Svefn-g-englar", "Sigur Rós", "Ágætis byrjun", "Post-Rock", "1999", "10:04")]
lines = ["|".join([t, a, al, g, y, sys.argv[2] + "/" + t + ".mp3", d]) for t, a, al, g, y, d in rows]
open(sys.argv[1], "wb").write(("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-16-le"))
for t, *_ in rows:  # the list shows only files that are there
    open(sys.argv[2] + "/" + t + ".mp3", "wb").close()
PY
cp "$WORK/home/zunosys/fon/fon.ini" "$WORK/fon.shipped"
look() { # dark|white [accent line value]
    python3 - "$WORK/fon.shipped" "$WORK/home/zunosys/fon/fon.ini" "$@" <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
dark = sys.argv[3] == "dark"
lines[0] = b"0" if dark else b"1"
if dark:  # the dark look's list colours: background, text, odd and even rows
    lines[8], lines[9], lines[11], lines[12] = b"2629660", b"15920360", b"3418660", b"2629660"
if len(sys.argv) > 4:
    lines[14] = sys.argv[4].encode()
open(sys.argv[2], "wb").write(b"\r\n".join(lines))
PY
}
for kind in white dark; do
    look "$kind"
    shoot "$kind-library" KORVEX_SCREENSHOT_SIZE=1018x722
    shoot "$kind-now-playing" KORVEX_SCREENSHOT_SIZE=1018x722 KORVEX_SCREENSHOT_CLICKS=SpeedButton69
    shoot "$kind-settings-basic" KORVEX_SCREENSHOT_SIZE=1018x722 KORVEX_SCREENSHOT_WAIT_MS=800 \
        KORVEX_SCREENSHOT_CLICKS=SpeedButton74,d8,SpeedButton32
    shoot "$kind-settings-lists" KORVEX_SCREENSHOT_SIZE=1018x722 KORVEX_SCREENSHOT_WAIT_MS=800 \
        KORVEX_SCREENSHOT_CLICKS=SpeedButton74,d8,SpeedButton32,SpeedButton34
    # Another accent: a warm red (red 196, green 43, blue 28 as the file keeps it).
    look "$kind" 1846212
    shoot "$kind-library-red-accent" KORVEX_SCREENSHOT_SIZE=1018x722
done

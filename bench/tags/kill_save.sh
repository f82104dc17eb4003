#!/bin/bash
# Kills the tag editor's save with SIGKILL at random moments while it rewrites a big FLAC file
# with a big picture, and checks after each kill that the file is byte for byte either the old
# or the new one and still decodes.
#   bench/tags/kill_save.sh [BUILD_DIR] [RUNS] [MINUTES]
# Defaults: build-ci, 20 runs, 26 minutes of stereo white noise (about 200 MB of FLAC).
set -eu
BUILD=${1:-build-ci}
RUNS=${2:-20}
MINUTES=${3:-26}
HELPER="$BUILD/bin/tag_save_helper"
[ -x "$HELPER" ] || { echo "no $HELPER: build the tag_save_helper target first" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FILE="$WORK/big.flac"

ffmpeg -nostdin -loglevel error -y -f lavfi -i "anoisesrc=d=$((MINUTES * 60)):c=white:r=44100:a=0.9" \
    -ac 2 -c:a flac "$FILE"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=4000x4000 -frames:v 1 -q:v 1 "$WORK/cover.jpg"
echo "file: $(stat -c %s "$FILE") bytes, picture: $(stat -c %s "$WORK/cover.jpg") bytes"

# The two states the helper alternates between, and a check that saving is repeatable.
"$HELPER" "$FILE" once "state 1" "$WORK/cover.jpg" >/dev/null
start=$(date +%s.%N)
"$HELPER" "$FILE" once "state 0" >/dev/null
end=$(date +%s.%N)
A=$(sha256sum < "$FILE")
"$HELPER" "$FILE" once "state 1" >/dev/null
B=$(sha256sum < "$FILE")
"$HELPER" "$FILE" once "state 0" >/dev/null
[ "$(sha256sum < "$FILE")" = "$A" ] || { echo "saving the same tags twice gave different files" >&2; exit 1; }
SAVE=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
echo "one save: ${SAVE}s"

old=0; new=0; bad=0
for run in $(seq 1 "$RUNS"); do
    "$HELPER" "$FILE" loop >/dev/null &
    pid=$!
    # A random moment within the first few saves.
    delay=$(awk -v s="$SAVE" -v r="$RANDOM" 'BEGIN { printf "%.3f", s * 3 * r / 32767 }')
    sleep "$delay"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    now=$(sha256sum < "$FILE")
    if [ "$now" = "$A" ]; then state=A; old=$((old + 1));
    elif [ "$now" = "$B" ]; then state=B; new=$((new + 1));
    else state=NEITHER; bad=$((bad + 1)); fi
    if ffmpeg -nostdin -v error -xerror -i "$FILE" -f null - 2>"$WORK/decode.log"; then plays=yes; else plays=NO; bad=$((bad + 1)); fi
    leftovers=$(find "$WORK" -maxdepth 1 -name 'big.flac?*' | wc -l)
    echo "run $run: killed after ${delay}s, file is state $state, decodes: $plays, temporary files left: $leftovers"
    find "$WORK" -maxdepth 1 -name 'big.flac?*' -delete
done
echo "result: $old times state A, $new times state B, $bad failures in $RUNS runs"
[ "$bad" -eq 0 ]

#!/usr/bin/env bash
# Loudness analysis of a library (the 5 000-file benchmark corpus): CPU per file of
# `kvxplay --analyze` and of the library's background analysis (loudness_stall_bench, which also
# gives the UI-thread stall while it runs), against `loudgain` on the same files.
#
# usage: bench/loudness/analysis-bench.sh BUILD CORPUS_LIBRARY [MAX_FILES]
#   BUILD: a release build folder (program/kvxplay, bin/loudness_stall_bench)
#   CORPUS_LIBRARY: ../shared/bench/make-corpus.sh's OUTDIR/library
set -euo pipefail
BUILD=${1:?BUILD}
LIB=${2:?CORPUS_LIBRARY}
MAX=${3:-100000}
LIST=$(mktemp)
trap 'rm -f "$LIST"' EXIT
find "$LIB" -type f \( -name '*.mp3' -o -name '*.flac' -o -name '*.ogg' -o -name '*.opus' -o -name '*.m4a' \) \
  | sort | head -n "$MAX" >"$LIST"
N=$(wc -l <"$LIST")
echo "files: $N"

cpu() { # command... -> user+system seconds of the whole run
  local t
  t=$( { /usr/bin/time -f '%U %S' "$@" >/dev/null 2>/dev/null; } 2>&1 | tail -1)
  awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%.2f", a[1] + a[2] }'
}
per() { awk -v s="$1" -v n="$N" 'BEGIN { printf "%.1f", s * 1000 / n }'; }

# Both read every file once, one process, in batches small enough for the command line.
K=0 L=0
while mapfile -t -n 200 batch && [ ${#batch[@]} -gt 0 ]; do
  k=$(cpu "$BUILD/program/kvxplay" --analyze "${batch[@]}" || true)
  l=$(cpu loudgain -q -O "${batch[@]}" || true)
  K=$(awk -v a="$K" -v b="$k" 'BEGIN { print a + b }')
  L=$(awk -v a="$L" -v b="$l" 'BEGIN { print a + b }')
done <"$LIST"
echo "kvxplay --analyze: ${K} s CPU, $(per "$K") ms/file"
echo "loudgain:          ${L} s CPU, $(per "$L") ms/file"
awk -v k="$K" -v l="$L" 'BEGIN { if (l > 0) printf "ratio kvxplay/loudgain: %.2f\n", k / l }'

# The background analysis as the player runs it (idle priority), with the UI-thread stall.
DIR=$(mktemp -d)
while read -r f; do ln -s "$f" "$DIR/$(echo "$f" | md5sum | cut -c1-12).${f##*.}"; done <"$LIST"
"$BUILD/bin/loudness_stall_bench" "$DIR"
rm -rf "$DIR"

#!/usr/bin/env bash
# run-library-bench.sh - the library benchmarks on generated data.
#
# usage: run-library-bench.sh [-n RUNS] LIBRARY_BENCH CORPUS_LIBRARY_DIR [WORKDIR]
#   LIBRARY_BENCH       the built library_bench program
#   CORPUS_LIBRARY_DIR  the "library" folder of ../shared/bench/make-corpus.sh's output
#   WORKDIR             scratch space (default /tmp/bench/library); a 100 000-line media.list
#                       is written there by biglist-make.sh, with every listed file created
#                       (empty) so that the existence checks find real files.
set -euo pipefail
RUNS=5
[ "${1:-}" = -n ] && { RUNS=$2; shift 2; }
[ $# -ge 2 ] || { sed -n '2,10p' "$0"; exit 2; }
BENCH=$1 LIB=$2 WORK=${3:-/tmp/bench/library}
SHARED=${KORVEX_SHARED_BENCH:-$(cd "$(dirname "$0")/../../.." && pwd)/shared/bench}
mkdir -p "$WORK"
"$BENCH" scan --repeat "$RUNS" "$LIB"
if [ ! -s "$WORK/media.list" ]; then
  bash "$SHARED/biglist-make.sh" -n 100000 -p "$WORK/files" "$WORK/media.list"
  # Create the listed files: field 6 of every line.
  iconv -f UTF-16LE -t UTF-8 "$WORK/media.list" | sed '1s/^\xEF\xBB\xBF//' | tr -d '\r' |
    awk -F'|' '{ print $6 }' > "$WORK/paths.txt"
  sed 's|/[^/]*$||' "$WORK/paths.txt" | sort -u | xargs -d '\n' mkdir -p
  xargs -d '\n' touch < "$WORK/paths.txt"
fi
"$BENCH" list --repeat "$RUNS" "$WORK/media.list"

#!/bin/bash
# Kills the player's save paths (settings files, a playlist, the library list) with SIGKILL at
# random moments and checks every file afterwards: each must be wholly the old generation or
# wholly the new one, never a cut or empty file.
#
#   bench/kill_during_save.sh [BUILD_DIR] [RUNS]      (defaults: build-ci, 200)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-ci}
runs=${2:-200}
bin=$build/bin/save_loop
[ -x "$bin" ] || cmake --build "$build" --target save_loop >/dev/null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" "$work/A" A
"$bin" "$work/B" B
mapfile -t files < <(cd "$work/A" && find . -type f ! -name '.*' | sed 's|^\./||' | sort)

declare -A old new
cut=0 leftovers=0
for f in "${files[@]}"; do old[$f]=0; new[$f]=0; done
for ((i = 1; i <= runs; i++)); do
    rm -rf "$work/run"
    cp -a "$work/A" "$work/run"
    "$bin" "$work/run" loop >"$work/out" 2>/dev/null &
    pid=$!
    # Once it saves, a random moment within the next second (a generation takes some 50 ms).
    until grep -q saving "$work/out" 2>/dev/null; do sleep 0.01; done
    sleep "0.$(printf '%03d' $((RANDOM % 1000)))"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    for f in "${files[@]}"; do
        if cmp -s "$work/run/$f" "$work/A/$f"; then
            old[$f]=$((old[$f] + 1))
        elif cmp -s "$work/run/$f" "$work/B/$f"; then
            new[$f]=$((new[$f] + 1))
        else
            cut=$((cut + 1))
            echo "run $i: $f is neither the old nor the new file" >&2
        fi
    done
    # Temporary files of a save the kill interrupted (harmless: never read, replaced next time).
    leftovers=$((leftovers + $(comm -13 <(cd "$work/A" && find . -type f | sort) \
                                        <(cd "$work/run" && find . -type f | sort) | wc -l)))
done

printf '%-28s %6s %6s\n' file old new
for f in "${files[@]}"; do printf '%-28s %6d %6d\n' "$f" "${old[$f]}" "${new[$f]}"; done
echo "runs: $runs, files cut: $cut, leftover temporary files: $leftovers"
[ "$cut" -eq 0 ]

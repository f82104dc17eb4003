#!/bin/bash
# Runs every case of ui_stall_scenarios, each in a fresh process, and prints their longest
# UI-thread stalls (budget 50 ms).
#
#   bench/player/ui_stall_scenarios.sh [BUILD_DIR] [LIBRARY_FILES]   (defaults: build-ci, 5000)
#
# The library case uses a library folder kept in BUILD_DIR/stall-library (made on the first
# run). Before it, as root, the kernel's page, dentry and inode caches are dropped, so the
# start walks and reads a cold folder from disk; without root it runs warm and says so.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-ci}
files=${2:-5000}
prog=$build/bin/ui_stall_scenarios
[ -x "$prog" ] || { echo "ui_stall_scenarios.sh: $prog is missing" >&2; exit 1; }

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} DBUS_SESSION_BUS_ADDRESS=disabled:
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

run() { "$prog" "$@" 2>/dev/null | sed -n '/^ui_stall_scenarios /,$p'; }

for scenario in stalled-station refused unanswered crossfade; do
    run "$scenario"
done

library=$build/stall-library
if [ ! -f "$library/.complete" ]; then
    "$prog" library-start "$files" "$library" >/dev/null 2>&1 || true   # makes the folder
fi
if sync && { echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null; then
    echo "(caches dropped: the library folder is cold)"
else
    echo "(caches not dropped, not root: the library folder is warm)"
fi
run library-start "$files" "$library"

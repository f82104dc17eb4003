#!/bin/bash
# Memory of the web hub over ten visits: a stand-in vendor page (20 MB of script data, 5 000
# elements and a running canvas animation) is served on 127.0.0.1; hub_memory_bench opens the
# hub on it and leaves it again, ten times, and prints the memory (PSS) of itself and its
# browser processes after each visit and each leave. The hub discards its page on leaving, so
# the "left" column should stay at the first leave's figure.
#
#   bench/pages/hub_memory.sh [BUILD_DIR] [VISITS]      (defaults: build-ci, 10)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-ci}
visits=${2:-10}
prog=$build/bin/hub_memory_bench
[ -x "$prog" ] || { echo "hub_memory.sh: $prog is missing (cmake --build $build --target hub_memory_bench)" >&2; exit 1; }

work=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# "/hub/eng" answers with the folder's index page (a redirect to "/hub/eng/").
mkdir -p "$work/site/hub/eng"
cat > "$work/site/hub/eng/index.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Hub bench page</title></head>
<body><canvas id="c" width="640" height="360"></canvas><div id="list"></div>
<script>
var keep = [];
for (var i = 0; i < 20; i++) keep.push(new Float64Array(128 * 1024).fill(i));
var list = document.getElementById('list');
for (var j = 0; j < 5000; j++) { var d = document.createElement('div'); d.textContent = 'Item ' + j; list.appendChild(d); }
var c = document.getElementById('c').getContext('2d'), t = 0;
(function frame() { t++; c.fillStyle = 'hsl(' + (t % 360) + ',60%,50%)'; c.fillRect(0, 0, 640, 360); requestAnimationFrame(frame); })();
</script></body></html>
HTML
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
server=$!
sleep 1

mkdir -p "$work/run" && chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" DBUS_SESSION_BUS_ADDRESS=disabled: QTWEBENGINE_DISABLE_SANDBOX=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:new_delete_type_mismatch=0}
xvfb-run -a -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb "$prog" "http://127.0.0.1:$port" "$visits" \
    2> "$work/stderr" || { tail -20 "$work/stderr" >&2; exit 1; }

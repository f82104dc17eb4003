#!/bin/bash
# Pictures of the web hub, the station offer from a radio directory and the VK video view,
# taken from the built player under a virtual screen against stand-in sites on 127.0.0.1
# (a small Python server plays the vendor, a radio directory and VK).
#   scripts/hub_screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
BUILD=${1:-build-ci}
OUT=${2:-screenshots}
EXE="$BUILD/program/Korvex"
[ -x "$EXE" ] || { echo "no player at $EXE: build the Korvex target first" >&2; exit 1; }
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
WORK=$(mktemp -d)
SERVER=
cleanup() {
    [ -n "$SERVER" ] && kill "$SERVER" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
BASE="http://127.0.0.1:$PORT"
cat > "$WORK/server.py" <<'PY'
import http.server, json, sys, struct, zlib
port = int(sys.argv[1])
base = "http://127.0.0.1:%d" % port

def png(r, g, b, w=320, h=180):
    raw = b"".join(b"\x00" + bytes([r, g, b]) * w for _ in range(h))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

HUB = """<!doctype html><html><head><meta charset=utf-8><title>Korvex hub</title>
<style>body{font-family:sans-serif;background:#1d232c;color:#dde;margin:0}
header{padding:28px 36px;background:#2b6cb0;color:white}h1{margin:0;font-size:28px}
.g{display:grid;grid-template-columns:repeat(3,1fr);gap:18px;padding:28px 36px}
.c{background:#2a313c;border-radius:8px;padding:18px;min-height:90px}</style></head>
<body><header><h1>Korvex hub</h1><p>News, charts and radio picks</p></header><div class=g>
<div class=c><b>New this week</b><p>Fresh albums from the charts</p></div>
<div class=c><b>Radio picks</b><p>Jazz, chill-out and news stations</p></div>
<div class=c><b>Player tips</b><p>Keyboard shortcuts and skins</p></div></div></body></html>"""

DIRECTORY = """<!doctype html><html><head><meta charset=utf-8><title>SHOUTcast directory</title>
<style>body{font-family:sans-serif;margin:24px}li{margin:8px 0}</style></head><body>
<h2>Jazz stations</h2><ul><li><a id=s href="/tune.m3u">Smooth Jazz Lounge</a> 128 kbps</li>
<li><a href="/tune.m3u">Bebop Radio</a> 96 kbps</li></ul>
<script>setTimeout(function(){document.getElementById('s').click()},800)</script></body></html>"""

def video(i, title, desc):
    return {"id": 100 + i, "owner_id": 42, "title": title, "description": desc,
            "photo_320": base + "/pic/%d.png" % i,
            "player": base + "/video_ext.php?id=%d" % i}

VIDEOS = [video(i, t, d) for i, (t, d) in enumerate([
    ("Live at the Blue Note", "Full concert"), ("Studio session, take 2", ""),
    ("Festival highlights 2024", "Main stage"), ("Acoustic set", "Unplugged"),
    ("Behind the scenes", ""), ("Tour diary, part 1", "On the road")])]
COLOURS = [(43, 108, 176), (200, 90, 60), (70, 150, 90), (150, 80, 170), (200, 160, 40), (60, 160, 170)]

class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def send(self, body, ctype, extra=()):
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        for k, v in extra: self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers(); self.wfile.write(body)
    def do_POST(self): self.do_GET()
    def do_GET(self):
        p = self.path.split("?")[0]
        if p.startswith("/hub/"): return self.send(HUB.encode(), "text/html; charset=utf-8")
        if p == "/directory/": return self.send(DIRECTORY.encode(), "text/html; charset=utf-8")
        if p == "/tune.m3u":
            return self.send(b"#EXTM3U\n#EXTINF:-1,Smooth Jazz Lounge\nhttp://127.0.0.1:9/smooth\n",
                             "audio/x-mpegurl", [("Content-Disposition", "attachment; filename=tune.m3u")])
        if p == "/authorize":
            self.send_response(302)
            self.send_header("Location", base + "/blank.html#access_token=shot-token&expires_in=0&user_id=42")
            self.end_headers(); return
        if p.startswith("/pic/"):
            return self.send(png(*COLOURS[int(p[5:-4]) % len(COLOURS)]), "image/png")
        if p == "/method/video.get":
            return self.send(json.dumps({"response": {"count": len(VIDEOS), "items": VIDEOS}}).encode(), "application/json")
        if p.startswith("/method/users.get"):
            return self.send(json.dumps({"response": [{"id": 42, "first_name": "Ann", "last_name": "Lee"}]}).encode(), "application/json")
        if p.startswith("/method/"):
            return self.send(json.dumps({"response": {"count": 0, "items": []}}).encode(), "application/json")
        self.send_response(404); self.end_headers()
http.server.ThreadingHTTPServer(("127.0.0.1", port), H).serve_forever()
PY
python3 "$WORK/server.py" "$PORT" &
SERVER=$!
sleep 1

cp -r "$BUILD/program/." "$WORK/home"
rm -f "$WORK/home/Korvex"
python3 - "$WORK/home/zunosys/services.ini" "$BASE" <<'PY'
import re, sys
path, base = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8").read()
def put(section, key, value):
    global text
    text = re.sub(r"(?m)^(\[%s\][^\[]*?^)%s=.*$" % (section, key), lambda m: m.group(1) + key + "=" + value, text)
put("Vendor", "BaseUrl", base)
put("Radio", "ShoutcastHome", base + "/directory/")
put("VK", "AppId", "1234567")
put("VK", "AuthorizeUrl", base + "/authorize")
put("VK", "RedirectUrl", base + "/blank.html")
put("VK", "ApiBase", base + "/method")
put("VK", "WebHome", base + "/")
open(path, "w", encoding="utf-8").write(text)
PY
mkdir -p "$WORK/home/Radio" && printf 'Jazz|http://127.0.0.1:9/jazz\r\n' > "$WORK/home/Radio/Jazz.zrl"
mkdir -p "$WORK/run" && chmod 700 "$WORK/run"

shoot() { # name, clicks, wait ms
    env KORVEX_HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data" \
        DBUS_SESSION_BUS_ADDRESS=disabled: QTWEBENGINE_DISABLE_SANDBOX=1 \
        ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} \
        KORVEX_SCREENSHOT="$OUT/$1.png" KORVEX_SCREENSHOT_CLICKS="$2" KORVEX_SCREENSHOT_WAIT_MS="$3" \
        xvfb-run -a -s "-screen 0 1280x720x24" "$EXE" >/dev/null 2>&1 || true
    echo "$OUT/$1.png"
}
shoot hub SpeedButton97 5000
shoot station-offer N50 8000
shoot vk-video N36 8000

#!/usr/bin/env python3
"""A local ICY (SHOUTcast-style) station for the player's benchmarks.

Streams an MP3 file in a loop, paced at its bit rate, with "icy-metaint" metadata blocks whose
StreamTitle changes every TITLE_SECONDS ("Soak Artist - Title 1", "... 2", ...). Serves every
client on its own thread until killed.

    icy_station.py MP3_FILE BITRATE_KBPS [TITLE_SECONDS] [PORT_FILE] [MODE]

The port it listens on (127.0.0.1, chosen by the system) is printed on stdout and, when
PORT_FILE is given, written there. MODE "stall" accepts connections, reads the request and then
sends nothing at all (a station that hangs); the default "play" streams.
"""
import os
import socket
import sys
import threading
import time



def metadata_block(title: str) -> bytes:
    text = ("StreamTitle='%s';" % title.replace("'", "")).encode("utf-8")
    blocks = (len(text) + 15) // 16
    return bytes([blocks]) + text.ljust(blocks * 16, b"\0")


def read_request(client: socket.socket) -> bytes:
    request = b""
    client.settimeout(5)
    while b"\r\n\r\n" not in request and len(request) < 16384:
        chunk = client.recv(1024)
        if not chunk:
            break
        request += chunk
    return request


def serve_client(client: socket.socket, audio: bytes, byte_rate: float, title_seconds: float, mode: str) -> None:
    # About two metadata blocks per title period, so a change reaches the player on time.
    metaint = max(1024, min(16000, int(byte_rate * title_seconds / 2)))
    try:
        request = read_request(client)
        if mode == "stall":
            # Keep the connection open and silent until the peer gives up.
            client.settimeout(None)
            while client.recv(1024):
                pass
            return
        wants_meta = b"icy-metadata: 1" in request.lower()
        head = b"HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Soak Station\r\n"
        if wants_meta:
            head += b"icy-metaint: %d\r\n" % metaint
        client.sendall(head + b"\r\n")
        client.settimeout(30)
        start = time.monotonic()
        sent = 0          # audio bytes sent
        offset = 0        # position in the looped file
        until_meta = metaint
        # Send about 2 s ahead of real time at first, so the player's buffer fills, then pace.
        lead = 2.0 * byte_rate
        while True:
            due = (time.monotonic() - start) * byte_rate + lead
            if due - sent < 2048:
                # Whole blocks only: sending the few bytes due since the last pass would spin.
                time.sleep(0.05)
                continue
            want = int(min(due - sent, 8192))
            out = bytearray()
            while want > 0:
                take = min(want, len(audio) - offset, until_meta if wants_meta else want)
                out += audio[offset:offset + take]
                offset = (offset + take) % len(audio)
                want -= take
                sent += take
                if wants_meta:
                    until_meta -= take
                    if until_meta == 0:
                        number = int((time.monotonic() - start) / title_seconds) + 1
                        out += metadata_block("Soak Artist - Title %d" % number)
                        until_meta = metaint
            client.sendall(bytes(out))
    except OSError:
        pass
    finally:
        client.close()


def main() -> None:
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    audio = open(sys.argv[1], "rb").read()
    byte_rate = int(sys.argv[2]) * 1000 / 8
    title_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 1.0
    port_file = sys.argv[4] if len(sys.argv) > 4 else ""
    mode = sys.argv[5] if len(sys.argv) > 5 else "play"
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    port = server.getsockname()[1]
    print(port, flush=True)
    if port_file:
        with open(port_file + ".part", "w") as f:
            f.write("%d\n" % port)
        os.replace(port_file + ".part", port_file)
    while True:
        client, _ = server.accept()
        threading.Thread(target=serve_client, args=(client, audio, byte_rate, title_seconds, mode),
                         daemon=True).start()


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Writes the tag reader's seed corpus: one tiny tagged file per format, each prefixed with
# the byte that picks its file name extension in tag_reader_fuzz.cpp (index into
# kExtensions). Needs ffmpeg, sox and python3: tests/fuzz/make_tag_corpus.sh
set -euo pipefail
cd "$(dirname "$0")"
out=corpus/tag_reader
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

tags=(-metadata "title=Tiny Song" -metadata "artist=Korvex Test" -metadata "album=Seeds"
      -metadata "date=2024" -metadata "genre=Rock" -metadata "track=3")
tone() { ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=$1" -ac 1 -ar 8000 "${@:2}"; }

tone 0.2 -b:a 8k "${tags[@]}" -id3v2_version 3 -write_id3v1 1 "$work/mp3.mp3"
tone 0.2 -c:a libvorbis "${tags[@]}" "$work/ogg.ogg"
sox -n -r 8000 -c 1 -b 16 --add-comment "TITLE=Tiny Song" --add-comment "ARTIST=Korvex Test" \
  "$work/flac.flac" synth 0.05 sine 440
tone 0.05 -c:a pcm_u8 "${tags[@]}" "$work/wav.wav"
tone 0.05 -c:a pcm_s16be -write_id3v2 1 "${tags[@]}" "$work/aiff.aiff"
tone 0.1 -c:a aac -b:a 8k "${tags[@]}" "$work/m4a.m4a"
tone 0.1 -c:a wmav2 -b:a 24k "${tags[@]}" "$work/wma.wma"
tone 0.05 -c:a wavpack "${tags[@]}" "$work/wv.wv"
tone 0.1 -c:a libopus -b:a 6k "${tags[@]}" "$work/opus.opus"
tone 0.05 -c:a tta "$work/tta.tta"

# A four-channel Protracker module with one empty pattern and its title.
python3 - "$work/mod.mod" <<'PY'
import sys
head = b"Tiny Module".ljust(20, b"\0")
samples = b"".join(b"".ljust(22, b"\0") + bytes([0, 0, 0, 64, 0, 0, 0, 1]) for _ in range(31))
order = bytes([1, 127]) + bytes(128)
open(sys.argv[1], "wb").write(head + samples + order + b"M.K." + bytes(64 * 4 * 4))
PY

# Keep in step with kExtensions in tag_reader_fuzz.cpp.
index() {
  case $1 in mp3) echo 0;; ogg) echo 1;; flac) echo 2;; wav) echo 3;; aiff) echo 4;; m4a) echo 5;;
    wma) echo 6;; wv) echo 9;; opus) echo 10;; tta) echo 13;; mod) echo 14;; esac
}
for f in "$work"/*.*; do
  ext=${f##*.}
  { printf "\\x$(printf %02x "$(index "$ext")")"; cat "$f"; } > "$out/$ext"
done
ls -l "$out"

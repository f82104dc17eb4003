#!/bin/sh
# Draws the shipped tile pictures of the library grids: the default tile
# (data/zunosys/ruzedo_1927.bmp) and one picture per common genre (data/zunosys/genart/).
# Flat colours in 8-bit RLE bitmaps keep each file a few kilobytes. Needs ImageMagick and
# the DejaVu fonts. Run from anywhere; rewrites the pictures in place.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/data/zunosys"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
size=150

tile() { # tile FILE BACKGROUND FOREGROUND CAPTION
    convert -size ${size}x${size} "xc:$2" \
        -fill none -stroke "$3" -strokewidth 3 -draw "roundrectangle 8,8 141,141 10,10" \
        -stroke none -fill "$3" -font "$font" -gravity center -pointsize 64 \
        -annotate +0-14 "$(printf '\342\231\253')" \
        -pointsize 17 -annotate +0+46 "$4" \
        +antialias -colors 16 -type Palette -compress RLE "BMP3:$1"
}

tile "$out/ruzedo_1927.bmp" '#2b3a55' '#d8dee9' ''
mkdir -p "$out/genart"
while IFS='|' read -r genre bg fg; do
    tile "$out/genart/$genre.bmp" "$bg" "$fg" "$genre"
done <<'LIST'
Rock|#7a1f1f|#f2d0c4
Pop|#b0306e|#fde3f0
Jazz|#5a3d1e|#f0d9a8
Blues|#1f3f7a|#cfe0ff
Classical|#3f3a2e|#e8dcc0
Electronic|#13505b|#9ff3ff
Hip-Hop|#2d2d2d|#ffd24a
Metal|#1a1a1a|#c8c8c8
Country|#6b4a1c|#f6e2b5
Reggae|#1f5a2a|#ffe066
Soundtrack|#33254f|#e0d2ff
LIST

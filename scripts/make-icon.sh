#!/usr/bin/env bash
# Draws the launcher's icon (128 and 32 pixels) with ImageMagick: make-icon.sh OUT.ico
set -eu
out=$(realpath -m "$1")
IM=/usr/bin/convert   # /usr/local/bin may hold a stand-in that is not ImageMagick
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# A night-blue tile with a golden ring and a blade through it.
"$IM" -size 128x128 xc:none \
  \( -size 128x128 radial-gradient:'#3b4f9a'-'#0d1433' \) \
  \( -size 128x128 xc:black -fill white -draw 'roundrectangle 4,4 123,123 22,22' \) \
  -delete 0 -alpha off -compose CopyOpacity -composite \
  -fill none -stroke '#f2c14e' -strokewidth 12 -draw 'circle 64,60 64,26' \
  -stroke '#fff1c1' -strokewidth 3 -draw 'circle 64,60 64,26' \
  -stroke none -fill '#f2c14e' -draw 'polygon 70,78 104,112 94,118 62,86' \
  -fill '#ffffff' -draw 'polygon 60,36 66,36 66,84 60,84' \
  "$tmp/icon128.png"
"$IM" "$tmp/icon128.png" -resize 32x32 "$tmp/icon32.png"
"$IM" "$tmp/icon128.png" "$tmp/icon32.png" "$out"

#!/usr/bin/env bash
# Writes the image decoder's test images with ImageMagick: make-image-fixtures.sh OUT_DIR
# Byte-exact GIFs (the block walk's cases) are written by the tests themselves.
set -eu
out=$(realpath -m "$1")
mkdir -p "$out"
im=/usr/bin/convert

# 2 x 2: opaque blue at (0, 0), half-transparent red (alpha 128) elsewhere.
$im -size 2x2 xc:'rgba(255,0,0,0.50196)' -fill 'rgba(0,0,255,1)' -draw 'point 0,0' \
    PNG32:"$out/pixels.png"
# Two frames, 10 and 20 hundredths; red then blue; loop for ever.
$im -delay 10 -size 3x2 xc:red -delay 20 xc:blue -loop 0 "$out/delays.gif"
# The same with an iteration count (the file's NETSCAPE2.0 block holds it; the test reads it).
$im -delay 10 -size 3x2 xc:red -delay 20 xc:blue -loop 4 "$out/loop4.gif"
# Delays 0 everywhere: short (the block walk refuses it) and padded with a comment past the
# walk's 380-byte threshold.
$im -delay 0 -size 3x2 xc:red xc:blue -loop 4 "$out/nodelay-short.gif"
$im -comment "$(printf '%0400d' 0)" -delay 0 -size 3x2 xc:red xc:blue -loop 4 "$out/nodelay-long.gif"

#!/usr/bin/env bash
# Builds the style tests' pack with ImageMagick and Info-ZIP's zip: make-style-fixtures.sh OUT_DIR
# Writes OUT_DIR/styles.zip: a 32 x 32 cursor image and a 3-state strip of 80 x 21 states.
set -eu
out=$(realpath -m "$1")
tree="$out/styles"
rm -rf "$tree"
mkdir -p "$tree/layout" "$tree/themes/t0"
im=/usr/bin/convert   # /usr/local/bin may hold a stand-in that is not ImageMagick

# A cross on a clear ground, so the cursor has both a shape and transparent pixels.
$im -size 32x32 xc:none -fill black -draw 'rectangle 14,0 17,31' -draw 'rectangle 0,14 31,17' \
  PNG32:"$tree/themes/t0/cross.png"
$im -size 80x21 xc:'#3a6ea5' xc:'#4f86c6' xc:'#2b5580' +append +repage PNG32:"$tree/themes/t0/strip.png"

printf '%s' '<resource><layout/></resource>' > "$tree/layout/dmindex.xml"
printf '%s' '<resource><themes name="t0"><file name="t0" path="themes\t0\dmindex.xml"/></themes></resource>' \
  > "$tree/themes/dmindex.xml"
printf '%s' '<resource><png>
  <file name="cross" path="themes\t0\cross.png"/>
  <file name="strip" path="themes\t0\strip.png"/>
</png></resource>' > "$tree/themes/t0/dmindex.xml"

rm -f "$out/styles.zip"
(cd "$tree" && find . -type f -print | LC_ALL=C sort | sed 's|^\./||' | zip -q -X -n .png "$out/styles.zip" -@)

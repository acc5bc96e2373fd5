#!/usr/bin/env bash
# Builds the skin tests' pack with ImageMagick and Info-ZIP's zip: make-skin-fixtures.sh OUT_DIR
# Two themes, t0 and t1, that differ only in the image behind "png:swap".
set -eu
out=$(realpath -m "$1")
tree="$out/skins"
rm -rf "$tree"
mkdir -p "$tree/layout" "$tree/themes/t0" "$tree/themes/t1" "$tree/themes/img"
im=/usr/bin/convert
img="$tree/themes/img"

# Three states of 4 x 2 side by side: red, lime, blue.
$im -size 4x2 xc:red xc:lime xc:blue +append +repage PNG32:"$img/strip3.png"
# The same stacked, states of 2 x 2.
$im -size 2x2 xc:red xc:lime xc:blue -append +repage PNG32:"$img/strip3v.png"
# Three states of 3 x 2 and one white column that no state reaches.
$im \( -size 3x2 xc:red xc:lime xc:blue \) -size 1x2 xc:white +append +repage PNG32:"$img/odd.png"
# One state of 2 x 1: red, blue.
$im -size 1x1 xc:red xc:blue +append +repage PNG32:"$img/tile.png"
# Two nine-grid states of 6 x 6: grey edges, 2 x 2 corners red, lime, blue and yellow, a
# 2 x 2 centre black in state 0 and magenta in state 1.
nine_state() {
  $im -size 6x6 xc:gray -fill red -draw 'rectangle 0,0 1,1' -fill lime -draw 'rectangle 4,0 5,1' \
      -fill blue -draw 'rectangle 0,4 1,5' -fill yellow -draw 'rectangle 4,4 5,5' \
      -fill "$1" -draw 'rectangle 2,2 3,3' PNG32:"$2"
}
nine_state black "$out/nine0.png"
nine_state magenta "$out/nine1.png"
$im "$out/nine0.png" "$out/nine1.png" +append +repage PNG32:"$img/nine.png"
rm -f "$out/nine0.png" "$out/nine1.png"
# The button strip of the launcher's size: three states of 80 x 21.
$im -size 80x21 xc:'#3a6ea5' xc:'#4f86c6' xc:'#2b5580' +append +repage PNG32:"$img/btn_ok.png"
$im -size 2x2 xc:red PNG32:"$img/swap0.png"
$im -size 2x2 xc:blue PNG32:"$img/swap1.png"
printf 'not an image' > "$img/broken.png"

printf '%s' '<resource><layout><file name="main" path="layout\main.xml"/></layout></resource>' \
  > "$tree/layout/dmindex.xml"
printf '%s' '<dm/>' > "$tree/layout/main.xml"
printf '%s' '<resource><themes name="t0" bloop="0">
  <file name="t0" path="themes\t0\dmindex.xml"/>
  <file name="t1" path="themes\t1\dmindex.xml"/>
</themes></resource>' > "$tree/themes/dmindex.xml"

# theme SWAPIMAGE: the index of a theme
theme() {
  printf '%s' "<resource>
  <png>
    <file name=\"strip3\" path=\"themes\\img\\strip3.png\"/>
    <file name=\"strip3v\" path=\"themes\\img\\strip3v.png\"/>
    <file name=\"odd\" path=\"themes\\img\\odd.png\"/>
    <file name=\"tile\" path=\"themes\\img\\tile.png\"/>
    <file name=\"nine\" path=\"themes\\img\\nine.png\"/>
    <file name=\"btn_ok\" path=\"themes\\img\\btn_ok.png\"/>
    <file name=\"broken\" path=\"themes\\img\\broken.png\"/>
    <file name=\"swap\" path=\"themes\\img\\$1\"/>
  </png>
  <img:x>
    <file name=\"c\" path=\"themes\\img\\tile.png\"/>
  </img:x>
</resource>"
}
theme swap0.png > "$tree/themes/t0/dmindex.xml"
theme swap1.png > "$tree/themes/t1/dmindex.xml"

rm -f "$out/skins.zip"
(cd "$tree" && find . -type f -print | LC_ALL=C sort | sed 's|^\./||' | zip -q -X "$out/skins.zip" -@)

#!/usr/bin/env bash
# Makes the ZIP reader's test archives with Info-ZIP's zip: make-zip-fixtures.sh OUT_DIR
# The files that went into them stay under OUT_DIR/files, so tests compare what they read
# with the originals. Contents and times are fixed, so every archive but the encrypted ones
# (zip draws their headers at random) comes out the same each time.
set -eu
out=$(realpath -m "$1")
# Only what this script makes is removed: a test running meanwhile may keep files here.
archives=(stored deflated best fast pack noextra encrypted encrypted-stored comment streamed
          bzip2 long many999 many1000)
mkdir -p "$out"
rm -rf "$out/files" "$out/many"
for a in "${archives[@]}"; do rm -f "$out/$a.zip"; done
mkdir -p "$out/files"
cd "$out/files"

# A layout-like text, a few tens of KB.
mkdir -p layout/xml themes/theme0/image
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<dm title="fixture" size="800,600" minsize="400,300">'
  for i in $(seq 1 400); do
    echo "  <button name=\"btn_$i\" pos=\"$((i % 97)),$((i % 53)),@80,@24\" skin=\"btn_skin_$((i % 7))\" text=\"Item $i\"/>"
  done
  echo '</dm>'
} > layout/xml/global.xml
printf '<resource><layout><file name="global" path="layout\\xml\\global.xml"/></layout></resource>\n' > layout/dmindex.xml
printf '<resource><themes name="default"><file name="default" path="themes\\theme0\\dmindex.xml"/></themes></resource>\n' > themes/dmindex.xml
printf '<resource><png><file name="noise" path="themes\\theme0\\image\\noise.png"/></png></resource>\n' > themes/theme0/dmindex.xml
# PNG data is noise: it does not deflate.
/usr/bin/convert -seed 7 -size 96x96 xc: +noise Random -strip themes/theme0/image/noise.png
: > empty.txt
printf 'one\n' > a1.txt
printf 'two\n' > a2.txt

# A name longer than the 259 characters a name buffer holds, beside a short one.
long_dir=$(printf 'd%.0s' $(seq 1 150))
long_name=$(printf 'n%.0s' $(seq 1 150))
mkdir -p "$long_dir"
printf 'long\n' > "$long_dir/$long_name.txt"

# zip records access times too, and reading a file moves its access time: every run of zip
# gets the same times again.
stamp() { find . -exec touch -d '2021-03-14 15:09:26' {} +; }
zip() { stamp; command zip "$@"; }

pack=(layout/dmindex.xml layout/xml/global.xml themes/dmindex.xml themes/theme0/dmindex.xml
      themes/theme0/image/noise.png empty.txt a1.txt a2.txt)

zip -q -0 ../stored.zip "${pack[@]}"
zip -q ../deflated.zip "${pack[@]}"
zip -q -9 ../best.zip layout/xml/global.xml
zip -q -1 ../fast.zip layout/xml/global.xml
# Shaped like the skin pack: PNG entries stored, the rest deflated.
zip -q -n .png ../pack.zip "${pack[@]}"
# -X: no extra fields at all, against the default's longer local ones.
zip -q -X ../noextra.zip "${pack[@]}"
zip -q -n .png -P 'fixture pass' ../encrypted.zip layout/xml/global.xml themes/theme0/image/noise.png a1.txt
zip -q -0 -P 'fixture pass' ../encrypted-stored.zip a1.txt layout/xml/global.xml
cp ../deflated.zip ../comment.zip
printf 'x' | zip -q -z ../comment.zip
# Written to a pipe, zip cannot go back: the sizes follow the data in a descriptor.
zip -q - layout/xml/global.xml | cat > ../streamed.zip
zip -q -Z bzip2 ../bzip2.zip layout/xml/global.xml a1.txt
zip -q ../long.zip a1.txt "$long_dir/$long_name.txt"

mkdir -p ../many
cd ../many
for i in $(seq 1 1000); do printf '%d\n' "$i" > "f$i.txt"; done
ls | LC_ALL=C sort | head -n 999 | zip -q ../many999.zip -@
ls | LC_ALL=C sort | zip -q ../many1000.zip -@
cd ..
rm -rf many

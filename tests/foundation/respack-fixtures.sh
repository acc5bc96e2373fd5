#!/usr/bin/env bash
# Builds the resource-pack test archives with Info-ZIP's zip: respack-fixtures.sh OUT_DIR
# Every archive is made from a directory tree written here; entry names are ASCII.
set -eu
out=$(realpath -m "$1")
work="$out/trees"
rm -rf "$work"
mkdir -p "$work" "$out"

# pack NAME [zip options...]: zips the tree $work/NAME into $out/NAME.zip
pack() {
  local name=$1; shift
  rm -f "$out/$name.zip"
  (cd "$work/$name" && find . -type f -print | LC_ALL=C sort | sed 's|^\./||' | zip -q -X "$@" "$out/$name.zip" -@)
}

# put TREE PATH TEXT: writes one file of a tree
put() {
  mkdir -p "$(dirname "$work/$1/$2")"
  printf '%s' "$3" > "$work/$1/$2"
}

repeat() { printf "%${2}s" '' | tr ' ' "$1"; }

# --- full: every rule of the indexes ----------------------------------------------------
name99=$(repeat n 99)
name100=$(repeat n 100)
type29=$(repeat t 29)
type30=$(repeat t 30)
# An entry path of exactly 259 characters: "deep\" + 4 x (50 characters + "\") + the rest.
seg=$(repeat d 50)
deep="deep\\$seg\\$seg\\$seg\\$seg\\"
rest=$((259 - ${#deep}))
leaf=$(repeat f $((rest - 4))).xml
path259="$deep$leaf"
path260="${path259%.xml}x.xml"

put full layout/dmindex.xml "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<resource>
  <GLOBAL>
    <file name=\"Global\" path=\"\\Layout\\XML\\Global.xml\"/>
  </GLOBAL>
  <layout>
    <file name=\"Main\" path=\"layout/xml/main.xml\"/>
    <file name=\"dup\" path=\"layout\\xml\\first.xml\"/>
    <FILE name=\"DUP\" path=\"layout\\xml\\second.xml\"/>
    <File name=\"second\" path=\"LAYOUT\\XML\\SECOND.XML\"/>
    <file name=\"nopath\"/>
    <file name=\"emptypath\" path=\"\"/>
    <item name=\"notfile\" path=\"layout\\xml\\first.xml\"/>
    <file path=\"layout\\xml\\nameless.xml\"/>
    <file name=\"missing\" path=\"layout\\xml\\missing.xml\"/>
    <file name=\"lang_en\" path=\"layout\\xml\\lang_en.xml\"/>
    <file name=\"empty\" path=\"layout\\xml\\empty.xml\"/>
    <file name=\"$name99\" path=\"layout\\xml\\first.xml\"/>
    <file name=\"$name100\" path=\"layout\\xml\\first.xml\"/>
    <file name=\"path259\" path=\"$path259\"/>
    <file name=\"path260\" path=\"$path260\"/>
  </layout>
</resource>"
put full layout/xml/Global.xml '<global font="face:a,size:14"><skin/><style/></global>'
put full layout/xml/main.xml '<dm title="main"><root/></dm>'
put full layout/xml/first.xml '<first/>'
put full layout/xml/second.xml '<second/>'
put full layout/xml/nameless.xml '<nameless/>'
put full layout/xml/empty.xml ''
put full layout/xml/lang_en.xml '<dmlg name="en"><node name="login"><item src="登录" trans="Log in"/></node></dmlg>'
put full "${path259//\\//}" '<deep/>'
put full themes/dmindex.xml '<?xml version="1.0" encoding="utf-8"?>
<resource>
  <themes name="a">
    <file name="a" path="themes\a\dmindex.xml"/>
    <file name="b" path="/themes/b/dmindex.xml"/>
    <file name="A" path="themes\b\dmindex.xml"/>
    <file name="broken" path="themes\broken\dmindex.xml"/>
    <file name="absent" path="themes\absent\dmindex.xml"/>
    <file name="nopath"/>
  </themes>
</resource>'
put full themes/a/dmindex.xml "<resource>
  <png>
    <file name=\"main\" path=\"themes\\a\\main.png\"/>
    <file name=\"shared\" path=\"themes\\shared.png\"/>
    <file name=\"onlya\" path=\"themes\\a\\onlya.png\"/>
  </png>
  <layout><file name=\"fromtheme\" path=\"layout\\xml\\first.xml\"/></layout>
  <$type29><file name=\"x\" path=\"layout\\xml\\first.xml\"/></$type29>
  <$type30><file name=\"x\" path=\"layout\\xml\\first.xml\"/></$type30>
</resource>"
put full themes/b/dmindex.xml '<resource>
  <PNG>
    <file name="MAIN" path="themes\b\main.png"/>
    <file name="shared" path="themes\shared.png"/>
    <file name="onlyb" path="themes\b\onlyb.png"/>
    <file name="gone" path="themes\b\gone.png"/>
  </PNG>
</resource>'
put full themes/broken/dmindex.xml '<resource><png><file name="x" path="themes\a\main.png"/>'
put full themes/a/main.png 'a-main'
put full themes/a/onlya.png 'a-only'
put full themes/b/main.png 'b-main, longer'
put full themes/b/onlyb.png 'b-only'
put full themes/shared.png 'shared by both'
pack full

# --- small packs for the themes index ----------------------------------------------------
theme0='<resource><png><file name="main" path="themes\theme0\main.png"/></png></resource>'
theme1='<resource><png><file name="main" path="themes\theme1\main.png"/><file name="extra" path="themes\theme1\main.png"/></png></resource>'

# The themes element names a theme that does not exist; a second group adds one more.
put fallback layout/dmindex.xml '<resource><layout><file name="main" path="layout\main.xml"/></layout></resource>'
put fallback layout/main.xml '<dm/>'
put fallback themes/dmindex.xml '<resource>
  <themes name="nosuch" bloop="0">
    <file name="default" path="themes\theme0\dmindex.xml"/>
  </themes>
  <more>
    <file name="second" path="themes\theme1\dmindex.xml"/>
  </more>
</resource>'
put fallback themes/theme0/dmindex.xml "$theme0"
put fallback themes/theme0/main.png 'theme0'
put fallback themes/theme1/dmindex.xml "$theme1"
put fallback themes/theme1/main.png 'theme1'
pack fallback

# The same pack behind a password.
cp -r "$work/fallback" "$work/secret"
pack secret -P secret

put nothemes layout/dmindex.xml '<resource/>'
pack nothemes

put badthemes themes/dmindex.xml 'this is no XML'
pack badthemes

put nolayout themes/dmindex.xml '<resource><themes><file name="default" path="themes\theme0\dmindex.xml"/></themes></resource>'
put nolayout themes/theme0/dmindex.xml "$theme0"
put nolayout themes/theme0/main.png 'theme0'
pack nolayout

put notheme themes/dmindex.xml '<resource><themes name="default"><file name="default" path="themes\none.xml"/></themes></resource>'
pack notheme

# Files that exist but do not open as archives: text, the first half of full.zip, nothing.
printf 'this is no archive' > "$out/notzip.zip"
head -c $(($(stat -c %s "$out/full.zip") / 2)) "$out/full.zip" > "$out/truncated.zip"
: > "$out/empty.zip"

rm -rf "$work"

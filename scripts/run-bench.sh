#!/usr/bin/env bash
# Builds the ZIP reader benchmark and its two packs, and runs it under Wine: run-bench.sh [BUILD_DIR]
#  - launcher.zip: shaped like the launcher's own pack: 25 entries, a few MB, noisy PNG images
#    stored and layout-like XML deflated; its ratio should stay within 1.10.
#  - many500.zip: 500 small deflated XML files; finding entries by name must not grow with the
#    pack: its ratio should stay within 1.15.
set -eu
root=$(dirname "$(dirname "$(realpath "$0")")")
BUILD_DIR=$(realpath -m "${1:-$root/build}")
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  "$root/scripts/build.sh" "$BUILD_DIR"
fi
cmake --build "$BUILD_DIR" --target zip_reader_bench -j"$(nproc)"

packs=$BUILD_DIR/bench/packs
rm -rf "$packs"
mkdir -p "$packs/launcher" "$packs/many500"

# A layout-like XML file of about $2 lines.
xml() {
  {
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo "<dm name=\"$(basename "$1" .xml)\" size=\"1440,900\" minsize=\"1024,768\" bresize=\"1\">"
    echo '  <root pos="0,0,-0,-0" clrbg="pbgra(20,24,30,ff)">'
    for i in $(seq 1 "$2"); do
      echo "    <button name=\"btn_$i\" pos=\"$((i * 7 % 300)),$((i * 13 % 200)),@$((60 + i % 40)),@24\" skin=\"btn_$((i % 15))\" clrtext=\"pbgra(ff,ff,ff,ff)\" font=\"face:微软雅黑,size:$((12 + i % 4)),weight:400\" text=\"item $i\" tip=\"tooltip of item $i\"/>"
    done
    echo '  </root>'
    echo '</dm>'
  } > "$1"
}

cd "$packs/launcher"
mkdir -p layout/xml themes/theme0/image
images=(main wnd_login btn_close btn_min btn_max btn_restore btn_login_min btn_login_close
        btn_cancel btn_ok wnd_popup_background btn_bosskey btn_clear_cache btn_refresh wnd_game_title)
sizes=(720x480 560x380 120x30 120x30 120x30 120x30 96x24 96x24 320x40 320x40 420x260 120x30
       120x30 120x30 1440x30)
for i in "${!images[@]}"; do
  /usr/bin/convert -seed "$((i + 1))" -size "${sizes[$i]}" xc: +noise Random -alpha on -depth 8 -strip \
    "themes/theme0/image/${images[$i]}.png"
done
xml layout/xml/global.xml 300
xml layout/xml/dui_gamewnd.xml 900
xml layout/xml/dui_loginwnd.xml 700
xml layout/xml/dui_popup.xml 250
xml layout/xml/dui_settings.xml 600
xml layout/xml/dui_about.xml 150
xml layout/xml/dui_tray.xml 120
{
  echo '<resource><global><file name="global" path="layout\xml\global.xml"/></global><layout>'
  for n in dui_gamewnd dui_loginwnd dui_popup dui_settings dui_about dui_tray; do
    echo "<file name=\"$n\" path=\"layout\\xml\\$n.xml\"/>"
  done
  echo '</layout></resource>'
} > layout/dmindex.xml
echo '<resource><themes name="default"><file name="default" path="themes\theme0\dmindex.xml"/></themes></resource>' > themes/dmindex.xml
{
  echo '<resource><png>'
  for n in "${images[@]}"; do echo "<file name=\"$n\" path=\"themes\\theme0\\image\\$n.png\"/>"; done
  echo '</png></resource>'
} > themes/theme0/dmindex.xml
find . -type f | LC_ALL=C sort | sed 's|^\./||' | zip -q -X -n .png "$packs/launcher.zip" -@

cd "$packs/many500"
mkdir -p layout/xml
for i in $(seq 1 500); do xml "layout/xml/dlg_$i.xml" $((10 + i % 30)); done
find . -type f | LC_ALL=C sort | sed 's|^\./||' | zip -q -X "$packs/many500.zip" -@

winpath() { printf 'Z:%s' "${1//\//\\}"; }
"$root/scripts/with-display.sh" "$BUILD_DIR" "$root/scripts/wine-run.sh" "$BUILD_DIR" \
  "$BUILD_DIR/bench/zip_reader_bench.exe" \
  --target 1.10 "$(winpath "$packs/launcher.zip")" --target 1.15 "$(winpath "$packs/many500.zip")"

# One game-window frame drawn into a 1440x900 canvas against one full-frame BitBlt (target 3).
cmake --build "$BUILD_DIR" --target canvas_frame_bench -j"$(nproc)"
"$root/scripts/with-display.sh" "$BUILD_DIR" "$root/scripts/wine-run.sh" "$BUILD_DIR" \
  "$BUILD_DIR/bench/canvas_frame_bench.exe"

# The game window's layout in a real 1440x900 host window, repainted through WM_PAINT: full frame
# (target 5), one button dirty (target 1) and two (target 2), against one full-frame BitBlt to the
# window. Then the login window's layout in a translucent host: one button dirty against one 1x1
# dirty layered update (target 1.5).
cmake --build "$BUILD_DIR" --target host_frame_bench layered_frame_bench launcher_res -j"$(nproc)"
"$root/scripts/with-display.sh" "$BUILD_DIR" "$root/scripts/wine-run.sh" "$BUILD_DIR" \
  "$BUILD_DIR/bench/host_frame_bench.exe" "$BUILD_DIR/res/skin.zip"
"$root/scripts/with-display.sh" "$BUILD_DIR" "$root/scripts/wine-run.sh" "$BUILD_DIR" \
  "$BUILD_DIR/bench/layered_frame_bench.exe" "$BUILD_DIR/res/skin.zip"

# One layout pass of 16,000 siblings chained by forward references against one of 2,000: the time
# per control should not grow with the number of siblings (target 1.5).
cmake --build "$BUILD_DIR" --target layout_chain_bench -j"$(nproc)"
"$root/scripts/with-display.sh" "$BUILD_DIR" "$root/scripts/wine-run.sh" "$BUILD_DIR" \
  "$BUILD_DIR/bench/layout_chain_bench.exe"

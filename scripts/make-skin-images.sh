#!/usr/bin/env bash
# Draws the launcher's skin images with ImageMagick: make-skin-images.sh OUT_DIR
# Writes OUT_DIR/themes/theme0/image/<id>.png for the 15 skins of the global definitions.
# Each image is sized from the control that shows it, times the states of its strip. The same
# inputs give the same bytes: one thread, no time stamps, fixed fonts.
set -eu
out=$(realpath -m "$1")
IM=/usr/bin/convert   # /usr/local/bin may hold a stand-in that is not ImageMagick
export MAGICK_THREAD_LIMIT=1
img="$out/themes/theme0/image"
mkdir -p "$img"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

CJK=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
SERIF_BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
for f in "$CJK" "$SERIF_BOLD"; do
  [ -f "$f" ] || { echo "make-skin-images: missing font $f" >&2; exit 1; }
done

# Palette: night blue with gold, as the icon.
GOLD='#f2c14e'; GOLD_LIGHT='#fff1c1'; GOLD_DARK='#a87b22'
TEXT='#e4eaff'
# Round ends and joins for the strokes of pictograms.
RC='stroke-linecap round stroke-linejoin round'

# save SRC ID: the final PNG, 8 bits per channel with alpha, without time or text chunks
save() {
  "$IM" "$1" -strip -define png:exclude-chunks=date,time -depth 8 PNG32:"$img/$2.png"
}

# pill W H R TOP BOTTOM OUT: a rounded rectangle filled with a vertical gradient
pill() {
  local w=$1 h=$2 r=$3 top=$4 bottom=$5 o=$6
  "$IM" -size "${w}x${h}" gradient:"$top"-"$bottom" -alpha set \
    \( -size "${w}x${h}" xc:none -fill white -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) $r,$r" \) \
    -compose DstIn -composite "$o"
}

# frame IN W H R COLOUR [INSET]: a one-pixel rounded outline inside the image, INSET pixels in
frame() {
  local f=$1 w=$2 h=$3 r=$4 c=$5 i=${6:-0}
  "$IM" "$f" -fill none -stroke "$c" -strokewidth 1 \
    -draw "roundrectangle $i.5,$i.5 $((w - 2 - i)).5,$((h - 2 - i)).5 $r,$r" "$f"
}

# glyph KIND COLOUR SIZE OUT: a pictogram drawn four times larger and scaled down, so its
# edges are smooth at SIZE x SIZE
glyph() {
  local kind=$1 c=$2 s=$3 o=$4 S=56
  local draw
  case $kind in
    refresh)   # a circular arrow
      draw=(-fill none -stroke "$c" -strokewidth 6 -draw "$RC arc 9,9 47,47 20,300"
            -stroke none -fill "$c" -draw "polygon 31,1 46,11 30,20")
      ;;
    trash)     # a bin with its lid
      draw=(-fill none -stroke "$c" -strokewidth 5 -draw "$RC line 8,12 48,12"
            -draw "$RC polyline 22,11 23,5 33,5 34,11"
            -draw "polygon 14,17 42,17 39,51 17,51"
            -strokewidth 4 -draw "$RC line 24,24 24,44" -draw "$RC line 32,24 32,44")
      ;;
    eye)       # a crossed-out eye
      draw=(-fill none -stroke "$c" -strokewidth 5 -draw "$RC ellipse 28,30 23,13 0,360"
            -fill "$c" -stroke none -draw "circle 28,30 28,22"
            -stroke "$c" -strokewidth 6 -draw "$RC line 8,50 48,8")
      ;;
    *) echo "glyph: $kind?" >&2; exit 1 ;;
  esac
  "$IM" -size ${S}x${S} xc:none "${draw[@]}" -resize "${s}x${s}" "$o"
}

# emblem OUT: the launcher's mark at 360 x 360: a gold ring, its tail and a steel blade
emblem() {
  local S=360
  # Gold parts: the ring (with a dark rim under it), the tail and the guard.
  "$IM" -size ${S}x${S} xc:black -fill none -stroke white -strokewidth 30 -draw "circle 180,170 180,72" \
    -stroke none -fill white -draw "polygon 196,224 304,332 274,356 168,250" \
    -draw "roundrectangle 140,246 220,266 6,6" "$tmp/em-gold.png"
  "$IM" -size ${S}x${S} xc:black -fill none -stroke white -strokewidth 24 -draw "circle 180,170 180,75" \
    -stroke none -fill white -draw "polygon 199,229 298,328 275,347 173,248" \
    -draw "roundrectangle 143,249 217,263 5,5" "$tmp/em-core.png"
  # The blade, pointed at the top, lit on its left half.
  "$IM" -size ${S}x${S} xc:black -fill white -draw "polygon 180,26 194,48 194,246 166,246 166,48" "$tmp/em-blade.png"
  "$IM" -size ${S}x${S} xc:none \
    \( "$tmp/em-gold.png" "$tmp/em-blade.png" -compose Lighten -composite -blur 0x8 \
       -background black -alpha shape -channel A -evaluate multiply 0.7 +channel \) \
    -geometry +5+8 -compose Over -composite \
    \( -size ${S}x${S} xc:'#5a3b08' "$tmp/em-gold.png" -alpha off -compose CopyOpacity -composite \) \
    -compose Over -composite \
    \( -size ${S}x${S} gradient:"$GOLD_LIGHT"-"$GOLD_DARK" "$tmp/em-core.png" -alpha off -compose CopyOpacity -composite \) \
    -compose Over -composite \
    \( -size ${S}x${S} xc:'#c4cdea' "$tmp/em-blade.png" -alpha off -compose CopyOpacity -composite \) \
    -compose Over -composite \
    -fill '#ffffff' -draw "polygon 180,30 180,246 168,246 168,49" \
    -fill none -stroke 'rgba(255,255,255,0.55)' -strokewidth 4 -draw "$RC arc 92,84 268,260 190,260" \
    "$1"
}

# ---- title-bar buttons: three states side by side (normal, hover, pushed) ----------------
# tbutton ID W LABEL GLYPH
tbutton() {
  local id=$1 w=$2 label=$3 kind=$4 h=21
  local tw; tw=$("$IM" -font "$CJK" -pointsize 11 label:"$label" -format '%w' info:)
  local x0=$(( (w - (13 + 3 + tw)) / 2 ))
  local state
  for state in normal hover push; do
    local f="$tmp/$id-$state.png" dy=0 txt=$TEXT gc=$GOLD
    case $state in
      normal)
        pill $w $h 4 'rgba(120,140,220,0.22)' 'rgba(40,55,120,0.10)' "$f"
        frame "$f" $w $h 4 'rgba(150,170,235,0.45)'
        ;;
      hover)
        pill $w $h 4 '#4d69c8' '#22337c' "$f"
        frame "$f" $w $h 4 "$GOLD"
        "$IM" "$f" -fill none -stroke 'rgba(255,255,255,0.45)' -draw "line 4,1.5 $((w - 5)),1.5" "$f"
        txt='#ffffff'; gc=$GOLD_LIGHT
        ;;
      push)
        pill $w $h 4 '#0c1434' '#1e2c63' "$f"
        frame "$f" $w $h 4 "$GOLD_DARK"
        "$IM" "$f" -fill none -stroke 'rgba(0,0,0,0.45)' -draw "line 4,1.5 $((w - 5)),1.5" "$f"
        dy=1; txt='#b9c4ea'
        ;;
    esac
    glyph "$kind" "$gc" 13 "$tmp/g.png"
    "$IM" "$f" "$tmp/g.png" -geometry +$((x0 + dy))+$((4 + dy)) -composite \
      -font "$CJK" -pointsize 11 -fill 'rgba(0,0,0,0.5)' -annotate +$((x0 + 16 + dy))+$((15 + dy)) "$label" \
      -fill "$txt" -annotate +$((x0 + 16 + dy))+$((14 + dy)) "$label" "$f"
  done
  "$IM" "$tmp/$id-normal.png" "$tmp/$id-hover.png" "$tmp/$id-push.png" +append "$tmp/$id.png"
  save "$tmp/$id.png" "$id"
}

tbutton btn_refresh 80 '刷新页面' refresh
tbutton btn_clear_cache 72 '清除缓存' trash
tbutton btn_bosskey 94 '老板键 F10' eye

# ---- window buttons of the game title bar: light glyphs with a soft shadow ---------------
# wglyph ID W H DRAW...: DRAW at four times the size, with a shadow one pixel below
wglyph() {
  local id=$1 w=$2 h=$3; shift 3
  "$IM" -size $((w * 4))x$((h * 4)) xc:none "$@" -resize "${w}x${h}!" "$tmp/$id-g.png"
  "$IM" "$tmp/$id-g.png" -channel RGB -fill '#000814' -colorize 100 +channel \
    -channel A -evaluate multiply 0.6 +channel "$tmp/$id-s.png"
  "$IM" -size ${w}x${h} xc:none "$tmp/$id-s.png" -geometry +0+1 -composite \
    "$tmp/$id-g.png" -composite "$tmp/$id.png"
  save "$tmp/$id.png" "$id"
}

wglyph btn_min 17 4 -fill "$TEXT" -stroke none -draw "roundrectangle 2,2 65,9 3,3"
wglyph btn_max 21 16 -fill none -stroke "$TEXT" -strokewidth 6 -draw "rectangle 11,7 73,57" \
  -fill "$TEXT" -stroke none -draw "rectangle 8,4 76,16"
wglyph btn_restore 21 18 -fill none -stroke "$TEXT" -strokewidth 6 -draw "$RC polyline 26,18 26,5 75,5 75,46 62,46" \
  -fill "$TEXT" -stroke none -draw "rectangle 23,2 78,12" \
  -fill none -stroke "$TEXT" -strokewidth 6 -draw "rectangle 8,27 58,67" \
  -fill "$TEXT" -stroke none -draw "rectangle 5,24 61,34"
wglyph btn_close 16 16 -fill none -stroke "$TEXT" -strokewidth 8 -draw "$RC line 12,12 52,52" -draw "$RC line 52,12 12,52"

# ---- game title bar: a nine-grid 1200 x 30, margin 350,2,810,2 --------------------------
# The middle column (350..390) and the rows between the margins stretch: they hold only the
# vertical gradient, so the bar stays seamless at any width.
W=1200; H=30
"$IM" -size ${W}x${H} gradient:'#2c3e80'-'#111a44' \
  -fill '#5c72c4' -draw "line 0,0 $((W - 1)),0" \
  -fill '#3a4d93' -draw "line 0,1 $((W - 1)),1" \
  -fill "$GOLD_DARK" -draw "line 0,$((H - 2)) $((W - 1)),$((H - 2))" \
  -fill '#060a1c' -draw "line 0,$((H - 1)) $((W - 1)),$((H - 1))" "$tmp/title.png"
# A gold glow behind the logo that has faded out well before x 350.
# glow W H OPACITY OUT: a gold radial glow that fades to nothing at its ellipse
glow() {
  "$IM" -size "$1x$2" xc:"$GOLD" \( -size "$1x$2" radial-gradient:white-black -evaluate multiply "$3" \) \
    -alpha off -compose CopyOpacity -composite "$4"
}
glow 440 90 0.35 "$tmp/glow.png"
# The logo: the emblem, small.
emblem "$tmp/emblem.png"
"$IM" "$tmp/emblem.png" -resize 24x24 "$tmp/logo.png"
"$IM" "$tmp/title.png" "$tmp/glow.png" -geometry -110-30 -composite \
  "$tmp/logo.png" -geometry +10+4 -composite \
  -font "$SERIF_BOLD" -pointsize 16 -fill 'rgba(0,0,0,0.55)' -annotate +39+22 'Qorvane' \
  -fill "$GOLD" -annotate +38+21 'Qorvane' \
  -font "$CJK" -pointsize 12 -fill '#9fb0e8' -annotate +122+20 '微端 · 畅玩不卡顿' \
  -fill 'rgba(150,170,235,0.35)' -draw "rectangle $((W - 89)),7 $((W - 89)),22" \
  "$tmp/title.png"
save "$tmp/title.png" wnd_game_title

# ---- confirmation popup: 254 x 108, opaque ------------------------------------------------
W=254; H=108
"$IM" -size ${W}x${H} gradient:'#22336f'-'#0b1230' \
  \( -size ${W}x25 gradient:'#1a2656'-'#111a40' \) -geometry +0+0 -composite \
  -fill "$GOLD_DARK" -draw "line 1,25 $((W - 2)),25" \
  -fill none -stroke "$GOLD_DARK" -draw "rectangle 0,0 $((W - 1)),$((H - 1))" \
  -stroke 'rgba(255,255,255,0.10)' -draw "rectangle 1,1 $((W - 2)),$((H - 2))" -stroke none \
  "$tmp/popup.png"
"$IM" "$tmp/logo.png" -resize 14x14 "$tmp/logo14.png"
"$IM" "$tmp/popup.png" "$tmp/logo14.png" -geometry +8+6 -composite \
  -font "$CJK" -pointsize 12 -fill "$GOLD" -annotate +27+17 '温馨提示' \
  -pointsize 14 -fill 'rgba(0,0,0,0.5)' -gravity north -annotate +1+36 '确定要退出游戏吗？' \
  -fill '#ffffff' -annotate +0+35 '确定要退出游戏吗？' "$tmp/popup.png"
save "$tmp/popup.png" wnd_popup_background

# ---- popup buttons: 90 x 37 -----------------------------------------------------------------
# dbutton ID TOP BOTTOM BORDER LABEL LABEL_COLOUR SHADOW
dbutton() {
  local id=$1 w=90 h=37
  pill $w $h 6 "$2" "$3" "$tmp/$id.png"
  frame "$tmp/$id.png" $w $h 6 "$4"
  "$IM" "$tmp/$id.png" \
    \( -size $((w - 6))x$((h / 2 - 2)) gradient:'rgba(255,255,255,0.38)'-'rgba(255,255,255,0.04)' \) \
    -geometry +3+2 -composite \
    -font "$CJK" -pointsize 15 -gravity center -fill "$7" -annotate +1+1 "$5" \
    -fill "$6" -annotate +0+0 "$5" "$tmp/$id.png"
  save "$tmp/$id.png" "$id"
}
dbutton btn_ok '#ffd673' '#c48a1c' '#7d5410' '确 定' '#3b2405' 'rgba(255,240,190,0.6)'
dbutton btn_cancel '#5468b0' '#24316a' '#8c9de0' '取 消' '#ffffff' 'rgba(0,0,0,0.5)'

# ---- login window: 1092 x 762, translucent ------------------------------------------------
# A framed panel (300,70)-(1010,672) on a transparent ground with a soft shadow, the gold
# emblem breaking out of its left edge, the browser well at (345,182) 631 x 445.
W=1092; H=762
PX0=300; PY0=70; PX1=1010; PY1=672
"$IM" -size ${W}x${H} xc:none -fill 'rgba(0,0,10,0.75)' \
  -draw "roundrectangle $((PX0 - 4)),$((PY0 + 2)) $((PX1 + 4)),$((PY1 + 10)) 18,18" \
  -channel A -blur 0x12 +channel "$tmp/shadow.png"
glow 760 760 0.55 "$tmp/halo.png"
pill $((PX1 - PX0 + 1)) $((PY1 - PY0 + 1)) 14 '#22347a' '#0a112e' "$tmp/panel.png"
PW=$((PX1 - PX0 + 1)); PH=$((PY1 - PY0 + 1))
frame "$tmp/panel.png" $PW $PH 14 "$GOLD_DARK"
frame "$tmp/panel.png" $PW $PH 13 'rgba(255,255,255,0.10)' 1
# The header band and its gold rule; the footer with the health advice.
"$IM" "$tmp/panel.png" \
  \( -size $((PW - 4))x96 gradient:'rgba(70,95,190,0.55)'-'rgba(20,30,80,0)' \) -geometry +2+2 -composite \
  -fill none -stroke "$GOLD_DARK" -draw "line 30,102 $((PW - 31)),102" \
  -stroke 'rgba(255,241,193,0.5)' -draw "line 200,103 $((PW - 201)),103" -stroke none \
  "$tmp/panel.png"
# The browser well: a dark recess one pixel larger than the browser, lit at its lower edge.
BX=345; BY=182; BW=631; BH=445
"$IM" "$tmp/shadow.png" \
  "$tmp/halo.png" -geometry -150-30 -composite \
  "$tmp/panel.png" -geometry +$PX0+$PY0 -composite \
  -fill '#03061a' -stroke '#0a0f2a' -draw "rectangle $((BX - 3)),$((BY - 3)) $((BX + BW + 2)),$((BY + BH + 2))" \
  -fill none -stroke '#3b4f9a' -draw "rectangle $((BX - 2)),$((BY - 2)) $((BX + BW + 1)),$((BY + BH + 1))" \
  -stroke 'rgba(255,255,255,0.18)' -draw "line $((BX - 2)),$((BY + BH + 3)) $((BX + BW + 1)),$((BY + BH + 3))" \
  -stroke none \
  "$tmp/emblem.png" -geometry +40+210 -composite \
  -font "$SERIF_BOLD" -pointsize 34 -fill 'rgba(0,0,0,0.6)' -annotate +$((PX0 + 172))+$((PY0 + 62)) 'Qorvane' \
  -fill "$GOLD" -annotate +$((PX0 + 170))+$((PY0 + 60)) 'Qorvane' \
  -font "$CJK" -pointsize 16 -fill '#c7d2ff' -annotate +$((PX0 + 360))+$((PY0 + 58)) '账号登录' \
  -pointsize 12 -fill '#7f8fc4' -gravity north \
  -annotate +$(( (PX0 + PX1) / 2 - W / 2 + 22 ))+$((PY1 - 36)) '抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。' \
  -annotate +$(( (PX0 + PX1) / 2 - W / 2 + 22 ))+$((PY1 - 20)) '适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。' \
  "$tmp/login.png"
save "$tmp/login.png" wnd_login

# ---- login buttons ------------------------------------------------------------------------
# Close: a crimson disc in a gold ring with a white cross, 36 x 35.
"$IM" -size 144x140 xc:none \
  -fill 'rgba(0,0,0,0.45)' -draw "circle 72,76 72,16" \
  \( -size 144x140 radial-gradient:'#c23a43'-'#3b0a10' -alpha set \) \
  \( -size 144x140 xc:none -fill white -draw "circle 72,70 72,12" \) \
  \( -clone 1 -clone 2 -compose DstIn -composite \) -delete 1,2 -compose Over -composite \
  -fill none -stroke "$GOLD" -strokewidth 8 -draw "circle 72,70 72,14" \
  -stroke 'rgba(255,255,255,0.35)' -strokewidth 5 -draw "$RC arc 30,28 114,112 200,340" \
  -stroke '#ffffff' -strokewidth 12 -draw "$RC line 52,50 92,90" -draw "$RC line 92,50 52,90" \
  -resize 36x35! "$tmp/lclose.png"
save "$tmp/lclose.png" btn_login_close
# Minimise: a gold-rimmed pill with a white bar, 34 x 10.
pill 34 10 4 '#4a62b8' '#1b285e' "$tmp/lmin.png"
frame "$tmp/lmin.png" 34 10 4 "$GOLD"
"$IM" "$tmp/lmin.png" -fill '#ffffff' -draw "rectangle 11,4 22,5" "$tmp/lmin.png"
save "$tmp/lmin.png" btn_login_min

# ---- main: the game window's backdrop while a page loads, 1440 x 900 ----------------------
W=1440; H=900
"$IM" -size ${W}x${H} radial-gradient:'#1f2f6e'-'#050819' \
  \( "$tmp/halo.png" -channel A -evaluate multiply 0.5 +channel \) -geometry +$((W / 2 - 380))+$((H / 2 - 440)) -composite \
  \( "$tmp/emblem.png" -channel A -evaluate multiply 0.85 +channel \) -geometry +$((W / 2 - 180))+$((H / 2 - 250)) -composite \
  -font "$SERIF_BOLD" -pointsize 48 -gravity north -fill 'rgba(0,0,0,0.6)' -annotate +3+$((H / 2 + 133)) 'Qorvane' \
  -fill "$GOLD" -annotate +0+$((H / 2 + 130)) 'Qorvane' \
  -font "$CJK" -pointsize 16 -fill '#9fb0e8' -annotate +0+$((H / 2 + 200)) '正在连接游戏服务器，请稍候…' \
  "$tmp/main.png"
save "$tmp/main.png" main

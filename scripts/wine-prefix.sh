#!/usr/bin/env bash
# Prepares the build tree's private 32-bit prefix once: wine-prefix.sh BUILD_DIR
# Run it serially: a prefix created by several processes at once fails at random.
set -eu
BUILD_DIR=$(realpath "$1")
. "$(dirname "$0")/wine-env.sh"
marker="$WINEPREFIX/.prepared"
# Wine links the desktop folder to $HOME; the launcher writes its shortcut there, so the
# prefix keeps a desktop of its own.
own_desktop() {
  for d in "$WINEPREFIX"/drive_c/users/*/Desktop; do
    if [ -L "$d" ]; then rm "$d" && mkdir "$d"; fi
  done
}
# The faces the launcher asks for, 宋体 (tooltips) and 微软雅黑 (the default font), are not
# installed: Wine draws them with the installed CJK font instead of empty boxes. Done once,
# also in a prefix prepared before this step existed.
cjk_fonts() {
  local fonts_marker="$WINEPREFIX/.cjk-fonts"
  [ -f "$fonts_marker" ] && return 0
  local reg
  reg=$(mktemp --suffix=.reg)
  # regedit reads UTF-16 with its byte-order mark; the command line would go through the locale.
  { printf '\xff\xfe'
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"宋体"="WenQuanYi Micro Hei"\r\n"微软雅黑"="WenQuanYi Micro Hei"\r\n' \
      | iconv -f UTF-8 -t UTF-16LE
  } > "$reg"
  wine regedit /S "$(winepath -w "$reg")" </dev/null >/dev/null 2>&1
  wineserver -w
  rm -f "$reg"
  touch "$fonts_marker"
}
if [ -f "$marker" ]; then own_desktop; cjk_fonts; exit 0; fi
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1
# A crashing process must not leave a debugger dialog behind.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
# Without a window manager, maximise keeps the old rectangle unless Wine manages nothing.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
wineserver -w
own_desktop
cjk_fonts
touch "$marker"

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
if [ -f "$marker" ]; then own_desktop; exit 0; fi
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1
# A crashing process must not leave a debugger dialog behind.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
# Without a window manager, maximise keeps the old rectangle unless Wine manages nothing.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
wineserver -w
own_desktop
touch "$marker"

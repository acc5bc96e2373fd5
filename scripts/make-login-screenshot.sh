#!/usr/bin/env bash
# Makes docs/login-window.png: the launcher started with no argument, its login window as a
# private 1920x1080 Xvfb screen holds it. Without a compositor the translucent window shows
# over the black root; nothing renders in its browser area here.
#   make-login-screenshot.sh [BUILD_DIR]
set -eu
root=$(dirname "$(dirname "$(realpath "$0")")")
BUILD_DIR=$(realpath -m "${1:-$root/build}")
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  "$root/scripts/build.sh" "$BUILD_DIR"
fi
cmake --build "$BUILD_DIR" --target Qorvane wintool_cli -j"$(nproc)"
shot=$BUILD_DIR/docs-login-screen.png
rm -f "$shot"
export BUILD_DIR
env -u DISPLAY "$root/scripts/with-display.sh" "$BUILD_DIR" bash -c '
  set -eu
  tool() { wine "$BUILD_DIR/tests/tools/wintool.exe" "$@" </dev/null | tr -d "\r"; }
  # The launcher inherits the output of "start" and keeps it open: a file, not a pipe.
  wine "$BUILD_DIR/tests/tools/wintool.exe" start -- "$(winepath -w "$BUILD_DIR/src/Qorvane.exe")" \
    </dev/null >"$1.pid" 2>/dev/null
  pid=$(tr -d "\r" <"$1.pid" | awk "{print \$NF}")
  tool find --title Qorvane --pid "$pid" --visible --timeout 30000 >/dev/null
  sleep 2
  /usr/bin/import -window root "$1"
  tool wait "$pid" --timeout 100 >/dev/null 2>&1 || true
' shoot "$shot"
# The window is centred on the screen: (1920 - 1092) / 2, (1080 - 762) / 2.
mkdir -p "$root/docs"
/usr/bin/convert "$shot" -crop 1092x762+414+159 +repage -strip "$root/docs/login-window.png"
echo "wrote $root/docs/login-window.png"

#!/usr/bin/env bash
# Makes docs/game-window.png: the launcher's running game window under Xvfb, maximised, with
# the tooltip of its refresh button showing, as the X display holds it.
#   make-docs-screenshot.sh [BUILD_DIR]
set -eu
root=$(dirname "$(dirname "$(realpath "$0")")")
BUILD_DIR=$(realpath -m "${1:-$root/build}")
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  "$root/scripts/build.sh" "$BUILD_DIR"
fi
cmake --build "$BUILD_DIR" --target Qorvane wintool_cli -j"$(nproc)"
shot=$BUILD_DIR/docs-game-window.png
rm -f "$shot"
# Run inside the display: start the launcher at an address nothing answers (the browser shows
# no page here anyway), wait for its window, rest the mouse on the refresh button until its
# tip shows, grab the screen, end the launcher.
export BUILD_DIR
"$root/scripts/with-display.sh" "$BUILD_DIR" bash -c '
  set -eu
  tool() { wine "$BUILD_DIR/tests/tools/wintool.exe" "$@" </dev/null; }
  # The launcher inherits the output of "start" and keeps it open: a file, not a pipe.
  tool start -- "$(winepath -w "$BUILD_DIR/src/Qorvane.exe")" http://127.0.0.1:1/qorvane/ > "$1.pid"
  pid=$(awk "{print \$2}" "$1.pid" | tr -d "\r")
  tool find --title Qorvane --pid "$pid" --visible --timeout 30000 >/dev/null
  sleep 1
  # The refresh button of a window maximised on the 1920-pixel screen: 372 pixels from the
  # right edge of its frame, 80 by 21 pixels, 4 pixels down. The first move hands the button'"'"'s
  # tip to the tooltip, the second starts its delay.
  x=$((1920 - 1 - 372 + 40)); y=$((4 + 10))
  tool move "$x" "$y" >/dev/null
  sleep 0.3
  tool move $((x + 2)) "$y" >/dev/null
  sleep 1.5
  /usr/bin/import -window root "$1"
  tool wait "$pid" --timeout 100 >/dev/null || true
' shoot "$shot"
mkdir -p "$root/docs"
/usr/bin/convert "$shot" -strip "$root/docs/game-window.png"
echo "wrote $root/docs/game-window.png"

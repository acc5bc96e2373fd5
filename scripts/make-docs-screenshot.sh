#!/usr/bin/env bash
# Makes docs/game-window.png: the launcher started with a game URL, its game window maximised
# on a private 1920x1080 Xvfb screen, with the mouse resting on the refresh button so its
# tooltip shows. The address is one nothing answers; no page renders here anyway.
#   make-docs-screenshot.sh [BUILD_DIR]
set -eu
root=$(dirname "$(dirname "$(realpath "$0")")")
BUILD_DIR=$(realpath -m "${1:-$root/build}")
shot=$BUILD_DIR/docs-game-window.png
# The refresh button: 80 by 21 pixels, 4 pixels down, its left edge 372 pixels left of the
# frame's right edge, which is the screen's (the maximised window reaches one pixel past each
# edge, and the frame leaves one pixel of it).
"$root/scripts/shoot-launcher.sh" "$BUILD_DIR" "$shot" --rest $((1920 - 372 + 40)) $((4 + 10)) \
  http://127.0.0.1:1/qorvane/
mkdir -p "$root/docs"
/usr/bin/convert "$shot" -strip "$root/docs/game-window.png"
echo "wrote $root/docs/game-window.png"

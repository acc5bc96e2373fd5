#!/usr/bin/env bash
# Makes docs/login-window.png: the launcher started with no argument, its login window as a
# private 1920x1080 Xvfb screen holds it. Without a compositor the translucent window shows
# over the black root; nothing renders in its browser area here.
#   make-login-screenshot.sh [BUILD_DIR]
set -eu
root=$(dirname "$(dirname "$(realpath "$0")")")
BUILD_DIR=$(realpath -m "${1:-$root/build}")
shot=$BUILD_DIR/docs-login-screen.png
"$root/scripts/shoot-launcher.sh" "$BUILD_DIR" "$shot"
# The window is centred on the screen: (1920 - 1092) / 2, (1080 - 762) / 2.
mkdir -p "$root/docs"
/usr/bin/convert "$shot" -crop 1092x762+414+159 +repage -strip "$root/docs/login-window.png"
echo "wrote $root/docs/login-window.png"

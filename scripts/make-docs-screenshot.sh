#!/usr/bin/env bash
# Makes docs/game-window.png: the game window's title bar and buttons drawn from the launcher's
# own skins in a real host window under Xvfb, as the screenshot test captures it.
#   make-docs-screenshot.sh [BUILD_DIR]
set -eu
root=$(dirname "$(dirname "$(realpath "$0")")")
BUILD_DIR=$(realpath -m "${1:-$root/build}")
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  "$root/scripts/build.sh" "$BUILD_DIR"
fi
cmake --build "$BUILD_DIR" --target window_hwnd_screenshot_test -j"$(nproc)"
bmp=$BUILD_DIR/docs-game-window.bmp
rm -f "$bmp"
"$root/scripts/with-display.sh" "$BUILD_DIR" "$root/scripts/wine-run.sh" "$BUILD_DIR" \
  "$BUILD_DIR/tests/window/window_hwnd_screenshot_test.exe" "$BUILD_DIR/res/skin.zip" --shot "$bmp" \
  --gtest_filter=HostScreenshot.OpaqueHostShowsWhatItsCanvasHolds
mkdir -p "$root/docs"
/usr/bin/convert "$bmp" -strip "$root/docs/game-window.png"
echo "wrote $root/docs/game-window.png"

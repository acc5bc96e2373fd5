#!/usr/bin/env bash
# Installs what is missing, builds, and runs the launcher under Wine (on Xvfb without a display).
set -eu
root=$(dirname "$(dirname "$(realpath "$0")")")
BUILD_DIR=$root/build
"$root/scripts/build.sh" "$BUILD_DIR"
"$root/scripts/with-display.sh" "$BUILD_DIR" wine "$BUILD_DIR/src/Qorvane.exe" "$@"

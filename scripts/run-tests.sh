#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine.
set -eu
root=$(dirname "$(dirname "$(realpath "$0")")")
BUILD_DIR=$root/build
"$root/scripts/build.sh" "$BUILD_DIR"
cd "$BUILD_DIR"
"$root/scripts/with-display.sh" "$BUILD_DIR" ctest --output-on-failure -j"$(nproc)" "$@"

#!/usr/bin/env bash
# Installs what is missing and builds: build.sh [BUILD_DIR]
set -eu
root=$(dirname "$(dirname "$(realpath "$0")")")
BUILD_DIR=${1:-$root/build}
"$root/scripts/install-deps.sh"
mkdir -p "$BUILD_DIR"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw.cmake" >/dev/null
fi
cmake --build "$BUILD_DIR" -j"$(nproc)"

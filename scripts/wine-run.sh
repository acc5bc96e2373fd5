#!/usr/bin/env bash
# Runs a Windows executable in the build tree's private prefix: wine-run.sh BUILD_DIR EXE [ARGS...]
# CMake's cross-compiling emulator, so ctest runs tests through it.
set -eu
BUILD_DIR=$1; shift
. "$(dirname "$0")/wine-env.sh"
exec wine "$@"

#!/usr/bin/env bash
# Runs a test program in the build tree's prefix: wine-gtest.sh BUILD_DIR EXE [ARGS...]
# A run that ends with code 0 but without the test framework's summary fails: under Wine a
# process whose stack overflowed can end with code 0, which would pass for success.
set -u
BUILD_DIR=$1; shift
here=$(dirname "$(realpath "$0")")
log=$(mktemp "${TMPDIR:-/tmp}/wine-gtest.XXXXXX")
trap 'rm -f "$log"' EXIT
"$here/wine-run.sh" "$BUILD_DIR" "$@" | tee "$log"
rc=${PIPESTATUS[0]}
if [ "$rc" = 0 ] && ! grep -q '^\[  PASSED  \] [0-9]* test' "$log"; then
  echo "$(basename "$1") ended with code 0 before its summary: it did not finish" >&2
  rc=1
fi
exit "$rc"

#!/usr/bin/env bash
# Builds the launcher (configuring BUILD_DIR first when it is new), runs it on a private
# 1920x1080 Xvfb screen and grabs what the screen holds:
#   shoot-launcher.sh BUILD_DIR OUT.png [--rest X Y] [ARG]
# ARG is the launcher's command line (none: the login window). --rest X Y brings the mouse to
# rest there first, so the tooltip of the control under it shows.
set -eu
root=$(dirname "$(dirname "$(realpath "$0")")")
BUILD_DIR=$(realpath -m "$1"); out=$(realpath -m "$2"); shift 2
rest=""
if [ "${1:-}" = "--rest" ]; then rest="$2 $3"; shift 3; fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  "$root/scripts/build.sh" "$BUILD_DIR"
fi
cmake --build "$BUILD_DIR" --target Qorvane wintool_cli -j"$(nproc)"
rm -f "$out"
export BUILD_DIR
env -u DISPLAY "$root/scripts/with-display.sh" "$BUILD_DIR" bash -c '
  set -eu
  out=$1; rest=$2; shift 2
  tool() { wine "$BUILD_DIR/tests/tools/wintool.exe" "$@" </dev/null | tr -d "\r"; }
  # The launcher inherits the output of "start" and keeps it open: a file, not a pipe.
  wine "$BUILD_DIR/tests/tools/wintool.exe" start -- "$(winepath -w "$BUILD_DIR/src/Qorvane.exe")" "$@" \
    </dev/null >"$out.pid" 2>/dev/null
  pid=$(tr -d "\r" <"$out.pid" | awk "{print \$NF}")
  tool find --title Qorvane --pid "$pid" --visible --timeout 30000 >/dev/null
  sleep 2
  if [ -n "$rest" ]; then
    set -- $rest
    # The first move hands the control'"'"'s tip to the tooltip, the second starts its delay.
    tool move "$1" "$2" >/dev/null
    sleep 0.3
    tool move $(($1 + 2)) "$2" >/dev/null
    sleep 1.5
  fi
  /usr/bin/import -window root "$out"
  tool wait "$pid" --timeout 100 >/dev/null 2>&1 || true
  rm -f "$out.pid"
' shoot "$out" "$rest" "$@"

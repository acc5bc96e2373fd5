#!/usr/bin/env bash
# Runs a command with an X display and the build tree's prefix ready: with-display.sh BUILD_DIR CMD...
# Starts Xvfb when no display is set and a persistent wineserver for the run; stops both by
# process id at the end.
set -u
BUILD_DIR=$(realpath "$1"); shift
here=$(dirname "$(realpath "$0")")
. "$here/wine-env.sh"
"$here/wine-prefix.sh" "$BUILD_DIR" || exit 1

xvfb_pid=""
server_pid=""
cleanup() {
  # Only what this run started: another run may be using the prefix's server.
  if [ -n "$server_pid" ]; then
    wineserver -k >/dev/null 2>&1
    kill "$server_pid" 2>/dev/null
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ]; then
  n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb failed to start" >&2; exit 1; }
    sleep 0.1
  done
fi

# A wineserver of our own for the whole run, unless one already serves the prefix.
wineserver -f -p </dev/null >/dev/null 2>&1 &
server_pid=$!
sleep 0.3
kill -0 "$server_pid" 2>/dev/null || server_pid=""
# Wine's helper processes (services, explorer) must not inherit the pipes of ctest.
wine cmd /c exit </dev/null >/dev/null 2>&1
# Nor may Wine's desktop process, which the first window of a run would start: the test tool
# brings it up in a detached holder, ended by the cleanup's wineserver -k.
if [ -x "$BUILD_DIR/tests/tools/wintool.exe" ]; then
  wine "$BUILD_DIR/tests/tools/wintool.exe" hold </dev/null >/dev/null 2>&1
fi

"$@"

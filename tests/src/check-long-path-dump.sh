#!/usr/bin/env bash
# check-long-path-dump.sh BUILD_DIR CRASH_HELPER: the crash helper, copied under a directory whose
# Windows path is longer than MAX_PATH, writes its crash dump into that directory and nowhere
# else. CreateProcessW starts no executable from such a path, so the directories are made here
# and the helper is started through Wine's Unix side.
set -u
BUILD_DIR=$1
helper=$2
. "$(dirname "$(realpath "$0")")/../../scripts/wine-env.sh"

max_path=260
dir_length=300          # at least this many characters in the directory's Windows path
component_length=100    # Unix file systems take at most 255 bytes a name
crash_wait_s=150
access_violation_status=5  # Wine's exit status: the low byte of EXCEPTION_ACCESS_VIOLATION
dump_name='rurerazerorad-[0-9]+-[0-9]{4}(-[0-9]{2}){5}\.dmp'

# A fixed name, so that a run killed by its timeout is cleaned up by the next one.
scratch=$(dirname "$(realpath "$helper")")/scratch-longpath
rm -rf "$scratch"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/cwd"

# Wine shows /x/y as Z:\x\y: two characters more than the Unix path.
dir=$scratch/long
while [ $((${#dir} + 2)) -lt $dir_length ]; do
  dir=$dir/$(printf "%${component_length}s" | tr ' ' d)
done
mkdir -p "$dir"
exe=$dir/crash_helper.exe
cp "$helper" "$exe"

(cd "$scratch/cwd" && timeout "$crash_wait_s" wine "$exe" </dev/null >/dev/null 2>&1)
status=$?

fail=0
windows_path_length=$((${#exe} + 2))
[ $windows_path_length -gt $max_path ] || { echo "the helper's path is only $windows_path_length characters"; fail=1; }
[ $status = $access_violation_status ] || { echo "the helper ended with status $status"; fail=1; }
# Nothing but the helper and one dump beside it, anywhere under the scratch directory.
others=$(find "$scratch" -type f ! -path "$exe" | sort)
dumps=$(printf '%s\n' "$others" | grep -E "^$dir/$dump_name\$")
if [ -z "$dumps" ] || [ "$dumps" != "$others" ]; then
  echo "expected one dump in the helper's directory; files besides the helper:"
  printf '%s\n' "${others:-(none)}"
  fail=1
elif [ "$(head -c 4 "$dumps")" != MDMP ]; then
  echo "the dump has no minidump signature"; fail=1
fi
[ $fail = 0 ] && echo "the dump lies beside the helper at ${windows_path_length} characters"
exit $fail

#!/usr/bin/env bash
# check-stripped.sh OBJDUMP OBJCOPY EXE: fails unless EXE carries no debug information and no
# symbols, and names a file beside it (.gnu_debuglink) that holds its debug information.
set -eu
objdump=$1
objcopy=$2
exe=$3
sections=$("$objdump" -h "$exe")
if echo "$sections" | grep -q '\.debug_'; then
  echo "$exe still carries debug sections"; exit 1
fi
if "$objdump" -t "$exe" | grep -q '^\['; then
  echo "$exe still carries symbols"; exit 1
fi
echo "$sections" | grep -q '\.gnu_debuglink' || { echo "$exe names no debug file"; exit 1; }
link=$(mktemp)
scratch=$(mktemp)
trap 'rm -f "$link" "$scratch"' EXIT
"$objcopy" --dump-section .gnu_debuglink="$link" "$exe" "$scratch"
# The section: the file name, NUL-terminated and padded, then a CRC.
name=$(head -z -n 1 "$link" | tr -d '\0')
[ "$name" = "$(basename "$exe").debug" ] || { echo "$exe names '$name' as its debug file"; exit 1; }
debug="$(dirname "$exe")/$name"
[ -f "$debug" ] || { echo "$debug is missing"; exit 1; }
"$objdump" -h "$debug" | grep -q '\.debug_info' || { echo "$debug holds no debug information"; exit 1; }
echo "$exe: stripped, debug information in $name"

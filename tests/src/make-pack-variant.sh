#!/usr/bin/env bash
# Spoilt copies of the skin pack for the launcher's pack tests:
#   make-pack-variant.sh truncated SKIN_ZIP OUT.zip        the archive's first half
#   make-pack-variant.sh without PACK_DIR ENTRY OUT.zip    the pack's sources zipped without ENTRY
set -eu
case "$1" in
  truncated)
    src=$2; out=$(realpath -m "$3")
    size=$(stat -c %s "$src")
    head -c $((size / 2)) "$src" > "$out"
    ;;
  without)
    dir=$2; entry=$3; out=$(realpath -m "$4")
    rm -f "$out"
    cd "$dir"
    find . -type f -print | LC_ALL=C sort | sed 's|^\./||' | grep -vxF "$entry" | zip -q -X -n .png "$out" -@
    ;;
  *)
    echo "usage: $0 truncated SKIN_ZIP OUT | without PACK_DIR ENTRY OUT" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Spoilt copies of the skin pack for the launcher's pack tests:
#   make-pack-variant.sh truncated SKIN_ZIP OUT.zip        the archive's first half
#   make-pack-variant.sh without PACK_DIR ENTRY OUT.zip    the pack's sources zipped without ENTRY
#   make-pack-variant.sh drop SKIN_ZIP ENTRY OUT.zip       the built pack without ENTRY
#   make-pack-variant.sh garble SKIN_ZIP ENTRY OUT.zip     the built pack with ENTRY's XML cut short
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
  drop)
    src=$2; entry=$3; out=$(realpath -m "$4")
    cp "$src" "$out"
    zip -q -d "$out" "$entry"
    ;;
  garble)
    src=$2; entry=$3; out=$(realpath -m "$4")
    cp "$src" "$out"
    tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/$(dirname "$entry")"
    printf '<?xml version="1.0" encoding="utf-8"?>\n<dm initsize="1092,762"><root><window pos="0,0,-0,-0"' \
      > "$tmp/$entry"
    (cd "$tmp" && zip -q -X "$out" "$entry")
    ;;
  *)
    echo "usage: $0 truncated SKIN_ZIP OUT | without PACK_DIR ENTRY OUT | drop|garble SKIN_ZIP ENTRY OUT" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Packs the skin pack's sources into a ZIP: make-pack.sh SOURCE_DIR OUT.zip
# PNG data is already deflated: stored, it is not inflated twice.
set -eu
src=$1; out=$(realpath -m "$2")
rm -f "$out"
cd "$src"
find . -type f -print | LC_ALL=C sort | sed 's|^\./||' | zip -q -X -n .png "$out" -@

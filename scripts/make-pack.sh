#!/usr/bin/env bash
# Packs the skin pack into a ZIP: make-pack.sh SOURCE_DIR OUT.zip [MORE_DIR...]
# The trees are merged (a later tree's file replaces an earlier one at the same path), so
# generated files can join the sources without living beside them.
# PNG data is already deflated: stored, it is not inflated twice.
set -eu
src=$1; out=$(realpath -m "$2"); shift 2
rm -f "$out"
stage=$(mktemp -d); trap 'rm -rf "$stage"' EXIT
for dir in "$src" "$@"; do
  cp -R "$dir/." "$stage/"
done
cd "$stage"
# A fixed time stamp keeps the archive the same from build to build.
find . -type f -exec touch -d '2020-01-01 00:00:00' {} +
find . -type f -print | LC_ALL=C sort | sed 's|^\./||' | zip -q -X -n .png "$out" -@

#!/usr/bin/env bash
# check-deb-src.sh DERIVE FIXTURES: runs the deb-src derivation (scripts/derive-deb-src.sh) on
# each sample apt directory FIXTURES/CASE/apt. With CASE/expected.sources, the entries written
# must be exactly those, and apt must read the sample together with them without an error or a
# warning (a twin configured twice, conflicting options); without it, the derivation must fail
# and write nothing. The samples spell their URIs' schemes @HTTP@ and @HTTPS@, so that no line of
# the tree reads as a package source; they are spelt out in the copies the check runs on.
set -u
derive=$1
fixtures=$2
codename=bookworm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail=0
for case_dir in "$fixtures"/*/; do
  name=$(basename "$case_dir")
  apt_dir=$work/$name
  cp -r "$case_dir/apt" "$apt_dir"
  expected=
  if [ -f "$case_dir/expected.sources" ]; then
    expected=$work/$name.expected
    cp "$case_dir/expected.sources" "$expected"
  fi
  find "$apt_dir" $expected -type f -exec sed -i 's#@HTTPS@#https://#g; s#@HTTP@#http://#g' {} +
  out=$apt_dir/sources.list.d/debian-src.sources
  DEBIAN_CODENAME=$codename "$derive" "$apt_dir" 2>"$work/$name.err"
  status=$?
  if [ -z "$expected" ]; then
    if [ $status = 0 ] || [ -e "$out" ]; then
      echo "$name: derived from sources without Debian main"; fail=1
    fi
    continue
  fi
  if [ $status != 0 ]; then
    echo "$name: the derivation failed:"; cat "$work/$name.err"; fail=1; continue
  fi
  # The entries, without the file's leading comment and the blank line after it.
  if ! grep -v '^#' "$out" | sed '1{/^$/d}' | diff -u "$expected" - >"$work/$name.diff"; then
    echo "$name: other entries than expected:"; cat "$work/$name.diff"; fail=1
  fi
  if command -v apt-get >/dev/null; then
    mkdir -p "$work/lists"
    warnings=$(apt-get -o Dir::Etc="$apt_dir" -o Dir::State::Lists="$work/lists" \
      indextargets --no-release-info 2>&1 >/dev/null)
    apt_status=$?
    if [ $apt_status != 0 ] || [ -n "$warnings" ]; then
      echo "$name: apt reads the sample with the derived entries as:"; echo "$warnings"; fail=1
    fi
  fi
done
[ $fail = 0 ] && echo "deb-src entries derived as expected"
exit $fail

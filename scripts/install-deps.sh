#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, as root. Quick when all is there.
set -euo pipefail
here=$(dirname "$(realpath "$0")")

pkgs=(
  cmake make zip unzip imagemagick xvfb dpkg-dev googletest
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  libz-mingw-w64-dev wine wine32:i386 fonts-wqy-microhei fonts-dejavu-core
)

need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi

# pugixml is built from its Debian source package: apt-get source needs deb-src twins of this
# machine's own Debian sources, whichever mirror, proxy or suite they name.
src_list=/etc/apt/sources.list.d/debian-src.sources
before=$(cat "$src_list" 2>/dev/null || true)
"$here/derive-deb-src.sh" /etc/apt "$src_list"
[ "$before" = "$(cat "$src_list" 2>/dev/null || true)" ] || need_update=1

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

# pugixml is built from its Debian source package, unpacked where the build looks for it.
"$here/fetch-pugixml.sh" /usr/local/src/qorvane-deps

#!/usr/bin/env bash
# Unpacks Debian's pugixml source package into DIR: fetch-pugixml.sh DIR
set -eu
mkdir -p "$1"
cd "$1"
ls -d pugixml-*/src/pugixml.cpp >/dev/null 2>&1 && exit 0
apt-get source -qq pugixml </dev/null >/dev/null 2>&1 || apt-get source pugixml </dev/null
ls -d pugixml-*/src/pugixml.cpp >/dev/null

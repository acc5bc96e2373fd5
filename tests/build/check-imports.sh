#!/usr/bin/env bash
# check-imports.sh OBJDUMP EXE: fails when EXE imports a DLL outside the system's own.
set -eu
dlls=$("$1" -p "$2" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || { echo "no imports found in $2"; exit 1; }
bad=$(echo "$dlls" | grep -E -i 'libstdc|libgcc|libwinpthread|zlib|libz|pugixml' || true)
echo "$dlls"
[ -z "$bad" ] || { echo "not statically linked: $bad"; exit 1; }

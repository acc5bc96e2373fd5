# Sourced: the environment of our private 32-bit Wine prefix. BUILD_DIR must be set.
: "${BUILD_DIR:?BUILD_DIR must be set}"
export WINEPREFIX="$BUILD_DIR/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
# No Mono or HTML engine can be installed here; their installers would wait for a click.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"

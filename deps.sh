#!/bin/sh
# Installs the Debian packages the build needs, only those still missing.
set -e
PKGS="build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
libsdl2-mixer-dev libsqlite3-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev
fonts-noto-core fonts-noto-cjk gnuplot-nox libbotan-2-dev
libharfbuzz-dev libfribidi-dev libicu-dev
libzip-dev libpugixml-dev libcurl4-openssl-dev"
# The browser build and its test.
PKGS="$PKGS emscripten nodejs npm chromium lame vorbis-tools pngquant"
MISSING=""
# A node.js from elsewhere (NodeSource's) brings its own npm, which Debian's npm cannot join.
command -v npm >/dev/null 2>&1 && PKGS=$(echo "$PKGS" | sed 's/\bnpm\b//')
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || MISSING="$MISSING $p"
done
[ -z "$MISSING" ] && exit 0
echo "Installing:$MISSING"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $MISSING

#!/bin/sh
# Configures once, then builds incrementally into build/.
set -e
cd "$(dirname "$0")"
./deps.sh
# --web: the browser site into build-web/site/ instead of the desktop build.
if [ "$1" = "--web" ]; then exec web/build.sh; fi
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

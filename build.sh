#!/bin/sh
# Configures once, then builds incrementally into build/.
set -e
cd "$(dirname "$0")"
./deps.sh
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

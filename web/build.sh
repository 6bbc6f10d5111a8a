#!/bin/sh
# Builds the browser site into build-web/site/ (index.html and everything it loads).
# Debian's Emscripten works offline: its JS tools find acorn among Debian's node modules, and
# its frozen cache must stay the one in use (EM_CACHE unset), as no port can be fetched.
set -e
cd "$(dirname "$0")/.."
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
unset EM_CACHE
[ -f build-web/cmake/build.ninja ] ||
  emcmake cmake -S . -B build-web/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web/cmake
python3 web/tools/pack_site.py --assets assets --web web --module build-web/cmake/site \
  --packager "$(em-config EMSCRIPTEN_ROOT)/tools/file_packager.py" \
  --site build-web/site --stage build-web/stage
echo "site: build-web/site/"

#!/bin/sh
# Installs what is missing, builds, and runs every test headless.
set -e
cd "$(dirname "$0")"
./build.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure -j2
# The browser build, played in headless Chromium (deps.sh installs both it and Emscripten).
if command -v chromium >/dev/null 2>&1 && command -v emcc >/dev/null 2>&1; then
  web/test.sh
else
  echo "test.sh: the browser test did NOT run: chromium or emcc is missing (./deps.sh installs them)" >&2
fi

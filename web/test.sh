#!/bin/sh
# The browser build's tests: builds the site, runs the engine's and the game's tests compiled
# to wasm under node, then plays the site in headless Chromium (tests/web).
# Run by ./test.sh; on its own: web/test.sh.
set -e
cd "$(dirname "$0")/.."
web/build.sh

# Node 20's fetch breaks this Emscripten's loader; the zone is fixed to UTC as the tests expect.
SKIPS=$(grep -v '^#' web/tests/node-skips.txt | awk 'NF { print $1 }' | paste -sd: -)
echo "wasm tests under node; left out (web/tests/node-skips.txt gives why): $SKIPS"
TZ=UTC ORBLINK_ASSETS="$PWD/assets" node --no-experimental-fetch build-web/cmake/orblink-tests-web.js \
  --gtest_brief=1 --gtest_filter="-$SKIPS"

# playwright-core drives Debian's chromium; nothing else is downloaded (no browser of its own).
if [ ! -d tests/web/node_modules/playwright-core ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund --silent
fi
node --test tests/web/play.test.js

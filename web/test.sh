#!/bin/sh
# The browser build's tests: builds the site, then plays it in headless Chromium (tests/web).
# Run by ./test.sh; on its own: web/test.sh.
set -e
cd "$(dirname "$0")/.."
web/build.sh
# playwright-core drives Debian's chromium; nothing else is downloaded (no browser of its own).
if [ ! -d tests/web/node_modules/playwright-core ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund --silent
fi
node --test tests/web/play.test.js

#!/bin/sh
# Installs what is missing, builds and starts the game. Without a display it renders
# the offscreen demo instead.
set -e
cd "$(dirname "$0")"
# --web: builds the browser site and serves it on loopback (ORBLINK_PORT, default 8080).
if [ "$1" = "--web" ]; then
  ./build.sh --web
  exec node web/tools/serve.js build-web/site "${ORBLINK_PORT:-8080}"
fi
./build.sh
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  echo "No display found: rendering the offscreen demo to orblink-demo.png instead."
  exec ./build/orblink --screenshot orblink-demo.png --frames 120 "$@"
fi
exec ./build/orblink "$@"

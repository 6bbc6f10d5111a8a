#!/bin/sh
# Installs what is missing, builds and starts the game. Without a display it renders
# the offscreen demo instead.
set -e
cd "$(dirname "$0")"
./build.sh
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  echo "No display found: rendering the offscreen demo to orblink-demo.png instead."
  exec ./build/orblink --screenshot orblink-demo.png --frames 120 "$@"
fi
exec ./build/orblink "$@"

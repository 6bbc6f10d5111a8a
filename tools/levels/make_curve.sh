#!/bin/sh
# Compiles the level sources, plays every level 200 times with the bot through the real game
# scene and writes the difficulty curve next to the sources: curve.csv and curve.png. Then
# checks the curve's rules (check_curve.py). Run from anywhere after ./build.sh; JOBS sets the
# number of worker processes (default 2).
set -e
cd "$(dirname "$0")/../.."
JOBS="${JOBS:-2}"
build/orblink-leveltool build tools/levels/src assets/TextAsset
build/orblink-leveltool check assets/TextAsset
build/orblink-bot --levels 1-120 --plays 200 --seed 1 --jobs "$JOBS" --strategy greedy \
  --csv tools/levels/curve.csv --chart tools/levels/curve.png
python3 tools/levels/check_curve.py tools/levels/curve.csv

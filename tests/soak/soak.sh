#!/bin/sh
# A soak of the level bot: every level played N times (default 20) in one process, each play
# loading the game scene afresh, while the process's resident memory is sampled. Prints the
# RSS every EVERY seconds (default 10) along the way, then the RSS after the first second, at
# the end and at its peak: memory that grows play after play shows as a rising column.
#   tests/soak/soak.sh [PLAYS] [BUILD_DIR] [EVERY]
# Not run by CI (it takes minutes); the numbers go into notes.
set -e
cd "$(dirname "$0")/../.."
plays=${1:-20}
build=${2:-build}
every=${3:-10}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/orblink-bot" --levels 1-120 --plays "$plays" \
  --seed 1 --jobs 1 >"$out" 2>&1 &
pid=$!
start="" last="" peak=0 t=0
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  if [ -n "$rss" ]; then
    [ -z "$start" ] && [ "$t" -ge 2 ] && start=$rss
    last=$rss
    [ "$rss" -gt "$peak" ] && peak=$rss
    [ $((t % (every * 2))) -eq 0 ] && echo "soak: $((t / 2)) s RSS $rss kB"
  fi
  sleep 0.5
  t=$((t + 1))
done
wait "$pid" || { tail -20 "$out" >&2; exit 1; }
tail -3 "$out"
echo "soak: $plays plays x 120 levels, RSS at 1 s ${start:-?} kB, last sample ${last:-?} kB, peak $peak kB, $((t / 2)) s"

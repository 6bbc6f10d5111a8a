#!/bin/sh
# Runs every fuzz target of a build folder on its committed corpus (fuzz/corpus/<Target>/):
#   fuzz/run.sh [BUILD_DIR] [SECONDS_EACH | -runs=N]
# New inputs that reach new code go to a scratch folder, not into the committed corpus; a
# crash leaves its input as fuzz-crash-<Target>-* in the current folder and fails the run.
# The targets run as many at a time as there are cores (ORBLINK_FUZZ_JOBS sets it), each on a
# core of its own, so each still gets its whole time.
set -e
cd "$(dirname "$0")/.."
build=${1:-build-san}
limit=${2:-5}
case "$limit" in -runs=*) budget="$limit" ;; *) budget="-max_total_time=$limit" ;; esac
jobs=${ORBLINK_FUZZ_JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Waits for the batch, then reports each target of it in order.
status=0
batch=""
finish() {
  for name in $batch; do
    if ! wait "$(cat "$scratch/$name.pid")"; then
      status=1
      tail -40 "$scratch/$name.log" >&2
    fi
    echo "fuzz: $name ($budget)"
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|^Done" "$scratch/$name.log" || true
  done
  batch=""
}
running=0
for exe in "$build"/fuzz/*Fuzz; do
  name=$(basename "$exe")
  mkdir -p "$scratch/$name"
  # -close_fd_mask=3: the targets' own log lines would drown libFuzzer's.
  "$exe" "$budget" -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="fuzz-crash-$name-" \
    "$scratch/$name" "fuzz/corpus/$name" 2>"$scratch/$name.log" &
  echo $! >"$scratch/$name.pid"
  batch="$batch $name"
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    finish
    running=0
  fi
done
finish
exit $status

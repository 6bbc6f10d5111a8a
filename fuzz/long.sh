#!/bin/sh
# Long runs of the fuzz targets, for the figures in notes (CI uses run.sh for seconds): each
# target runs until its workers together have executed RUNS inputs (default 10 million), with
# WORKERS processes (default 4) fuzzing one shared scratch corpus that starts from the
# committed one. All run at the lowest priority.
#   fuzz/long.sh [BUILD_DIR] [RUNS] [WORKERS] [TARGET...]
# Prints, per target, the executions summed over its workers and the wall time. A crash leaves
# its input as fuzz-crash-<Target>-* in the current folder and makes the run fail; the
# scratch corpus is kept when KEEP_CORPUS names a folder to put it in.
set -e
here=$(pwd)
cd "$(dirname "$0")/.."
build=${1:-build-san}
runs=${2:-10000000}
workers=${3:-4}
[ $# -gt 3 ] && shift 3 || set --
[ $# -gt 0 ] || set -- $(cd "$build/fuzz" && ls -- *Fuzz)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
each=$(( (runs + workers - 1) / workers ))
status=0
for name in "$@"; do
  exe="$build/fuzz/$name"
  mkdir -p "$scratch/$name"
  began=$(date +%s)
  i=0 pids=""
  while [ "$i" -lt "$workers" ]; do
    # -reload: each worker picks up what the others found; -close_fd_mask=3 keeps the
    # targets' own log lines out of libFuzzer's.
    nice -n 19 "$exe" -runs="$each" -reload=1 -close_fd_mask=3 -print_final_stats=1 \
      -artifact_prefix="$here/fuzz-crash-$name-" "$scratch/$name" "fuzz/corpus/$name" \
      >"$scratch/$name.$i.log" 2>&1 &
    pids="$pids $!"
    i=$((i + 1))
  done
  failed=0
  for pid in $pids; do wait "$pid" || failed=1; done
  total=$(cat "$scratch/$name".*.log | awk '/^stat::number_of_executed_units/ { n += $2 } END { print n + 0 }')
  echo "fuzz: $name $total runs by $workers workers in $(( $(date +%s) - began )) s, $(ls "$scratch/$name" | wc -l) inputs in the scratch corpus"
  if [ "$failed" -ne 0 ]; then
    status=1
    grep -h -A30 "^==[0-9]*==\|^INFO: a leak\|ERROR: libFuzzer" "$scratch/$name".*.log | head -60 >&2
  fi
  [ -n "$KEEP_CORPUS" ] && mkdir -p "$KEEP_CORPUS/$name" && cp -n "$scratch/$name"/* "$KEEP_CORPUS/$name/" 2>/dev/null || true
done
exit $status

#!/usr/bin/env bash
# Start-up of platform-demo to its first painted frame under Xvfb: the
# demo reports the milliseconds from entering main to the first frame; the
# whole process (exec to exit, the dynamic loader included) is timed too.
#   bench/platform_startup.sh [RUNS]    (default 30; release build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-30}"
cmake --preset release >/dev/null
cmake --build --preset release --target platform-demo >/dev/null
demo="$PWD/build/release/src/platform/platform-demo"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  demo="$1"; runs="$2"
  "$demo" --first-frame >/dev/null 2>&1   # warm the caches once
  firsts=(); totals=()
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    first=$("$demo" --first-frame 2>/dev/null)
    end=$(date +%s%N)
    firsts+=("$first")
    totals+=("$(( (end - start) / 1000 ))")
  done
  median() { printf "%s\n" "$@" | sort -g | awk "{a[NR]=\$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; print m}"; }
  echo "runs: $runs"
  echo "main to first painted frame, median: $(median "${firsts[@]}") ms"
  echo "process start to exit after the first frame, median: $(awk "BEGIN {print $(median "${totals[@]}") / 1000}") ms"
' _ "$demo" "$runs"

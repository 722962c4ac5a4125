#!/usr/bin/env bash
# bench-program.sh [RUNS]: the window program's figures under Xvfb with an
# EDICT-sized PDIC 5 dictionary (built from the Debian package edict):
# start to the first painted frame with the dictionary open (median of RUNS
# starts, default 20; also the whole process from exec to its exit after
# that frame), peak resident memory, Enter to the selected entry painted
# and a tap on the navigation-bar icon to the quick-check bubble painted
# (medians over 200 headwords spread over the dictionary, with the share of
# them whose entry the bubble shows). Release build.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-20}"
cmake --preset release >/dev/null
cmake --build --preset release -j 8 --target kelmo_program_timing kelmo-dict >/dev/null
build=build/release
tool=$build/tools/kelmo-dict/kelmo-dict
work=$build/program-bench
mkdir -p "$work"
if [ ! -f "$work/edict.pdic5" ]; then
  "$tool" import edict /usr/share/edict/edict --output "$work/edict.tsv" >&2
  "$tool" build --format pdic5 --skip-bad "$work/edict.tsv" "$work/edict.pdic5" >&2
fi
rm -rf "$work/data" && mkdir -p "$work/data"
"$tool" register EDICT "$PWD/$work/edict.pdic5" --data-dir "$work/data" >/dev/null
awk -F '\t' -v total="$(wc -l < "$work/edict.tsv")" 'NR % int(total / 200) == 0 && n < 200 { print $1; n++ }' \
  "$work/edict.tsv" > "$work/words.txt"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  timing="$1"; data="$2"; words="$3"; runs="$4"; out="$5"
  empty="$out/no-words.txt"; : > "$empty"
  "$timing" "$data" "$empty" >/dev/null 2>&1   # warm the caches once
  firsts=(); totals=(); peaks=()
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    result=$("$timing" "$data" "$empty" 2>/dev/null)
    end=$(date +%s%N)
    firsts+=("$(awk "/^first_frame_ms/ {print \$2}" <<<"$result")")
    peaks+=("$(awk "/^peak_kib/ {print \$2}" <<<"$result")")
    totals+=("$(( (end - start) / 1000 ))")
  done
  searches=$("$timing" "$data" "$words" 2>/dev/null)
  median() { printf "%s\n" "$@" | sort -g | awk "{a[NR]=\$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; print m}"; }
  mapfile -t enters < <(awk "/^enter_ms/ {print \$2}" <<<"$searches")
  echo "dictionary: EDICT as PDIC 5, $(du -h "$(dirname "$data")/edict.pdic5" | cut -f1)"
  echo "start to first painted frame (dictionary open), median of $runs: $(median "${firsts[@]}") ms"
  echo "process exec to exit after the first frame, median: $(awk "BEGIN {print $(median "${totals[@]}") / 1000}") ms"
  echo "peak resident memory at the first frame, median: $(awk "BEGIN {printf \"%.1f\", $(median "${peaks[@]}") / 1024}") MiB"
  echo "peak resident memory after ${#enters[@]} searches: $(awk "/^peak_after/ {printf \"%.1f\", \$2 / 1024}" <<<"$searches") MiB"
  echo "Enter to the selected entry painted, median of ${#enters[@]}: $(median "${enters[@]}") ms (max $(printf "%s\n" "${enters[@]}" | sort -g | tail -1) ms)"
  mapfile -t taps < <(awk "/^tap_ms/ {print \$2}" <<<"$searches")
  found=$(grep -c "^tap_ms .* found$" <<<"$searches" || true)
  echo "tap on the icon to the bubble painted, median of ${#taps[@]}: $(median "${taps[@]}") ms (max $(printf "%s\n" "${taps[@]}" | sort -g | tail -1) ms); entry shown for $found of ${#taps[@]} words"
' _ "$PWD/$build/tools/timing/kelmo_program_timing" "$PWD/$work/data" "$PWD/$work/words.txt" "$runs" "$PWD/$work"

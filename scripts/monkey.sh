#!/usr/bin/env bash
# monkey.sh: plays with the real kelmo under Xvfb as a careless hand would
# (keys of the whole keyboard, Japanese text through the clipboard, clicks,
# double clicks, holds, drags across the screen's edges, the menu bar, the
# title bar's "ok", the desktop's close request) and checks after every
# burst that it lives, answers, and leaves its data folder alone.
#
# usage: scripts/monkey.sh [--seed N | --seeds A-B] [--events M] [--asan]
#                          [--wm none|openbox|both|alternate]
#                          [--dictionaries demo|none|gone] [--jobs J]
#                          [--build DIR] [--replay SEED:EVENT]
#
# Each seed runs once without a window manager and once under openbox
# (--wm picks one; alternate: even seeds without, odd ones under openbox), on
# its own Xvfb display, at most J at once (default 6, or half the cores when
# there are fewer than 12). --build takes a finished build folder (the
# programs, demo/ and monkey/edict.dic) instead of building the preset's.
# The dictionaries registered follow the seed unless --dictionaries says:
# seed mod 3 = 0 the demo set and EDICT, 1 none, 2 the demo set and a
# current one whose file has gone. --asan uses the sanitizer build and fails
# on any report it writes. A failure prints the seed, the event index and
# the --replay command, which plays the same events up to that index,
# printing each and grabbing the screen after every burst; its folder (grabs,
# the program's log) is kept under build/PRESET/monkey/runs.
set -euo pipefail
cd "$(dirname "$0")/.."

first=1 last=1 events=1000 preset=dev wms=(none openbox) dictionaries="" replay="" build=""
jobs=$(($(nproc) / 2)); [ "$jobs" -gt 6 ] && jobs=6; [ "$jobs" -lt 1 ] && jobs=1
while [ $# -gt 0 ]; do
  case $1 in
    --seed) first=$2 last=$2; shift 2 ;;
    --seeds) first=${2%-*} last=${2#*-}; shift 2 ;;
    --events) events=$2; shift 2 ;;
    --asan) preset=asan; shift ;;
    --wm) case $2 in both) wms=(none openbox) ;; *) wms=("$2") ;; esac; shift 2 ;;
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --dictionaries) dictionaries=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --replay) replay=$2; first=${2%:*} last=${2%:*}; shift 2 ;;
    -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "monkey.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

scripts/setup-debian.sh
if [ -z "$build" ]; then
  build=$PWD/build/$preset
  if [ ! -f "$build/build.ninja" ]; then cmake --preset "$preset" >/dev/null; fi
  cmake --build --preset "$preset" -j 6 --target kelmo kelmo-dict demo_dictionaries >/dev/null
fi

# EDICT from Debian's package, as a PDIC 5 file, made once per build.
edict=$build/monkey/edict.dic
if [ ! -f "$edict" ]; then
  mkdir -p "$build/monkey"
  "$build/tools/kelmo-dict/kelmo-dict" import edict /usr/share/edict/edict --output "$build/monkey/edict.tsv" 2>/dev/null
  "$build/tools/kelmo-dict/kelmo-dict" build --skip-bad --format pdic5 "$build/monkey/edict.tsv" "$edict.part" 2>/dev/null
  mv "$edict.part" "$edict"
  rm -f "$build/monkey/edict.tsv"
fi

scenarios=(demo none gone)
runs=$build/monkey/runs
mkdir -p "$runs"
one_run() {
  local seed=$1 wm=$2 chosen=${dictionaries:-${scenarios[$(($1 % 3))]}}
  local replay_command="scripts/monkey.sh --wm $wm --dictionaries $chosen"
  [ "$preset" = asan ] && replay_command+=" --asan"
  local arguments=(--build "$build" --seed "$seed" --events "$events" --wm "$wm" --dictionaries "$chosen"
                   --edict "$edict" --work "$runs/seed-$seed-$wm" --replay-command "$replay_command")
  [ "$preset" = asan ] && arguments+=(--sanitized)
  [ -n "$replay" ] && arguments+=(--replay "${replay#*:}")
  python3 scripts/monkey/monkey.py "${arguments[@]}"
}

started=$(date +%s.%N)
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
running=0
for seed in $(seq "$first" "$last"); do
  chosen_wms=("${wms[@]}")
  [ "${wms[0]}" = alternate ] && chosen_wms=("$([ $((seed % 2)) -eq 0 ] && echo none || echo openbox)")
  for wm in "${chosen_wms[@]}"; do
    ( if one_run "$seed" "$wm" >"$results/$seed-$wm.out" 2>&1; then echo passed; else echo failed; fi \
        >"$results/$seed-$wm.status"; cat "$results/$seed-$wm.out" ) &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
  done
done
wait
passed=$(cat "$results"/*.status | grep -c passed || true)
failed=$(cat "$results"/*.status | grep -c failed || true)
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "monkey: %.0f s in all\n", b - a }'
echo "monkey: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

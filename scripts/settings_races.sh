#!/usr/bin/env bash
# Setting.dat under pressure, with real processes:
#  - racing registrations: five `kelmo-dict register` started together into
#    an empty Setting.dat; every one that says it succeeded must be in the
#    file, each in a slot of its own, and the file must be one whole record;
#  - kill -9 in the middle of a save: `kelmo-dict select` killed after a
#    random few milliseconds; Setting.dat must still be one whole record with
#    every registration, and the next command must not find it locked.
#
# usage: scripts/settings_races.sh [ROUNDS]   (default 300 of each)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-300}
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target kelmo-dict >/dev/null
tool=$PWD/build/dev/tools/kelmo-dict/kelmo-dict

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A runtime folder of the run's own, so the locks are this run's alone.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# The registry races, not the dictionary: register it unchecked.
touch "$work/words.dic"

fail() { echo "settings_races: $*" >&2; exit 1; }

record_is_whole() {
  [ "$(stat -c %s "$1/Setting.dat")" -eq 3560 ] || fail "round $2: Setting.dat is $(stat -c %s "$1/Setting.dat") bytes"
}

for ((round = 0; round < rounds; ++round)); do
  data=$work/race-$round
  pids=()
  for n in 0 1 2 3 4; do
    "$tool" register "d$n" "$work/words.dic" --no-check --data-dir "$data" >/dev/null 2>"$work/err-$n" &
    pids+=($!)
  done
  succeeded=0
  for n in 0 1 2 3 4; do
    if wait "${pids[$n]}"; then
      succeeded=$((succeeded + 1))
      echo "d$n" >>"$work/said-$round"
    else
      grep -q "in use by another program" "$work/err-$n" || fail "round $round: register d$n: $(cat "$work/err-$n")"
    fi
  done
  record_is_whole "$data" "$round"
  listed=$("$tool" list --data-dir "$data") || fail "round $round: list failed"
  [ "$(grep -c $'\tused\t' <<<"$listed")" -eq "$succeeded" ] ||
    fail "round $round: $succeeded registrations succeeded but the file holds: $listed"
  while read -r name; do
    [ "$(grep -c $'\tused\t'"$name"$'\t' <<<"$listed")" -eq 1 ] || fail "round $round: $name is not in one slot: $listed"
  done <"$work/said-$round"
  rm -rf "$data"
done
echo "racing registrations: $rounds rounds of 5, every success kept"

data=$work/killed
for n in 0 1 2 3 4; do "$tool" register "d$n" "$work/words.dic" --no-check --data-dir "$data" >/dev/null; done
killed=0
for ((round = 0; round < rounds; ++round)); do
  "$tool" select $((round % 5)) --data-dir "$data" >/dev/null 2>&1 &
  pid=$!
  sleep "0.00$((RANDOM % 8))"
  kill -9 "$pid" 2>/dev/null && killed=$((killed + 1))
  wait "$pid" 2>/dev/null || true
  record_is_whole "$data" "$round"
  listed=$("$tool" list --data-dir "$data") || fail "round $round: list after the kill failed"
  [ "$(grep -c $'\tused\t' <<<"$listed")" -eq 5 ] || fail "round $round: registrations lost: $listed"
done
"$tool" select 0 --data-dir "$data" >/dev/null || fail "a select after the kills failed"
echo "kill -9 during saves: $rounds rounds ($killed killed while running), the record whole every time"

#!/usr/bin/env bash
# Setting.dat under pressure, with real processes:
#  - racing registrations: five `kelmo-dict register` started together into
#    an empty Setting.dat; every one that says it succeeded must be in the
#    file, each in a slot of its own, and the file must be one whole record;
#  - two logins of one user: the same race between processes that find
#    different runtime folders (one with $XDG_RUNTIME_DIR, one without it;
#    two different ones), tool against tool and the window program (choosing
#    its dictionary, which saves Setting.dat) against the tool;
#  - kill -9 in the middle of a save: `kelmo-dict select` killed after a
#    random few milliseconds; Setting.dat must still be one whole record with
#    every registration, and the next command must not find it locked.
#
# usage: scripts/settings_races.sh [ROUNDS [LOGIN_ROUNDS]]   (default 300 and 200)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-300}
login_rounds=${2:-200}
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target kelmo-dict kelmo station_peer >/dev/null
tool=$PWD/build/dev/tools/kelmo-dict/kelmo-dict
program=$PWD/build/dev/src/app/kelmo
peer=$PWD/build/dev/tests/station/station_peer

work=$(mktemp -d)
program_pid=
trap '[ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null; rm -rf "$work"' EXIT
# A runtime folder of the run's own, so the locks are this run's alone.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR" "$work/runtime-other" "$work/cache-without-runtime"
# The registry races, not the dictionary: register it unchecked.
touch "$work/words.dic"

fail() { echo "settings_races: $*" >&2; exit 1; }

# Runs a command as one login of the user: "same" (the run's runtime
# folder), "other" (another runtime folder) or "none" (no $XDG_RUNTIME_DIR:
# the private folder in the cache folder).
as_login() {
  local login=$1
  shift
  case $login in
    same) "$@" ;;
    other) XDG_RUNTIME_DIR=$work/runtime-other "$@" ;;
    none) env -u XDG_RUNTIME_DIR XDG_CACHE_HOME="$work/cache-without-runtime" "$@" ;;
  esac
}

record_is_whole() {
  [ "$(stat -c %s "$1/Setting.dat")" -eq 3560 ] || fail "round $2: Setting.dat is $(stat -c %s "$1/Setting.dat") bytes"
}

# Every registration said to have succeeded is in the record, in a slot of its own.
registrations_kept() {
  local data=$1 round=$2 succeeded=$3 said=$4 listed
  record_is_whole "$data" "$round"
  listed=$("$tool" list --data-dir "$data") || fail "round $round: list failed"
  [ "$(grep -c $'\tused\t' <<<"$listed")" -eq "$succeeded" ] ||
    fail "round $round: $succeeded registrations succeeded but the file holds: $listed"
  while read -r name; do
    [ "$(grep -c $'\tused\t'"$name"$'\t' <<<"$listed")" -eq 1 ] || fail "round $round: $name is not in one slot: $listed"
  done <"$said"
}

# A refused registration must say why: the file was held throughout.
refused_for_the_lock() {
  grep -q "in use by another program" "$1" || fail "$2: $(cat "$1")"
}

# race_registrations ROUNDS LABEL LOGIN...: one `register` per login, started
# together into an empty Setting.dat, ROUNDS times.
race_registrations() {
  local count=$1 label=$2
  shift 2
  local logins=("$@") kept=0
  for ((round = 0; round < count; ++round)); do
    local data=$work/race-$round said=$work/said-$round pids=() succeeded=0
    : >"$said"
    for n in "${!logins[@]}"; do
      as_login "${logins[$n]}" "$tool" register "d$n" "$work/words.dic" --no-check --data-dir "$data" \
        >/dev/null 2>"$work/err-$n" &
      pids+=($!)
    done
    for n in "${!logins[@]}"; do
      if wait "${pids[$n]}"; then
        succeeded=$((succeeded + 1))
        echo "d$n" >>"$said"
      else
        refused_for_the_lock "$work/err-$n" "$label, round $round: register d$n"
      fi
    done
    registrations_kept "$data" "$round" "$succeeded" "$said"
    kept=$((kept + succeeded))
    rm -rf "$data" "$said"
  done
  echo "$label: $count rounds of ${#logins[@]}, all $kept registrations that succeeded kept"
}

# race_program_and_tool ROUNDS LOGIN: the window program, started in the
# run's own login, chooses its dictionary (a save of Setting.dat) three times
# while `register` runs in LOGIN; each registration said to have succeeded
# must survive the program's saves.
race_program_and_tool() {
  local count=$1 login=$2 data=$work/program-$2 window= said=$work/said-program
  mkdir -p "$data"
  printf 'apple\tfruit\n' >"$work/fruit.tsv"
  "$tool" build "$work/fruit.tsv" "$data/fruit.dic" >/dev/null
  "$tool" register fruit "$data/fruit.dic" --data-dir "$data" >/dev/null
  QT_QPA_PLATFORM=offscreen "$program" --data-dir "$data" >/dev/null 2>"$work/program.log" &
  program_pid=$!
  for ((try = 0; try < 100; ++try)); do
    window=$(printf 'find Kelmo_ *\n' | "$peer" "$XDG_RUNTIME_DIR/kelmo" | sed -n 's/^found //p')
    [ -n "$window" ] && [ "$window" != 0 ] && break
    sleep 0.1
  done
  [ -n "$window" ] && [ "$window" != 0 ] || fail "the window program did not start: $(cat "$work/program.log")"
  local choose="send $window 273 5001 0 5000" kept=0
  for ((round = 0; round < count; ++round)); do
    printf '%s\n%s\n%s\n' "$choose" "$choose" "$choose" | "$peer" "$XDG_RUNTIME_DIR/kelmo" >"$work/chosen" &
    local chooser=$!
    as_login "$login" "$tool" register "r$round" "$work/words.dic" --no-check --data-dir "$data" \
      >/dev/null 2>"$work/err-register" &
    local registering=$! succeeded=1
    echo fruit >"$said"
    if wait "$registering"; then
      succeeded=2
      echo "r$round" >>"$said"
    else
      refused_for_the_lock "$work/err-register" "program against tool ($login), round $round"
    fi
    wait "$chooser" || fail "round $round: the choices were not sent"
    [ "$(grep -c '^result 0$' "$work/chosen")" -eq 3 ] || fail "round $round: the program did not answer: $(cat "$work/chosen")"
    registrations_kept "$data" "$round" "$succeeded" "$said"
    kept=$((kept + succeeded - 1))
    [ "$succeeded" -eq 1 ] || "$tool" unregister 1 --data-dir "$data" >/dev/null || fail "round $round: unregister failed"
  done
  kill "$program_pid"
  wait "$program_pid" || true
  program_pid=
  rm -rf "$data"
  echo "program against tool, the tool's login $login: $count rounds, all $kept registrations that succeeded kept"
}

race_registrations "$rounds" "racing registrations" same same same same same
race_registrations "$login_rounds" "two logins, with and without a runtime folder" same none same none same
race_registrations "$login_rounds" "two logins, two runtime folders" same other same other same
race_program_and_tool "$login_rounds" none
race_program_and_tool "$login_rounds" other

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

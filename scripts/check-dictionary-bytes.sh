#!/usr/bin/env bash
# check-dictionary-bytes.sh [REAL_FOLDER]: compares what kelmo-dict writes
# from the same word lists with the bytes recorded in
# scripts/dictionary-bytes.sha256: the demo dictionaries of the release build
# and, when REAL_FOLDER is given, the word lists and dictionaries that
# scripts/real_dictionaries.sh wrote there (or the FILE.sha256 it left in
# place of a file it removed). Files the record does not name
# are not compared; a named file that is missing or differs fails. Where a
# Debian word list itself is not the recorded one, the real dictionaries
# cannot be compared and are skipped, saying so.
set -euo pipefail
cd "$(dirname "$0")/.."
record=scripts/dictionary-bytes.sha256
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target demo_dictionaries >/dev/null
demo=build/release/demo
real=${1:-}

sum_of() { sha256sum "$1" | cut -d ' ' -f 1; }
# A real file's sum: of the file, or the one left where it was removed.
kept_sum_of() {
  if [ -f "$1" ]; then sum_of "$1"; else cat "$1.sha256"; fi
}

inputs_as_recorded=yes
while read -r sum kind name; do
  [ "$kind" = input ] || continue
  if [ ! -f "$name" ] || [ "$(sum_of "$name")" != "$sum" ]; then
    echo "check-dictionary-bytes: $name is not the recorded word list"
    inputs_as_recorded=no
  fi
done < <(grep -v '^#' "$record")

status=0 compared=0 skipped=0
while read -r sum kind name; do
  case $kind in
    demo) file=$demo/$name ;;
    real)
      if [ -z "$real" ] || [ $inputs_as_recorded = no ]; then
        skipped=$((skipped + 1))
        continue
      fi
      file=$real/$name ;;
    *) continue ;;
  esac
  compared=$((compared + 1))
  if [ ! -f "$file" ] && [ ! -f "$file.sha256" ]; then
    echo "check-dictionary-bytes: $file is missing"
    status=1
  elif [ "$(kept_sum_of "$file")" != "$sum" ]; then
    echo "check-dictionary-bytes: $file differs from the recorded bytes"
    status=1
  fi
done < <(grep -v '^#' "$record")

echo "check-dictionary-bytes: $compared files compared, $skipped skipped; $([ $status -eq 0 ] && echo PASSED || echo FAILED)"
exit $status

#!/usr/bin/env bash
# Runs scripts/search_reference.py with many patterns on every dictionary
# that scripts/real_dictionaries.sh --keep built and dumped (EDICT, GCIDE and
# FreeDict in PDIC 5 and KDIC): full-text hits against every entry of the
# dump that holds the string, fuzzy hits against a brute-force distance over
# every headword of the dump. Takes about ten minutes.
#
# usage: scripts/search_whole_files.sh [WORK_FOLDER] [TEXTS] [FUZZY]   (default build/release/real 40 10)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-build/release/real}
texts=${2:-40}
fuzzy=${3:-10}
tool=$PWD/build/release/tools/kelmo-dict/kelmo-dict
[ -x "$tool" ] || { echo "search_whole_files: run scripts/real_dictionaries.sh --keep first" >&2; exit 2; }
compgen -G "$work/*.dump.tsv" >/dev/null || { echo "search_whole_files: no dumps in $work; run scripts/real_dictionaries.sh --keep first" >&2; exit 2; }
status=0
for dump in "$work"/*-pdic5.dump.tsv "$work"/*-kdic.dump.tsv; do
    [ -e "$dump" ] || continue
    base=${dump%.dump.tsv}
    file=$base.dic
    [ -e "$file" ] || file=$base.pdb
    result=$(scripts/search_reference.py "$tool" "$file" "$dump" --texts "$texts" --fuzzy "$fuzzy") || status=1
    echo "$(basename "$file"): $result"
done
exit $status

#!/usr/bin/env bash
# Builds the dictionaries that Debian packages (EDICT, GCIDE, FreeDict
# English-Japanese) into PDIC 4, PDIC 5 and KDIC with kelmo-dict, and checks
# every headword: its lookup must choose the block or record whose page holds
# the headword's entry. Prints build times and sizes and the check counts.
#
# The PDIC 5 and KDIC files are also searched (full text and fuzzy) and the
# hits compared with plain references over their dumps.
#
# Shift-JIS files are checked through the Japanese index encoding (the words
# as typed; a byte-ordered index is searched by their Shift-JIS bytes) and
# the Western one (the words as bytes). They are built in the default byte
# order and once more with --order text, in the order of the decoded
# headwords. Every check must reach every headword.
#
# Each check runs three times, which must give the same pages: without the
# index cache, with a cold one (which the lookups build) and with the warm
# one they left.
#
# Last, the word lists and dictionaries written are compared with the bytes
# recorded in scripts/dictionary-bytes.sha256 (scripts/check-dictionary-bytes.sh).
#
# Each file is removed once it is checked, a word list or dictionary leaving
# FILE.sha256 with its sum, so the run never holds more than a few files per
# dictionary (GCIDE alone writes over 1.5 GB in all); --keep leaves every
# file, word list and dump in place (scripts/search_whole_files.sh searches
# them).
#
# usage: scripts/real_dictionaries.sh [--keep] [WORK_FOLDER]   (default build/release/real)
set -euo pipefail
cd "$(dirname "$0")/.."
keep=no
[ "${1:-}" = --keep ] && { keep=yes; shift; }
scripts/setup-debian.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kelmo-dict kelmo_block_check >/dev/null

tool=$PWD/build/release/tools/kelmo-dict/kelmo-dict
check=$PWD/build/release/tests/tool/kelmo_block_check
work=${1:-build/release/real}
mkdir -p "$work"
work=$(cd "$work" && pwd)
# No sum of an earlier run may stand in for a file this one fails to write.
rm -f "$work"/*.sha256
# The index caches of these runs, afresh each time.
export XDG_CACHE_HOME=$work/cache
rm -rf "$XDG_CACHE_HOME"

seconds() { date +%s.%N; }
# Without --keep, removes what is checked: the files the byte record names
# (word lists, dictionaries) leave their sums beside them, dumps and exports
# nothing.
done_with() {
    local file
    for file in "$@"; do
        [ -f "$file" ] && sha256sum "$file" | cut -d ' ' -f 1 >"$file.sha256"
        [ $keep = yes ] || rm -f "$file"
    done
}
discard() {
    [ $keep = yes ] || rm -rf "$@"
}
elapsed() { awk -v a="$1" -v b="$(seconds)" 'BEGIN { printf "%.2f", b - a }'; }

# One dictionary: import, then per format build and check. Writes its report
# to $work/NAME.report and fails when a check that must reach every headword
# does not.
run_dictionary() {
    local name=$1 encoding=$2 pdic_options=$3
    shift 3
    local list=$work/$name.tsv report=$work/$name.report status=0
    : >"$report"
    local start
    start=$(seconds)
    "$tool" import "$@" --output "$list" 2>"$work/$name.import.log"
    echo "$name import: $(elapsed "$start") s, $(stat -c %s "$list") bytes of word list ($(tail -n 1 "$work/$name.import.log" | sed 's/^kelmo-dict: //'))" >>"$report"
    local input_size
    input_size=$(stat -c %s "$list")
    local formats=(pdic4 pdic5 kdic)
    # Shift-JIS files once more in the order of the decoded headwords.
    [ "$encoding" = japanese ] && formats+=(pdic4-text kdic-text)
    for variant in "${formats[@]}"; do
        local format=${variant%-text} options output=$work/$name-$variant.dic indexes=() ordered=no
        [ "$format" != "$variant" ] && ordered=yes
        options=(--format "$format")
        [ "$format" = kdic ] && output=$work/$name-$variant.pdb
        [ "$format" != pdic5 ] && options+=(--encoding "$encoding" --replace-unencodable)
        [ "$ordered" = yes ] && options+=(--order text)
        # shellcheck disable=SC2206
        [ "$format" != kdic ] && options+=($pdic_options)
        start=$(seconds)
        if ! /usr/bin/time -f '%M' -o "$work/$name-$variant.build.peak" \
            "$tool" build --skip-bad "${options[@]}" "$list" "$output" 2>"$work/$name-$variant.build.log"; then
            echo "$name $variant: build FAILED: $(tail -n 1 "$work/$name-$variant.build.log")" >>"$report"
            status=1
            continue
        fi
        local size
        size=$(stat -c %s "$output")
        echo "$name $variant: build $(elapsed "$start") s, $size bytes ($(awk -v o="$size" -v i="$input_size" 'BEGIN { printf "%.2f", o / i }')x the word list), peak $(( $(tail -n 1 "$work/$name-$variant.build.peak") / 1024 )) MiB; $(grep -E 'entries written|texts with' "$work/$name-$variant.build.log" | sed 's/^kelmo-dict: [^:]*: //' | paste -sd ';' -)" >>"$report"
        round_trip "$name" "$variant" "$encoding" "$list" "$output" "${options[@]}" || status=1
        if [ "$ordered" = yes ]; then
            # In text order only the Japanese index sees sorted headwords.
            indexes=(--index-encoding japanese)
        elif [ "$format" != pdic5 ] && [ "$encoding" = japanese ]; then
            indexes=(--index-encoding japanese --index-encoding western)
        else
            indexes=(--index-encoding western)
        fi
        local result cold warm
        result=$(KELMO_NO_CACHE=1 "$check" "${options[@]}" "${indexes[@]}" "$list" "$output") || true
        cold=$("$check" "${options[@]}" "${indexes[@]}" "$list" "$output") || true
        warm=$("$check" "${options[@]}" "${indexes[@]}" "$list" "$output") || true
        if [ "$cold" != "$result" ] || [ "$warm" != "$result" ]; then
            echo "$name $variant: pages with the index cache DIFFER: cold $cold; warm $warm" >>"$report"
            status=1
        fi
        while IFS= read -r line; do
            echo "$name $variant: $line" >>"$report"
            [[ "$line" != *" missed=0 "* || "$line" != *"identical=yes"* ]] && status=1
        done <<<"$result"
        [ -n "$result" ] || { echo "$name $variant: check FAILED" >>"$report"; status=1; }
        done_with "$output"
        discard "$work/$name-$variant.dump.tsv" "$work/$name-$variant.stardict"
    done
    done_with "$list"
    return $status
}

# The dump of a built file must give back its word list (less what build
# left out or wrote with "?"), building the dump again must give the same
# bytes, and info must guess the encodings the file was built with. The PDIC 5
# file is also exported to StarDict and 1,000 sampled headwords looked up
# with the real sdcv.
round_trip() {
    local name=$1 variant=$2 encoding=$3 list=$4 output=$5
    shift 5
    local base=$work/$name-$variant status=0 start
    start=$(seconds)
    if ! "$tool" dump --quiet "$output" >"$base.dump.tsv" 2>"$base.dump.log"; then
        echo "$name $variant: dump FAILED: $(tail -n 1 "$base.dump.log")" >>"$report"
        return 1
    fi
    local dump_time left_out replaced compare
    dump_time=$(elapsed "$start")
    left_out=$(sed -n 's/.* entries written, \([0-9]*\) left out$/\1/p' "$base.build.log")
    replaced=$(sed -n 's/.*: \([0-9]*\) texts with "?".*/\1/p' "$base.build.log")
    compare=$(scripts/compare_dump.py "$list" "$base.dump.tsv" "${left_out:-0}" "${replaced:-0}") || status=1
    local again=$base.again
    "$tool" build --skip-bad "$@" "$base.dump.tsv" "$again" 2>/dev/null || status=1
    local rebuilt=no
    cmp -s "$again" "$output" && rebuilt=yes || status=1
    rm -f "$again"
    echo "$name $variant: dump $dump_time s; $compare; build of the dump identical=$rebuilt" >>"$report"

    # Search against plain references over the dump, on a sample of
    # patterns (scripts/search_reference.py with larger counts checks more).
    if [ "$variant" = pdic5 ] || [ "$variant" = kdic ]; then
        local searched
        start=$(seconds)
        searched=$(scripts/search_reference.py "$tool" "$output" "$base.dump.tsv" --texts 6 --fuzzy 2) || status=1
        echo "$name $variant: search $(elapsed "$start") s, $searched" >>"$report"
    fi

    local expected=$encoding guess
    [ "${variant%-text}" = pdic5 ] && expected=unicode
    start=$(seconds)
    guess=$("$tool" info --json "$output" | python3 -c '
import json, sys
info, expected = json.load(sys.stdin), sys.argv[1]
index_ok = info["index_encoding"] == expected
ok = index_ok and info["term_encoding"] == expected
index, term, right = info["index_encoding"], info["term_encoding"], "yes" if ok else "no"
orders = ", ".join("%s %s %d/%d" % (o["encoding"], o["order"], o["reached"], o["entries"]) for o in info["index_order"])
print(f"index {index}, term {term} (built {expected}) right={right}; index order: {orders}")
sys.exit(0 if ok else 1)' "$expected") || status=1
    echo "$name $variant: info $(elapsed "$start") s, guess $guess" >>"$report"

    if [ "$variant" = pdic5 ]; then
        local stardict=$base.stardict
        rm -rf "$stardict" && mkdir -p "$stardict"
        start=$(seconds)
        "$tool" export stardict --quiet --dictzip "$output" "$stardict" || status=1
        local export_time
        export_time=$(elapsed "$start")
        local looked
        looked=$(scripts/check_stardict_export.py "$stardict" "$base.dump.tsv" 1000) || status=1
        echo "$name $variant: export stardict --dictzip $export_time s; $looked" >>"$report"
    fi
    return $status
}

start_all=$(seconds)
pids=()
run_dictionary edict japanese "" edict /usr/share/edict/edict & pids+=($!)
run_dictionary gcide western "--wide-block-numbers" dictd /usr/share/dictd/gcide.index /usr/share/dictd/gcide.dict.dz & pids+=($!)
run_dictionary eng-jpn japanese "" dictd /usr/share/dictd/freedict-eng-jpn.index /usr/share/dictd/freedict-eng-jpn.dict.dz & pids+=($!)
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cat "$work"/edict.report "$work"/gcide.report "$work"/eng-jpn.report
echo "all: $(elapsed "$start_all") s; $([ $status -eq 0 ] && echo PASSED || echo FAILED)"
# The same word lists must still give the same bytes.
scripts/check-dictionary-bytes.sh "$work" || status=1
exit $status

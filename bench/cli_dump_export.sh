#!/usr/bin/env bash
# Times what opens our files to other programs, against the tools people use
# instead, in one run, as ratios (median of three runs each):
#   - dump of GCIDE in PDIC 5 against the "import dictd" that made its word
#     list, and against reading the file's bytes alone (cat);
#   - export stardict of EDICT and GCIDE against building the same StarDict
#     files from the word list with a plain script, and our --dictzip against
#     dictzip(1) compressing the same .dict;
#   - info on every file built (EDICT, GCIDE and FreeDict in each format),
#     plain and with --count, which walks the whole file.
# Files are built at the defaults users have (block size 1024).
#
# usage: bench/cli_dump_export.sh [WORK_FOLDER]   (default build/release/bench-dump)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/word_lists.sh
. bench/word_lists.sh build/release/bench-dump "${1:-}"
command -v dictzip >/dev/null || { echo "dictzip is not installed (apt-get install dictzip)"; exit 1; }

median() {  # command...: prints the median wall time of three runs
    local times=()
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# command...: "CPU s (user + system), peak MiB" of one run: the wall times
# above hide how many cores did the work.
cost() {
    /usr/bin/time -f '%U %S %M' -o "$work/cost" "$@" >/dev/null 2>&1
    awk '{ printf "%.2f s CPU, peak %d MiB", $1 + $2, $3 / 1024 }' "$work/cost"
}

[ -s "$work/freedict.tsv" ] || "$tool" import dictd /usr/share/dictd/freedict-eng-jpn.index \
    /usr/share/dictd/freedict-eng-jpn.dict.dz --output "$work/freedict.tsv" 2>/dev/null

for name in edict gcide freedict; do
    for format in pdic4 pdic5 kdic; do
        output=$work/$name-$format.dic
        [ -s "$output" ] && continue
        options=(--format "$format" --skip-bad --replace-unencodable --quiet)
        [ "$format" != pdic5 ] && options+=(--encoding "$([ $name = gcide ] && echo western || echo japanese)")
        [ "$name" = gcide ] && [ "$format" != kdic ] && options+=(--wide-block-numbers)
        "$tool" build "${options[@]}" "$work/$name.tsv" "$output" 2>/dev/null
    done
done

gcide=$work/gcide-pdic5.dic
# Both write to standard output into a file: --output would add dump's
# flush to disk, which import's --output does not make.
dump=$(median sh -c "'$tool' dump --quiet '$gcide' >'$work/gcide.dump.tsv'")
import=$(median sh -c "'$tool' import --quiet dictd /usr/share/dictd/gcide.index /usr/share/dictd/gcide.dict.dz >'$work/gcide.import.tsv'")
cat_time=$(median cat "$gcide")
echo "dump GCIDE PDIC 5 ($(stat -c %s "$gcide") bytes): $dump s; import dictd $import s ($(ratio "$import" "$dump")x the dump's time); cat $cat_time s (dump $(ratio "$dump" "$cat_time")x)"
echo "  entries dumped: $(wc -l <"$work/gcide.dump.tsv") of $(wc -l <"$work/gcide.tsv") in the word list"

for name in edict gcide; do
    out=$work/$name-stardict script_out=$work/$name-script zipped=$work/$name-dictzip
    rm -rf "$out" "$script_out" "$zipped" && mkdir -p "$out" "$script_out" "$zipped"
    ours=$(median "$tool" export stardict --quiet "$work/$name-pdic5.dic" "$out")
    ours_dz=$(median "$tool" export stardict --quiet --dictzip "$work/$name-pdic5.dic" "$zipped")
    script=$(median python3 bench/stardict_from_word_list.py "$work/$name.tsv" "$script_out" "$name")
    cp "$out/$name-pdic5.dict" "$work/$name.dict"
    dz=$(median sh -c "dictzip -k -f '$work/$name.dict'")
    echo "export stardict $name: $ours s; from the word list by script $script s ($(ratio "$script" "$ours")x ours);" \
        "with --dictzip $ours_dz s against export + dictzip(1) $(awk -v a="$ours" -v b="$dz" 'BEGIN { printf "%.3f", a + b }') s" \
        "($(ratio "$(awk -v a="$ours" -v b="$dz" 'BEGIN { print a + b }')" "$ours_dz")x ours);" \
        ".dict.dz $(stat -c %s "$zipped/$name-pdic5.dict.dz") bytes, dictzip(1) $(stat -c %s "$work/$name.dict.dz") bytes"
    echo "  export --dictzip $(cost "$tool" export stardict --quiet --dictzip "$work/$name-pdic5.dic" "$zipped");" \
        "export $(cost "$tool" export stardict --quiet "$work/$name-pdic5.dic" "$out");" \
        "dictzip(1) $(cost dictzip -k -f "$work/$name.dict") ($(stat -c %s "$work/$name.dict") bytes of .dict)"
done

for file in "$work"/*-pdic4.dic "$work"/*-pdic5.dic "$work"/*-kdic.dic; do
    echo "info $(basename "$file") ($(stat -c %s "$file") bytes): $(median "$tool" info "$file") s;" \
        "with --count $(median "$tool" info --count "$file") s"
done

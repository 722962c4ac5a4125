#!/usr/bin/env bash
# Times `kelmo-dict build` of all of EDICT and all of GCIDE in each format:
# median wall time of three runs, peak memory, and output size against the
# size of the word list (and of the package's own files).
#
# usage: bench/cli_build.sh [WORK_FOLDER]   (default build/release/bench-build)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/word_lists.sh
. bench/word_lists.sh build/release/bench-build "${1:-}"

printf '%-6s %-6s %10s %8s %12s %12s %7s\n' dict format "time (s)" "MB peak" "input bytes" "output bytes" "out/in"
for name in edict gcide; do
    encoding=japanese pdic=()
    [ "$name" = gcide ] && encoding=western pdic=(--wide-block-numbers)
    for format in pdic4 pdic5 kdic; do
        options=(--format "$format" --skip-bad --replace-unencodable)
        [ "$format" != pdic5 ] && options+=(--encoding "$encoding")
        [ "$format" != kdic ] && options+=("${pdic[@]}")
        output=$work/$name-$format.out
        times=() peak=0
        for _ in 1 2 3; do
            /usr/bin/time -f '%e %M' -o "$work/time.txt" "$tool" build "${options[@]}" "$work/$name.tsv" "$output" 2>/dev/null
            read -r seconds kb <"$work/time.txt"
            times+=("$seconds")
            [ "$kb" -gt "$peak" ] && peak=$kb
        done
        median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
        input=$(stat -c %s "$work/$name.tsv")
        size=$(stat -c %s "$output")
        printf '%-6s %-6s %10s %8d %12d %12d %7.2f\n' "$name" "$format" "$median" $((peak / 1024)) "$input" "$size" \
            "$(awk -v o="$size" -v i="$input" 'BEGIN { print o / i }')"
    done
done
echo "package files: edict $(stat -c %s /usr/share/edict/edict) bytes (EUC-JP);" \
    "gcide $(stat -c %s /usr/share/dictd/gcide.dict.dz) bytes dictzip + $(stat -c %s /usr/share/dictd/gcide.index) bytes index"

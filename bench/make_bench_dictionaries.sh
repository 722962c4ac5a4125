#!/bin/sh
# Builds the dictionaries that dictionary_bench reads, from the Debian packages
# edict and dict-gcide, with kelmo-dict at its default block size (1024), and
# prints the environment for it.
#   bench/make_bench_dictionaries.sh KELMO_DICT OUTPUT_FOLDER
# e.g. eval "$(bench/make_bench_dictionaries.sh build/release/tools/kelmo-dict/kelmo-dict /tmp/kelmo-bench)"
set -eu
tool=$1
out=$2
mkdir -p "$out"
"$tool" import edict /usr/share/edict/edict --output "$out/edict.tsv" >&2
"$tool" import dictd /usr/share/dictd/gcide.index /usr/share/dictd/gcide.dict.dz --output "$out/gcide.tsv" >&2
"$tool" build --format pdic5 --skip-bad "$out/edict.tsv" "$out/edict.pdic5" >&2
# In build's default byte order, as users' files are: the readers search a
# Japanese index in byte order by the words' Shift-JIS bytes, so every record
# is reached (dictionary_bench refuses figures where fewer than 0.99 of the
# words are on their page).
"$tool" build --format kdic --encoding japanese --skip-bad "$out/edict.tsv" "$out/edict.kdic" >&2
# GCIDE needs more blocks than 2-byte numbers count.
"$tool" build --format pdic5 --wide-block-numbers --skip-bad "$out/gcide.tsv" "$out/gcide.pdic5" >&2
"$tool" build --format kdic --encoding western --skip-bad "$out/gcide.tsv" "$out/gcide.kdic" >&2
cat <<ENV
export KELMO_BENCH_EDICT_TSV=$out/edict.tsv KELMO_BENCH_GCIDE_TSV=$out/gcide.tsv
export KELMO_BENCH_EDICT_PDIC=$out/edict.pdic5 KELMO_BENCH_EDICT_KDIC=$out/edict.kdic
export KELMO_BENCH_GCIDE_PDIC=$out/gcide.pdic5 KELMO_BENCH_GCIDE_KDIC=$out/gcide.kdic
ENV

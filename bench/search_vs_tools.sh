#!/usr/bin/env bash
# kelmo-dict search against the tools people use instead, in one interleaved
# run (warm file cache, every core):
#   - full text, fixed string, on GCIDE and EDICT (PDIC 5): against sdcv's
#     "|word" on the StarDict export of the same file (target: at most 0.1x)
#     and against "rg -F" over the file's UTF-8 dump (budget: 1.5x rg);
#   - a regular expression against rg with the same pattern (target: 2x);
#   - fuzzy and wildcard on GCIDE and on a 2-million-entry list built with
#     build, against sdcv's "/word" and "word*" (target: 0.5x);
#   - lookup --all over five registered dictionaries against one file.
# sdcv and ripgrep come from Debian; they are needed here only.
#
# usage: bench/search_vs_tools.sh [WORK_FOLDER]   (default build/release/search-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/word_lists.sh build/release/search-bench "${1:-}"
for program in sdcv rg; do
    command -v "$program" >/dev/null || { echo "search_vs_tools: install sdcv and ripgrep (apt-get install sdcv ripgrep)" >&2; exit 2; }
done

# The dictionaries, each with its StarDict export and UTF-8 dump (kept).
[ -s "$work/eng-jpn.tsv" ] || "$tool" import dictd /usr/share/dictd/freedict-eng-jpn.index \
    /usr/share/dictd/freedict-eng-jpn.dict.dz --output "$work/eng-jpn.tsv" 2>/dev/null
[ -s "$work/two-million.tsv" ] || python3 - "$work/two-million.tsv" <<'PY'
import random, sys
# Two million pseudo-words of 4 to 12 letters, each with a short text.
chance = random.Random(2)
letters = "etaoinshrdlucmfwypvbgkjqxz"
weights = [12, 9, 8, 8, 7, 7, 6, 6, 6, 4, 4, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1]
seen = set()
with open(sys.argv[1], "w") as out:
    while len(seen) < 2000000:
        word = "".join(chance.choices(letters, weights, k=chance.randint(4, 12)))
        if word in seen:
            continue
        seen.add(word)
        out.write("%s\tentry %d of the list\\nsee %s\n" % (word, len(seen), word[::-1]))
PY
build_one() {  # NAME [build options]
    local name=$1
    shift
    [ -s "$work/$name.dic" ] || "$tool" build --quiet --skip-bad "$@" "$work/$name.tsv" "$work/$name.dic" 2>/dev/null
    [ -s "$work/$name.dump.tsv" ] || "$tool" dump --quiet "$work/$name.dic" --output "$work/$name.dump.tsv"
    if [ ! -s "$work/stardict/$name/$name.ifo" ]; then
        mkdir -p "$work/stardict/$name"
        "$tool" export stardict --quiet "$work/$name.dic" "$work/stardict/$name"
    fi
}
build_one gcide --wide-block-numbers
build_one edict
build_one eng-jpn
build_one two-million --wide-block-numbers
[ -s "$work/gcide-pdic4.dic" ] || "$tool" build --quiet --skip-bad --format pdic4 --encoding western \
    --wide-block-numbers --replace-unencodable "$work/gcide.tsv" "$work/gcide-pdic4.dic" 2>/dev/null
[ -s "$work/edict.pdb" ] || "$tool" build --quiet --skip-bad --format kdic --encoding japanese \
    --replace-unencodable "$work/edict.tsv" "$work/edict.pdb" 2>/dev/null

# Five registered dictionaries, in a data folder of the bench's own.
data=$work/data
rm -rf "$data"
for entry in "GCIDE $work/gcide.dic" "EDICT $work/edict.dic" "ENGJPN $work/eng-jpn.dic" \
    "GCIDE4 $work/gcide-pdic4.dic" "EDICTK $work/edict.pdb"; do
    set -- $entry
    "$tool" register "$1" "$2" --data-dir "$data" >/dev/null
done

sdcv_of() {  # NAME: the arguments of sdcv reading that one export
    printf '"/usr/bin/sdcv", "-n", "--utf8-output", "--data-dir", "%s", "-u", "%s"' "$work/stardict/$1" "$1"
}
k='"'"$tool"'"'
cases=$work/search-cases.json
cat >"$cases" <<JSON
[
 {"name": "full text, fixed string, GCIDE PDIC 5: photosynthesis", "rounds": 9, "ratio": ["kelmo", "sdcv"],
  "budget": {"of": "kelmo", "terms": {"rg": 1.5}},
  "commands": {"kelmo": {"argv": [$k, "search", "--text", "photosynthesis", "$work/gcide.dic"]},
               "sdcv": {"argv": [$(sdcv_of gcide), "|photosynthesis"]},
               "rg": {"argv": ["/usr/bin/rg", "-F", "photosynthesis", "$work/gcide.dump.tsv"]}}},
 {"name": "full text, fixed string, EDICT PDIC 5: dictionary", "rounds": 9, "ratio": ["kelmo", "sdcv"],
  "budget": {"of": "kelmo", "terms": {"rg": 1.5}},
  "commands": {"kelmo": {"argv": [$k, "search", "--text", "dictionary", "$work/edict.dic"]},
               "sdcv": {"argv": [$(sdcv_of edict), "|dictionary"]},
               "rg": {"argv": ["/usr/bin/rg", "-F", "dictionary", "$work/edict.dump.tsv"]}}},
 {"name": "regular expression, GCIDE PDIC 5: photo\\\\w+sis", "rounds": 9, "ratio": ["kelmo", "rg"],
  "commands": {"kelmo": {"argv": [$k, "search", "--regex", "photo\\\\w+sis", "$work/gcide.dic"]},
               "rg": {"argv": ["/usr/bin/rg", "photo\\\\w+sis", "$work/gcide.dump.tsv"]}}},
 {"name": "fuzzy, GCIDE PDIC 5: photosinthesis", "rounds": 7, "ratio": ["kelmo", "sdcv"],
  "commands": {"kelmo": {"argv": [$k, "search", "--fuzzy", "photosinthesis", "$work/gcide.dic"]},
               "sdcv": {"argv": [$(sdcv_of gcide), "/photosinthesis"]}}},
 {"name": "wildcard, GCIDE PDIC 5: photo*", "rounds": 7, "ratio": ["kelmo", "sdcv"],
  "commands": {"kelmo": {"argv": [$k, "search", "--glob", "photo*", "$work/gcide.dic"]},
               "sdcv": {"argv": [$(sdcv_of gcide), "photo*"]}}},
 {"name": "fuzzy, 2,000,000 entries: oenuplw", "rounds": 5, "ratio": ["kelmo", "sdcv"],
  "commands": {"kelmo": {"argv": [$k, "search", "--fuzzy", "oenuplw", "$work/two-million.dic"]},
               "sdcv": {"argv": [$(sdcv_of two-million), "/oenuplw"]}}},
 {"name": "wildcard, 2,000,000 entries: taoi*", "rounds": 5, "ratio": ["kelmo", "sdcv"],
  "commands": {"kelmo": {"argv": [$k, "search", "--glob", "taoi*", "$work/two-million.dic"]},
               "sdcv": {"argv": [$(sdcv_of two-million), "taoi*"]}}},
 {"name": "lookup --all over five registered dictionaries against one: House", "rounds": 21, "ratio": ["all", "one"],
  "commands": {"all": {"argv": [$k, "lookup", "--all", "--data-dir", "$data", "House"]},
               "one": {"argv": [$k, "lookup", "$work/gcide.dic", "House"]}}}
]
JSON
python3 bench/interleaved_runs.py "$cases"

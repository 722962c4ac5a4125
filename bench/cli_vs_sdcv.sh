#!/usr/bin/env bash
# Whole-process lookups: kelmo-dict against sdcv on the same dictionaries
# (EDICT and GCIDE, converted to StarDict format by stardict_from_word_list.py),
# run interleaved by interleaved_runs.py. Our files are PDIC 5 built with
# kelmo-dict (block sizes below). Cases: one word per process, 100
# words as arguments, 10,000 words through standard input (sdcv reads them in
# its interactive mode), and /bin/true as the floor.
#
# usage: bench/cli_vs_sdcv.sh [WORK_FOLDER]   (default build/release/bench-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# shellcheck source=bench/word_lists.sh
. bench/word_lists.sh build/release/bench-cli "${1:-}"
# PDIC block sizes: a larger block means a smaller index to build when the
# file is opened, and more text to decode for each lookup.
edict_block=${EDICT_BLOCK_SIZE:-2048}
gcide_block=${GCIDE_BLOCK_SIZE:-32767}
for name in edict gcide; do
    block=$edict_block
    [ "$name" = gcide ] && block=$gcide_block
    options=(--format pdic5 --block-size "$block")
    output=$work/$name-$block.dic
    [ "$output" -nt "$work/$name.tsv" ] || "$tool" build "${options[@]}" "$work/$name.tsv" "$output"
    ln -sf "$output" "$work/$name.dic"
    [ "$work/stardict/$name/$name.ifo" -nt "$work/$name.tsv" ] ||
        python3 bench/stardict_from_word_list.py "$work/$name.tsv" "$work/stardict/$name" "$name"
done
# Warm sdcv's own index cache once.
sdcv -n -x --data-dir "$work/stardict" apple >/dev/null 2>&1 || true

# Words both programs take as plain words: no option look, no pattern signs.
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
def headwords(name):
    words = []
    with open(f"{work}/{name}.tsv", encoding="utf-8") as lines:
        for line in lines:
            word = line.split("\t", 1)[0]
            if word and not word.startswith("-") and not any(c in word for c in "*?/|\\\"' "):
                words.append(word)
    return sorted(set(words))
rng = random.Random(20261220)
edict, gcide = headwords("edict"), headwords("gcide")
with open(f"{work}/edict-1.txt", "w") as f: f.write("\n".join(rng.sample(edict, 30)) + "\n")
with open(f"{work}/gcide-1.txt", "w") as f: f.write("\n".join(rng.sample(gcide, 30)) + "\n")
with open(f"{work}/edict-100.txt", "w") as f: f.write("\n".join(rng.sample(edict, 100)) + "\n")
with open(f"{work}/edict-10000.txt", "w") as f: f.write("\n".join(rng.choices(edict, k=10000)) + "\n")
PY

mapfile -t one_edict <"$work/edict-1.txt"
mapfile -t one_gcide <"$work/gcide-1.txt"
mapfile -t hundred <"$work/edict-100.txt"
sdcv_bin=$(command -v sdcv)
true_bin=/bin/true

python3 - "$work" "$tool" "$sdcv_bin" "$true_bin" "${one_edict[0]}" "${one_gcide[0]}" "${hundred[@]}" <<'PY' >"$work/cases.json"
import json, sys
work, tool, sdcv, true = sys.argv[1:5]
edict_word, gcide_word = sys.argv[5], sys.argv[6]
hundred = sys.argv[7:]
def ours(name, words, stdin=None):
    extra = ["--stdin"] if stdin else []
    return {"argv": [tool, "lookup", *extra, f"{work}/{name}.dic", "--", *words], "stdin": stdin}
def peer(name, words, stdin=None):
    interactive = [] if stdin else ["-n"]
    return {"argv": [sdcv, *interactive, "-x", "--data-dir", f"{work}/stardict", "-u", name, *words], "stdin": stdin}
cases = [
    {"name": "floor: /bin/true", "rounds": 30, "ratio": ["true", "true"], "commands": {"true": {"argv": [true]}}},
    {"name": "sdcv with no dictionary", "rounds": 30, "ratio": ["sdcv", "sdcv"],
     "commands": {"sdcv": {"argv": [sdcv, "-n", "-x", "--data-dir", f"{work}/empty", "apple"]}}},
    {"name": f"one EDICT word per process ({edict_word})", "rounds": 60, "ratio": ["kelmo", "sdcv"],
     "commands": {"kelmo": ours("edict", [edict_word]), "sdcv": peer("edict", [edict_word])}},
    {"name": f"one GCIDE word per process ({gcide_word})", "rounds": 60, "ratio": ["kelmo", "sdcv"],
     "commands": {"kelmo": ours("gcide", [gcide_word]), "sdcv": peer("gcide", [gcide_word])}},
    {"name": "100 EDICT words as arguments", "rounds": 40, "ratio": ["kelmo", "sdcv"], "units": 100,
     "commands": {"kelmo": ours("edict", hundred), "sdcv": peer("edict", hundred)}},
    {"name": "10,000 EDICT words through standard input", "rounds": 5, "ratio": ["kelmo", "sdcv"], "units": 10000,
     "commands": {"kelmo": ours("edict", [], f"{work}/edict-10000.txt"),
                  "sdcv": peer("edict", [], f"{work}/edict-10000.txt")}},
]
print(json.dumps(cases, ensure_ascii=False, indent=1))
PY
mkdir -p "$work/empty"
python3 bench/interleaved_runs.py "$work/cases.json"

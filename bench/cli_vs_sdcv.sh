#!/usr/bin/env bash
# Whole-process lookups: kelmo-dict against sdcv on the same dictionaries
# (EDICT and GCIDE, converted to StarDict format by stardict_from_word_list.py),
# run interleaved by interleaved_runs.py. Our files are PDIC 5 built with
# kelmo-dict, at the default block size 1024 and at a tuned size each. Cases,
# per file: one word per process, a random one and the greatest headword in
# byte order (whose lookup checks the order of the whole index), against sdcv
# and against the budget of 1.3 x /bin/true plus the time a static program
# (index_read_floor.c) takes to read the index area; that program's read
# against sdcv (a lookup of the greatest word scans the whole index, so it
# cannot take less); and
# for EDICT 100 words as arguments and 10,000 words through standard input
# (sdcv reads them in its interactive mode). The tool is the shared one the
# package ships; one word per process is also timed against the same tool
# linked statically (-DKELMO_STATIC_TOOL=ON, built in build/release-static). Each case names the share of its
# words found on their page; a file below 0.99 is not timed.
#
# Then the index cache, at block size 1024 and on the KDIC files: EDICT PDIC 5,
# GCIDE PDIC 4 and 5, EDICT and GCIDE KDIC, one word per process, an early,
# a middle, a late and an absent word each. With a warm cache, against
# sdcv (exact search, as ours is) and against `kelmo-dict --version`, the
# floor of the same binary; cold (the caches emptied before each run, so the
# lookup builds them), against the same lookup with --no-cache, as every
# lookup was before the cache. A KDIC file's cache keeps its order and a
# table of its headwords, so a warm KDIC lookup reads neither the record
# list nor the headword record whole; its cold cases build that table.
#
# BENCH_JOBS (default 6) bounds the build's parallel jobs on a shared machine.
#
# usage: bench/cli_vs_sdcv.sh [WORK_FOLDER]   (default build/release/bench-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# shellcheck source=bench/word_lists.sh
. bench/word_lists.sh build/release/bench-cli "${1:-}"
static_build=build/release-static
cmake -S . -B "$static_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELMO_STATIC_TOOL=ON -DKELMO_BUILD_GUI=OFF \
    -DKELMO_BUILD_TESTS=OFF -DKELMO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$static_build" -j "${BENCH_JOBS:-6}" --target kelmo-dict >/dev/null
static_tool=$PWD/$static_build/tools/kelmo-dict/kelmo-dict
# Index caches of these runs stay with them.
export XDG_CACHE_HOME=$work/cache
# PDIC block sizes: 1024 is what build writes by default, so what users
# have; the tuned sizes trade a smaller index to open for more text to decode
# in each lookup.
edict_blocks=(1024 "${EDICT_BLOCK_SIZE:-2048}")
gcide_blocks=(1024 "${GCIDE_BLOCK_SIZE:-32767}")
for name in edict gcide; do
    if [ "$name" = edict ]; then blocks=("${edict_blocks[@]}"); else blocks=("${gcide_blocks[@]}"); fi
    for block in "${blocks[@]}"; do
        options=(--format pdic5 --block-size "$block")
        # Small blocks of GCIDE need more than 2-byte block numbers count.
        [ "$name" = gcide ] && [ "$block" -lt 8192 ] && options+=(--wide-block-numbers)
        output=$work/$name-$block.dic
        [ "$output" -nt "$work/$name.tsv" ] || "$tool" build "${options[@]}" "$work/$name.tsv" "$output"
    done
    # The other formats users have, for the index cache's cases.
    if [ "$name" = gcide ]; then
        [ "$work/gcide-pdic4.dic" -nt "$work/gcide.tsv" ] || "$tool" build --format pdic4 --encoding western \
            --wide-block-numbers --skip-bad "$work/gcide.tsv" "$work/gcide-pdic4.dic" 2>/dev/null
        [ "$work/gcide.pdb" -nt "$work/gcide.tsv" ] ||
            "$tool" build --format kdic --encoding western --skip-bad "$work/gcide.tsv" "$work/gcide.pdb" 2>/dev/null
    else
        [ "$work/edict.pdb" -nt "$work/edict.tsv" ] ||
            "$tool" build --format kdic --encoding japanese --skip-bad "$work/edict.tsv" "$work/edict.pdb" 2>/dev/null
    fi
    [ "$work/stardict/$name/$name.ifo" -nt "$work/$name.tsv" ] ||
        python3 bench/stardict_from_word_list.py "$work/$name.tsv" "$work/stardict/$name" "$name"
done
# The floors: a static program that reads a file's index area and nothing
# else, and the same program reading nothing (the start of a process).
floor=$work/index_read_floor
[ "$floor" -nt bench/index_read_floor.c ] || cc -O2 -static bench/index_read_floor.c -o "$floor"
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
# The first word is drawn at random; the last one, the greatest headword in
# byte order, makes a lookup check the order of the whole index.
def last_in_bytes(words):
    return max(words, key=lambda w: w.encode("utf-8"))
with open(f"{work}/edict-1.txt", "w") as f: f.write("\n".join(rng.sample(edict, 30) + [last_in_bytes(edict)]) + "\n")
with open(f"{work}/gcide-1.txt", "w") as f: f.write("\n".join(rng.sample(gcide, 30) + [last_in_bytes(gcide)]) + "\n")
with open(f"{work}/edict-100.txt", "w") as f: f.write("\n".join(rng.sample(edict, 100)) + "\n")
with open(f"{work}/edict-10000.txt", "w") as f: f.write("\n".join(rng.choices(edict, k=10000)) + "\n")
# Early, middle and late in byte order, and one above every headword.
def spread(words):
    ordered = sorted(words, key=lambda w: w.encode("utf-8"))
    return [ordered[len(ordered) // 100], ordered[len(ordered) // 2], ordered[len(ordered) * 99 // 100],
            ordered[-1] + "zz"]
with open(f"{work}/edict-spread.txt", "w") as f: f.write("\n".join(spread(edict)) + "\n")
with open(f"{work}/gcide-spread.txt", "w") as f: f.write("\n".join(spread(gcide)) + "\n")
PY

mapfile -t one_edict <"$work/edict-1.txt"
mapfile -t one_gcide <"$work/gcide-1.txt"
mapfile -t hundred <"$work/edict-100.txt"
sdcv_bin=$(command -v sdcv)
true_bin=/bin/true

# The share of each word list that our lookups find, per file: a timing of
# lookups that miss says nothing, so a file below 0.99 is not timed.
found_share() {
    local file=$1 words=$2
    "$tool" lookup --json --stdin "$file" <"$words" 2>/dev/null |
        python3 -c 'import json, sys
rows = [json.loads(line) for line in sys.stdin if line.strip()]
found = sum(1 for row in rows if row.get("found"))
print("%.4f" % (found / max(len(rows), 1)))'
}
shares=()
for name in edict gcide; do
    if [ "$name" = edict ]; then blocks=("${edict_blocks[@]}"); else blocks=("${gcide_blocks[@]}"); fi
    for block in "${blocks[@]}"; do
        lists=("$work/$name-1.txt")
        [ "$name" = edict ] && lists+=("$work/edict-100.txt" "$work/edict-10000.txt")
        share=1
        for list in "${lists[@]}"; do
            s=$(found_share "$work/$name-$block.dic" "$list")
            share=$(awk -v a="$share" -v b="$s" 'BEGIN { print (b < a) ? b : a }')
        done
        shares+=("$name" "$block" "$share")
    done
done

python3 - "$work" "$tool" "$static_tool" "$sdcv_bin" "$true_bin" "$floor" "${one_edict[0]}" "${one_edict[-1]}" "${one_gcide[0]}" "${one_gcide[-1]}" "${#shares[@]}" "${shares[@]}" "${hundred[@]}" <<'PY' >"$work/cases.json"
import json, sys
work, tool, static_tool, sdcv, true, floor = sys.argv[1:7]
edict_words, gcide_words = sys.argv[7:9], sys.argv[9:11]
count = int(sys.argv[11])
shares = sys.argv[12:12 + count]
hundred = sys.argv[12 + count:]
def ours(file, words, stdin=None, program=tool):
    extra = ["--stdin"] if stdin else []
    return {"argv": [program, "lookup", *extra, file, "--", *words], "stdin": stdin}
def peer(name, words, stdin=None):
    interactive = [] if stdin else ["-n"]
    return {"argv": [sdcv, *interactive, "-x", "--data-dir", f"{work}/stardict", "-u", name, *words], "stdin": stdin}
cases = [
    {"name": "floor: /bin/true", "rounds": 30, "ratio": ["true", "true"], "commands": {"true": {"argv": [true]}}},
    {"name": "sdcv with no dictionary", "rounds": 30, "ratio": ["sdcv", "sdcv"],
     "commands": {"sdcv": {"argv": [sdcv, "-n", "-x", "--data-dir", f"{work}/empty", "apple"]}}},
]
for at in range(0, len(shares), 3):
    name, block, share = shares[at], shares[at + 1], float(shares[at + 2])
    file = f"{work}/{name}-{block}.dic"
    tag = f"{name.upper()}, block size {block}, words found on their page {share:.4f}"
    if share < 0.99:
        print(f"{tag}: below 0.99, not timed", file=sys.stderr)
        continue
    for word in edict_words if name == "edict" else gcide_words:
        cases.append({"name": f"one word per process ({word}); {tag}", "rounds": 60, "ratio": ["kelmo", "sdcv"],
                      "commands": {"kelmo": ours(file, [word]), "sdcv": peer(name, [word])}})
        # Allowed: 1.3 x /bin/true and the time a static program takes to
        # read the index area (its run less its start).
        cases.append({"name": f"one word per process ({word}) against /bin/true and reading the index area; {tag}",
                      "rounds": 60, "ratio": ["kelmo", "true"],
                      "commands": {"kelmo": ours(file, [word]), "true": {"argv": [true]},
                                   "read": {"argv": [floor, file]}, "start": {"argv": [floor, "-"]}},
                      "budget": {"of": "kelmo", "terms": {"true": 1.3, "read": 1, "start": -1}}})
    word = (edict_words if name == "edict" else gcide_words)[0]
    cases.append({"name": f"one word per process ({word}), shared against static; {tag}", "rounds": 60,
                  "ratio": ["kelmo", "static"],
                  "commands": {"kelmo": ours(file, [word]), "static": ours(file, [word], program=static_tool),
                               "sdcv": peer(name, [word])}})
    # What reading the index area alone costs, against sdcv's lookup of the
    # greatest word: the floor of a lookup that must scan the whole index.
    word = (edict_words if name == "edict" else gcide_words)[-1]
    cases.append({"name": f"reading the index area alone against sdcv ({word}); {tag}", "rounds": 60,
                  "ratio": ["read", "sdcv"], "commands": {"read": {"argv": [floor, file]}, "sdcv": peer(name, [word])}})
    if name != "edict":
        continue
    cases.append({"name": f"100 words as arguments; {tag}", "rounds": 40, "ratio": ["kelmo", "sdcv"], "units": 100,
                  "commands": {"kelmo": ours(file, hundred), "sdcv": peer(name, hundred)}})
    cases.append({"name": f"10,000 words through standard input; {tag}", "rounds": 5, "ratio": ["kelmo", "sdcv"],
                  "units": 10000, "commands": {"kelmo": ours(file, [], f"{work}/edict-10000.txt"),
                                               "sdcv": peer(name, [], f"{work}/edict-10000.txt")}})
print(json.dumps(cases, ensure_ascii=False, indent=1))
PY
# The index cache's cases: warm and cold.
python3 - "$work" "$tool" "$sdcv_bin" <<'PY' >"$work/cache-cases.json"
import json, os, subprocess, sys
work, tool, sdcv = sys.argv[1:4]
files = [("EDICT PDIC 5", "edict", f"{work}/edict-1024.dic"), ("GCIDE PDIC 4", "gcide", f"{work}/gcide-pdic4.dic"),
         ("GCIDE PDIC 5", "gcide", f"{work}/gcide-1024.dic"), ("EDICT KDIC", "edict", f"{work}/edict.pdb"),
         ("GCIDE KDIC", "gcide", f"{work}/gcide.pdb")]
cold = f"{work}/cold-cache"
cases = []
for title, name, file in files:
    with open(f"{work}/{name}-spread.txt", encoding="utf-8") as spread:
        words = spread.read().split("\n")[:4]
    for place, word in zip(["early", "middle", "late", "absent"], words):
        ours = [tool, "lookup", file, "--", word]
        cases.append({"name": f"warm cache, {place} word ({word}); {title}", "rounds": 60, "ratio": ["kelmo", "sdcv"],
                      "more_ratios": [["kelmo", "version"]],
                      "commands": {"kelmo": {"argv": ours},
                                   "sdcv": {"argv": [sdcv, "-n", "-e", "-x", "--data-dir", f"{work}/stardict",
                                                     "-u", name, word]},
                                   "version": {"argv": [tool, "--version"]}}})
        # Both through the same shell, which first empties the cold cache
        # (without a process of its own, which would be most of the time).
        info = json.loads(subprocess.run([tool, "info", "--json", file], capture_output=True, text=True,
                                         env=dict(os.environ, XDG_CACHE_HOME=cold)).stdout)
        if "index_cache_file" not in info:
            continue
        # The encodings told from a PDIC 4 file's content are kept beside it.
        kept = info["index_cache_file"], os.path.splitext(info["index_cache_file"])[0] + ".coding"
        shell = ["/bin/sh", "-c", f': > "{kept[0]}"; : > "{kept[1]}"; XDG_CACHE_HOME="{cold}" exec "$0" "$@"']
        cases.append({"name": f"cold, building the cache, {place} word; {title}", "rounds": 30,
                      "ratio": ["building", "no-cache"],
                      "commands": {"building": {"argv": shell + ours},
                                   "no-cache": {"argv": shell + [tool, "lookup", "--no-cache", file, "--", word]}}})
print(json.dumps(cases, ensure_ascii=False, indent=1))
PY
# A cache is kept only of a file that has not changed for a second; the
# first run of each case (a warm-up) builds it.
sleep 1.1
mkdir -p "$work/empty"
python3 bench/interleaved_runs.py "$work/cases.json"
python3 bench/interleaved_runs.py "$work/cache-cases.json"

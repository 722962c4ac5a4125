# Sourced by the whole-process benchmarks: builds the release kelmo-dict,
# makes the work folder and imports EDICT and GCIDE into it as word lists
# (kept between runs). Sets $tool and $work.
#
# usage (from a script at the top of the repository): . bench/word_lists.sh DEFAULT_WORK_FOLDER [WORK_FOLDER]
scripts/setup-debian.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "${BENCH_JOBS:-6}" --target kelmo-dict >/dev/null

tool=$PWD/build/release/tools/kelmo-dict/kelmo-dict
work=${2:-$1}
mkdir -p "$work"
work=$(cd "$work" && pwd)

[ -s "$work/edict.tsv" ] || "$tool" import edict /usr/share/edict/edict --output "$work/edict.tsv" 2>/dev/null
[ -s "$work/gcide.tsv" ] || "$tool" import dictd /usr/share/dictd/gcide.index /usr/share/dictd/gcide.dict.dz \
    --output "$work/gcide.tsv" 2>/dev/null

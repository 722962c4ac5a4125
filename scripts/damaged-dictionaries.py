#!/usr/bin/env python3
"""Cuts and corrupts dictionaries and looks words up in every damaged copy
(or dumps it, one round in four) with the sanitizer build of kelmo-dict: each
run must end by itself, within its time, with status 0, 1 or 2, and leave no
sanitizer report in its log, whatever its status (never a report, a crash or
a hang).

The dictionaries are built from the demo word lists in every format, and
from FreeDict English-Japanese when Debian's package is installed. Each round
damages one of them in one of five ways, with a seed of its own, so a failing
round can be made again alone (--first N --rounds 1). A damaged file that
fails is kept under WORK/failures.

Every third round damages the index cache of an undamaged PDIC or KDIC file
instead,
or the encodings kept beside it (the caches live in WORK/cache, made by a
first lookup of each file), and
looks one word up with the damaged cache and without any cache: the two runs
must print the same and end with the same status.

usage: scripts/damaged-dictionaries.py [--rounds N] [--first N] [--tool PATH] [--work DIR]
"""
import argparse
import collections
import json
import os
import random
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SANITIZER_EXIT = 86
ENVIRONMENT = dict(
    os.environ,
    ASAN_OPTIONS=f"exitcode={SANITIZER_EXIT}:detect_leaks=1",
    UBSAN_OPTIONS=f"halt_on_error=1:exitcode={SANITIZER_EXIT}:print_stacktrace=1",
)
ENCODINGS = ["western", "japanese", "unicode"]
FREEDICT = "/usr/share/dictd/freedict-eng-jpn"


def run(command, **options):
    return subprocess.run(command, env=ENVIRONMENT, capture_output=True, **options)


def sanitizer_reports(folder):
    """The reports the sanitizers logged since the folder was last emptied,
    which it empties again."""
    reports = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        with open(path, errors="replace") as log:
            text = log.read()
        os.remove(path)
        if "Sanitizer" in text and "ERROR:" in text or "runtime error:" in text or "SUMMARY:" in text:
            reports.append(text)
    return reports


def build_sources(tool, work):
    """(path, type, headwords) for each undamaged dictionary."""
    demo = os.path.join(ROOT, "data/demo")
    lists = {"demo": os.path.join(demo, "words.tsv"), "western": os.path.join(demo, "words-western.tsv")}
    if os.path.exists(FREEDICT + ".index"):
        eng_jpn = os.path.join(work, "eng-jpn.tsv")
        imported = run([tool, "import", "dictd", FREEDICT + ".index", FREEDICT + ".dict.dz", "--output", eng_jpn])
        if imported.returncode != 0:
            sys.exit("import of FreeDict failed: " + imported.stderr.decode(errors="replace"))
        lists["eng-jpn"] = eng_jpn
    variants = [
        ("demo", "pdic4-small", ["--format", "pdic4", "--block-size", "64"]),
        ("western", "pdic4-wide", ["--format", "pdic4", "--encoding", "western", "--block-size", "64",
                                   "--wide-block-numbers"]),
        ("demo", "pdic5", ["--format", "pdic5", "--block-size", "128"]),
        ("demo", "kdic", ["--format", "kdic", "--record-size", "256"]),
        ("western", "kdic-western", ["--format", "kdic", "--encoding", "western"]),
        ("eng-jpn", "pdic4", ["--format", "pdic4", "--replace-unencodable", "--skip-bad"]),
        ("eng-jpn", "pdic5", ["--format", "pdic5"]),
        ("eng-jpn", "kdic", ["--format", "kdic", "--replace-unencodable", "--skip-bad"]),
    ]
    sources = []
    for list_name, variant, options in variants:
        if list_name not in lists:
            continue
        kind = "kdic" if "kdic" in variant else "pdic"
        path = os.path.join(work, f"{list_name}-{variant}.{'pdb' if kind == 'kdic' else 'dic'}")
        built = run([tool, "build", *options, lists[list_name], path])
        if built.returncode != 0:
            sys.exit(f"build of {path} failed: " + built.stderr.decode(errors="replace"))
        with open(lists[list_name], encoding="utf-8") as words:
            headwords = [line.split("\t", 1)[0] for line in words if "\t" in line]
        sources.append((path, kind, headwords))
    return sources


def cut(data, rng):
    return data[: rng.randrange(len(data))]


def scatter(data, rng):
    for _ in range(rng.randint(1, 16)):
        data[rng.randrange(len(data))] = rng.randrange(256)
    return data


def extreme_field(data, rng):
    # Lengths, counts and offsets sit near the start: header and index.
    at = rng.randrange(min(len(data), 1024) - 4)
    width = rng.choice([1, 2, 4])
    data[at : at + width] = bytes([rng.choice([0x00, 0x7F, 0x80, 0xFF])]) * width
    return data


def smear(data, rng):
    at = rng.randrange(len(data))
    length = rng.randint(1, 256)
    fill = rng.choice([b"\xff", b"\x00", bytes([rng.randrange(256)])])
    data[at : at + length] = fill * len(data[at : at + length])
    return data


def splice(data, rng):
    length = rng.randint(1, 512)
    source, target = rng.randrange(len(data)), rng.randrange(len(data))
    data[target : target + length] = data[source : source + length]
    return data


DAMAGES = [cut, scatter, extreme_field, smear, splice]


def dump_command(tool, path, kind, rng):
    command = [tool, "dump", "--quiet", "--type", kind, "--index-encoding", rng.choice(ENCODINGS),
               "--term-encoding", rng.choice(ENCODINGS)]
    return command + [path], b""


def cache_sources(tool, work, sources):
    """(path, cache files, headwords) for an unchanged copy of each source
    (PDIC and KDIC) with a complete index cache (for KDIC, its order and the
    table of its headwords)."""
    copies = []
    for path, kind, headwords in sources:
        copy = os.path.join(work, "cached-" + os.path.basename(path))
        shutil.copyfile(path, copy)
        copies.append((copy, kind, headwords))
    # A cache is kept only of a file that has not changed for a moment.
    time.sleep(1.2)
    cached = []
    for copy, kind, headwords in copies:
        # A word above every headword walks the whole index.
        run([tool, "lookup", "--type", kind, copy, "\uffff"])
        info = json.loads(run([tool, "info", "--json", copy]).stdout)
        if info.get("index_cache", "").startswith("valid"):
            # The encodings told from a PDIC 4 file's content are kept beside it.
            coding = os.path.splitext(info["index_cache_file"])[0] + ".coding"
            files = [info["index_cache_file"]] + ([coding] if os.path.exists(coding) else [])
            cached.append((copy, files, headwords))
    if not cached:
        sys.exit("no index cache was kept of the sources")
    return cached


def damaged_cache_round(tool, cached, rng):
    """Looks a word up with a damaged cache and without one; the failure, or None."""
    copy, files, headwords = cached[rng.randrange(len(cached))]
    cache_file = rng.choice(files)
    with open(cache_file, "rb") as kept:
        good = kept.read()
    damage = rng.choice(DAMAGES)
    with open(cache_file, "wb") as out:
        out.write(damage(bytearray(good), rng))
    word = rng.choice(headwords + ["", "zzzz", "\uffff"])
    form = rng.choice([[], ["--page"], ["--json"]])
    with_cache = run([tool, "lookup", *form, copy, "--", word], timeout=30)
    without = run([tool, "lookup", "--no-cache", *form, copy, "--", word], timeout=30)
    with open(cache_file, "wb") as out:
        out.write(good)
    if (with_cache.returncode, with_cache.stdout) != (without.returncode, without.stdout):
        return f"{damage.__name__} of the cache of {os.path.basename(copy)}: {word!r} differs"
    return None


def lookup_command(tool, path, kind, headwords, rng):
    words = rng.sample(headwords, min(6, len(headwords))) + ["", "zzzz", "x" * 300]
    command = [tool, "lookup", "--type", kind, "--index-encoding", rng.choice(ENCODINGS),
               "--term-encoding", rng.choice(ENCODINGS)]
    command += rng.choice([[], ["--page"], ["--json"], ["--raw"]])
    if rng.random() < 0.5:
        return command + [path, "--", *words], b""
    return command + ["--stdin", path], "\n".join(words).encode()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=300)
    parser.add_argument("--first", type=int, default=0, help="seed of the first round")
    parser.add_argument("--tool", default=os.path.join(ROOT, "build/asan/tools/kelmo-dict/kelmo-dict"))
    parser.add_argument("--work", default=os.path.join(ROOT, "build/asan/damaged"))
    arguments = parser.parse_args()
    if not os.path.exists(arguments.tool):
        subprocess.run(["cmake", "--preset", "asan"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "asan", "--target", "kelmo-dict"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
    shutil.rmtree(arguments.work, ignore_errors=True)
    failures = os.path.join(arguments.work, "failures")
    os.makedirs(failures)
    logs = os.path.join(arguments.work, "sanitizer-logs")
    os.makedirs(logs)
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        ENVIRONMENT[name] += f":log_path={logs}/report"
    # Caches of the damaged copies, and of the undamaged ones, stay here.
    ENVIRONMENT["XDG_CACHE_HOME"] = os.path.join(arguments.work, "cache")
    sources = build_sources(arguments.tool, arguments.work)
    originals = [open(path, "rb").read() for path, _, _ in sources]
    cached = cache_sources(arguments.tool, arguments.work, sources)

    statuses = collections.Counter()
    failed = []
    for round_number in range(arguments.first, arguments.first + arguments.rounds):
        rng = random.Random(round_number)
        if round_number % 3 == 2:
            try:
                failure = damaged_cache_round(arguments.tool, cached, rng)
            except subprocess.TimeoutExpired:
                failure = "a lookup with a damaged cache hung"
            statuses["cache"] += 1
            if failure:
                failed.append(round_number)
                print(f"round {round_number}: {failure}")
            continue
        index = rng.randrange(len(sources))
        path, kind, headwords = sources[index]
        damage = rng.choice(DAMAGES)
        damaged = damage(bytearray(originals[index]), rng)
        damaged_path = os.path.join(arguments.work, "damaged" + os.path.splitext(path)[1])
        with open(damaged_path, "wb") as out:
            out.write(damaged)
        if rng.random() < 0.25:
            command, stdin = dump_command(arguments.tool, damaged_path, kind, rng)
        else:
            command, stdin = lookup_command(arguments.tool, damaged_path, kind, headwords, rng)
        try:
            result = run(command, input=stdin, timeout=30)
            status = result.returncode
            errors = result.stderr.decode(errors="replace")
        except subprocess.TimeoutExpired:
            status, errors = "hang", ""
        reports = sanitizer_reports(logs)
        if reports:
            status, errors = "sanitizer report", "\n".join(reports)
        statuses[status] += 1
        if status not in (0, 1, 2):
            kept = os.path.join(failures, f"round-{round_number}{os.path.splitext(path)[1]}")
            shutil.copyfile(damaged_path, kept)
            failed.append(round_number)
            print(f"round {round_number}: {damage.__name__} of {os.path.basename(path)}: status {status}; kept {kept}")
            print("  " + " ".join(command[1:-10] if len(command) > 12 else command[1:]))
            print("\n".join("  " + line for line in errors.splitlines()[-20:]))
    print(f"{arguments.rounds} damaged dictionaries from {len(sources)} sources looked up: "
          + ", ".join(f"status {status}: {count}" for status, count in sorted(statuses.items(), key=str)))
    if failed:
        sys.exit(f"{len(failed)} rounds failed: {failed}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks kelmo-dict search against plain references over a dictionary's dump.

Full text: for sampled strings, the entries "search --text" prints must be
exactly the dump's entries, in dump order, whose text or headword holds the
string. Fuzzy: for sampled words, the headwords "search --fuzzy" prints must
be exactly those whose restricted Damerau-Levenshtein distance (insert,
delete, change, swap of neighbours) is at most 2, each with its distance, by
distance and then in dump order; the distance is worked out here cell by
cell with no shortcut but the length difference.

The strings are taken, with a fixed seed, from the dump's own texts and
headwords, and a few absent ones are added. Every run reads the whole file
and the whole dump; the counts say how many patterns (CI takes a few,
scripts/search_whole_files.sh many).

usage: scripts/search_reference.py TOOL DICTIONARY DUMP [--texts N] [--fuzzy N]
"""

import argparse
import json
import random
import subprocess
import sys


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            nxt = text[i + 1]
            out.append("\n" if nxt == "n" else nxt)
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def read_dump(path):
    entries = []
    with open(path, encoding="utf-8", errors="surrogateescape") as lines:
        for line in lines:
            line = line.rstrip("\n")
            headword, _, text = line.partition("\t")
            entries.append((headword, unescape(text)))
    return entries


def shown_entry(headword, text):
    return (headword + "\n" + text).rstrip("\n")


def osa_distance(a, b):
    rows = [list(range(len(b) + 1))]
    for i in range(1, len(a) + 1):
        row = [i] + [0] * len(b)
        for j in range(1, len(b) + 1):
            cost = 0 if a[i - 1] == b[j - 1] else 1
            row[j] = min(rows[-1][j] + 1, row[j - 1] + 1, rows[-1][j - 1] + cost)
            if i > 1 and j > 1 and a[i - 1] == b[j - 2] and a[i - 2] == b[j - 1]:
                row[j] = min(row[j], rows[-2][j - 2] + 1)
        rows.append(row)
    return rows[-1][len(b)]


def utf16_units(text):
    return text.encode("utf-16-le", "surrogatepass")


def search(tool, dictionary, mode, pattern):
    run = subprocess.run([tool, "search", mode, "--json", "--", pattern, dictionary],
                         capture_output=True, check=False)
    if run.returncode not in (0, 1):
        sys.exit("search %s %r failed: %s" % (mode, pattern, run.stderr.decode(errors="replace")))
    return [json.loads(line) for line in run.stdout.decode("utf-8", "surrogateescape").splitlines()]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("dictionary")
    parser.add_argument("dump")
    parser.add_argument("--texts", type=int, default=8)
    parser.add_argument("--fuzzy", type=int, default=3)
    parser.add_argument("--seed", type=int, default=22)
    args = parser.parse_args()

    entries = read_dump(args.dump)
    chance = random.Random(args.seed)
    failures = []

    # Strings of two to three words from random texts, single words, and
    # strings no entry holds.
    texts = ["zqxjzqxj", "\u7336\u7337\u7338"]
    while len(texts) < args.texts + 2:
        headword, text = chance.choice(entries)
        words = text.split()
        if not words:
            continue
        start = chance.randrange(len(words))
        piece = " ".join(words[start:start + chance.randint(1, 3)])
        if 3 <= len(piece) <= 40:
            texts.append(piece)
    hits = 0
    for pattern in texts:
        expected = [(h, shown_entry(h, t)) for h, t in entries if pattern in t or pattern in h]
        got = [(hit["headword"], hit["entry"]) for hit in search(args.tool, args.dictionary, "--text", pattern)]
        hits += len(got)
        if got != expected:
            failures.append("text %r: %d entries, the dump has %d" % (pattern, len(got), len(expected)))

    headwords = [h for h, _ in entries]
    words = ["zqxjzqxj"] + [chance.choice(headwords) for _ in range(args.fuzzy)]
    # A word with one change, so that distance 1 and 2 are both seen.
    if len(words) > 1 and len(words[1]) > 2:
        words.append(words[1][1:] + "e")
    fuzzy_hits = 0
    for word in words:
        units = utf16_units(word)
        expected = []
        for index, headword in enumerate(headwords):
            other = utf16_units(headword)
            if abs(len(other) - len(units)) > 4:
                continue
            a = [units[i:i + 2] for i in range(0, len(units), 2)]
            b = [other[i:i + 2] for i in range(0, len(other), 2)]
            distance = osa_distance(b, a)
            if distance <= 2:
                expected.append((distance, index, headword))
        expected.sort()
        expected = [(d, h) for d, _, h in expected]
        got = [(hit["distance"], hit["headword"]) for hit in search(args.tool, args.dictionary, "--fuzzy", word)]
        fuzzy_hits += len(got)
        if got != expected:
            failures.append("fuzzy %r: %d headwords, brute force has %d" % (word, len(got), len(expected)))

    print("%d text patterns (%d entries), %d fuzzy words (%d headwords): %s"
          % (len(texts), hits, len(words), fuzzy_hits, "equal" if not failures else "DIFFERENT"))
    for failure in failures:
        print("  " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

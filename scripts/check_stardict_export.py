#!/usr/bin/env python3
"""Looks sampled headwords of a dump up with the real sdcv in an exported
StarDict folder; each must be found with the text the dump gives for it.

usage: check_stardict_export.py DIR DUMP COUNT   (COUNT 0: every headword)

Headwords that sdcv takes as patterns or options (starting with '/' or '-',
holding '*', '?', '|' or '\\') are passed over and counted. Prints one line
and exits 1 when any sampled headword is missed.
"""
import json
import subprocess
import sys


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == '\\' and i + 1 < len(text):
            out.append('\n' if text[i + 1] == 'n' else text[i + 1])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return ''.join(out)


def main():
    folder, dump, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    entries, passed_over = [], 0
    with open(dump, encoding='utf-8') as f:
        for line in f:
            headword, _, text = line.rstrip('\n').partition('\t')
            if headword[:1] in '/-' or any(c in headword for c in '*?|\\'):
                passed_over += 1
                continue
            entries.append((headword, unescape(text)))
    if count and len(entries) > count:
        step = len(entries) / count
        entries = [entries[int(i * step)] for i in range(count)]
    missed = []
    # One sdcv run for a few hundred words at a time: it loads the index once.
    for start in range(0, len(entries), 200):
        batch = entries[start:start + 200]
        run = subprocess.run(['sdcv', '-n', '-x', '-j', '-e', '-0', '-1', '--data-dir', folder, '--']
                             + [h for h, _ in batch], capture_output=True, text=True, check=False)
        # By word, not by place: a word sdcv answers with nothing may print
        # no line at all.
        definitions = {}
        for answer in run.stdout.split('\n'):
            if answer.startswith('['):
                for result in json.loads(answer):
                    definitions.setdefault(result['word'], []).append(result['definition'])
        for headword, text in batch:
            if not any(text.strip() in d for d in definitions.get(headword, [])):
                missed.append(headword)
    print(f"sdcv: {len(entries) - len(missed)} of {len(entries)} sampled headwords found with their text "
          f"({passed_over} pattern-like passed over); missed={len(missed)}"
          + (f" first: {missed[0]!r}" if missed else ""))
    return 1 if missed else 0


if __name__ == '__main__':
    sys.exit(main())

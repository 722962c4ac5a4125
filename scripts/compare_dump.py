#!/usr/bin/env python3
"""Compares a dump with the word list its dictionary was built from.

usage: compare_dump.py LIST DUMP LEFT_OUT REPLACED

Every dumped line must be a line of the list, except texts that build wrote
with "?" for characters the encoding cannot hold (at most REPLACED of them,
each standing for one list line); the list lines not dumped must be exactly
those build left out (LEFT_OUT) and those replaced. Order is not compared:
the file keeps its own order. Prints one line and exits 1 on a mismatch.
"""
import sys
from collections import Counter


def lines(path):
    with open(path, 'rb') as f:
        return Counter(line for line in f.read().split(b'\n') if line)


def main():
    listed, dumped = lines(sys.argv[1]), lines(sys.argv[2])
    left_out, replaced = int(sys.argv[3]), int(sys.argv[4])
    extra = dumped - listed
    missing = listed - dumped
    n_extra, n_missing = sum(extra.values()), sum(missing.values())
    bad_extra = [line for line in extra if b'?' not in line]
    ok = not bad_extra and n_extra <= replaced and n_missing == left_out + n_extra
    print(f"dump: {sum(dumped.values())} lines, {sum(dumped.values()) - n_extra} equal to the list, "
          f"{n_extra} with '?' replacements (build replaced {replaced}), {n_missing - n_extra} left out "
          f"(build left out {left_out}); identical={'yes' if ok else 'no'}")
    if bad_extra:
        print("  not in the list:", bad_extra[0][:200].decode('utf-8', 'replace'))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())

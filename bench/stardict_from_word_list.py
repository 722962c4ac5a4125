#!/usr/bin/env python3
"""Writes a word list (the input of `kelmo-dict build`) as a StarDict
dictionary, so that sdcv can look up the same entries as kelmo-dict.

usage: stardict_from_word_list.py WORD_LIST OUTPUT_FOLDER BOOKNAME

Writes BOOKNAME.ifo, BOOKNAME.idx and BOOKNAME.dict into OUTPUT_FOLDER. The
entries are plain text (type "m"); the index is sorted the way StarDict
readers search it: ASCII case folded first, then by bytes.
"""
import os
import struct
import sys


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in "n\\":
            out.append("\n" if text[i + 1] == "n" else "\\")
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def ascii_folded(data):
    return data.translate(bytes.maketrans(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ", b"abcdefghijklmnopqrstuvwxyz"))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, folder, bookname = sys.argv[1:]
    entries = []
    with open(source, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n").rstrip("\r")
            if not line or "\t" not in line:
                continue
            headword, text = line.split("\t", 1)
            entries.append((headword.encode("utf-8"), unescape(text).encode("utf-8")))
    entries.sort(key=lambda entry: (ascii_folded(entry[0]), entry[0]))

    os.makedirs(folder, exist_ok=True)
    index = bytearray()
    offset = 0
    with open(os.path.join(folder, bookname + ".dict"), "wb") as data:
        for headword, text in entries:
            data.write(text)
            index += headword + b"\0" + struct.pack(">II", offset, len(text))
            offset += len(text)
    with open(os.path.join(folder, bookname + ".idx"), "wb") as idx:
        idx.write(index)
    with open(os.path.join(folder, bookname + ".ifo"), "w", encoding="utf-8") as ifo:
        ifo.write("StarDict's dict ifo file\n")
        ifo.write("version=2.4.2\n")
        ifo.write(f"bookname={bookname}\n")
        ifo.write(f"wordcount={len(entries)}\n")
        ifo.write(f"idxfilesize={len(index)}\n")
        ifo.write("sametypesequence=m\n")


if __name__ == "__main__":
    main()

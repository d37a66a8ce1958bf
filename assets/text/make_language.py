#!/usr/bin/env python3
"""Builds the language tables from language.tsv.

    make_language.py language.tsv OUTPUT_DIR

Writes OUTPUT_DIR/ko.bin and OUTPUT_DIR/en.bin. Each file is a sequence of records, one per row in file
order: the key, then the text, each as a little-endian 32-bit byte length followed by the UTF-8 bytes
(no terminator, nothing before or after). The texts are written as they stand in the source, so a "\\n"
stays the two characters backslash and n; the game replaces them with a newline when it loads the table.
"""

import os
import struct
import sys

LANGUAGES = ("ko", "en")


def read_rows(path):
    rows, keys = [], set()
    with open(path, encoding="utf-8") as f:
        header_seen = False
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if not header_seen:
                if cells != ["key", *LANGUAGES]:
                    raise SystemExit(f"{path}:{number}: header must be key, ko, en separated by tabs")
                header_seen = True
                continue
            if len(cells) != 1 + len(LANGUAGES):
                raise SystemExit(f"{path}:{number}: expected {1 + len(LANGUAGES)} tab-separated cells")
            key, texts = cells[0], cells[1:]
            if not key or any(not t for t in texts):
                raise SystemExit(f"{path}:{number}: empty key or text")
            if key in keys:
                raise SystemExit(f"{path}:{number}: duplicate key {key}")
            keys.add(key)
            rows.append((key, texts))
    return rows


def encode_string(text):
    data = text.encode("utf-8")
    return struct.pack("<i", len(data)) + data


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: make_language.py language.tsv OUTPUT_DIR\n")
        return 2
    rows = read_rows(argv[1])
    os.makedirs(argv[2], exist_ok=True)
    for column, code in enumerate(LANGUAGES):
        blob = b"".join(encode_string(key) + encode_string(texts[column]) for key, texts in rows)
        target = os.path.join(argv[2], code + ".bin")
        with open(target + ".part", "wb") as f:
            f.write(blob)
        os.replace(target + ".part", target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

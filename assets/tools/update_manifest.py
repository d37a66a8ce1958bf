#!/usr/bin/env python3
"""Refreshes the picture manifest after the equipment table (or the arena count) changed.

assets/pictures/manifest.txt lists every picture name the game opens, one per line, sorted. Most lines are
fixed names and stay as they are; the lines that exist once per data row are rewritten from the tables:
  sprite/character/<equipID>.png                  every equipment row
  sprite/character/base/shirts_<equipID>.png      shirts rows (type 2), plus the colour bases 0 and 1
  sprite/character/base/pants_<equipID>.png       pants rows (type 3), plus the colour bases 0 and 1
Run it from anywhere: python3 assets/tools/update_manifest.py [--check]
With --check it changes nothing and exits 1 when the manifest is not up to date.
"""

import argparse
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MANIFEST = os.path.join(ROOT, "pictures", "manifest.txt")
EQUIPMENT = os.path.join(ROOT, "tables", "equipDB.json")

PER_ROW = re.compile(r"^sprite/character/(\d+)\.png$|^sprite/character/base/(shirts|pants)_(\d+)\.png$")


def expected(fixed, rows):
    names = set(fixed)
    for base in ("shirts", "pants"):
        for n in (0, 1):
            names.add(f"sprite/character/base/{base}_{n}.png")
    for row in rows:
        i, t = row["equipID"], row["equipType"]
        names.add(f"sprite/character/{i}.png")
        if t == 2:
            names.add(f"sprite/character/base/shirts_{i}.png")
        elif t == 3:
            names.add(f"sprite/character/base/pants_{i}.png")
    return sorted(names)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--manifest", default=MANIFEST)
    ap.add_argument("--equipment", default=EQUIPMENT)
    args = ap.parse_args()
    with open(args.manifest, encoding="utf-8") as f:
        current = [ln.strip() for ln in f if ln.strip()]
    with open(args.equipment, encoding="utf-8") as f:
        rows = json.load(f)["equipDB"]
    fixed = [n for n in current if not PER_ROW.match(n)]
    names = expected(fixed, rows)
    if args.check:
        if names != current:
            sys.stderr.write("manifest out of date: run assets/tools/update_manifest.py\n")
            return 1
        return 0
    with open(args.manifest, "w", encoding="utf-8") as f:
        f.write("\n".join(names) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

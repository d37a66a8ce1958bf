#!/usr/bin/env python3
"""Packs pictures of the resource tree into atlases (one texture per atlas) after they are rendered.

The list of atlases (atlases.txt) names each atlas and its pictures as shell patterns over the manifest's names,
each "whole" (packed whole), "trim" (trimmed to its visible part) or "trim/<n>" (that part widened out to a grid
of n pixels). For every atlas this writes atlas/<name>.png, and for
all of them one index, atlas/index.txt, a line per picture:

    <picture name> <atlas file> <x> <y> <w> <h> <width> <height> <left> <top> <opaque>

x y w h: the picture's part in the atlas (pixels, from the top left); width height: the picture's own size;
left top: where the part sits in the picture (non-zero only when trimmed); opaque: 1 when every pixel of the
picture is fully opaque. Each part has a border of PADDING pixels of what surrounds it in the picture (its
edge pixels repeated where the picture ends), so a picture drawn scaled with smooth filtering samples in the
atlas what it would sample from its own file. The loose files stay: a name missing from the atlases loads
as before. The output repeats byte for byte.
"""

import argparse
import fnmatch
import os
import struct
import sys

from PIL import Image

PADDING = 2
MAX_SIDE = 2048


def mode(word):
    """The grid a picture's trimmed part is snapped out to (1: its visible part exactly), 0 for whole, None when
    the word is no mode."""
    if word == "whole":
        return 0
    if word == "trim":
        return 1
    if word.startswith("trim/") and word[5:].isdigit() and int(word[5:]) > 0:
        return int(word[5:])
    return None


def read_atlases(path):
    atlases = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            if len(line) < 3 or mode(line[1]) is None:
                sys.exit(f"{path}: bad line: {' '.join(line)}")
            # "trim", "trim/<n>" and "whole" set how the patterns after them are packed.
            patterns, trim = [], 1
            for word in line[1:]:
                if mode(word) is not None:
                    trim = mode(word)
                else:
                    patterns.append((word, trim))
            atlases.append((line[0], patterns))
    return atlases


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        return [l.strip() for l in f if l.strip() and not l.startswith("#")]


def members(names, patterns, taken):
    """The manifest's png names matching a pattern (a '*' does not cross '/'), each in one atlas only, with
    whether the first pattern it matches trims it."""
    out = []
    for n in names:
        if n in taken or not n.endswith(".png"):
            continue
        for p, trim in patterns:
            if fnmatch.fnmatchcase(n, p) and n.count("/") == p.count("/"):
                out.append((n, trim))
                break
    return out


def extruded(im, pad):
    """The picture with `pad` more pixels on every side, its edge pixels repeated."""
    w, h = im.size
    big = Image.new("RGBA", (w + 2 * pad, h + 2 * pad))
    big.paste(im, (pad, pad))
    for i in range(pad):
        big.paste(im.crop((0, 0, w, 1)), (pad, i))
        big.paste(im.crop((0, h - 1, w, h)), (pad, pad + h + i))
    left = big.crop((pad, 0, pad + 1, h + 2 * pad))
    right = big.crop((pad + w - 1, 0, pad + w, h + 2 * pad))
    for i in range(pad):
        big.paste(left, (i, 0))
        big.paste(right, (pad + w + i, 0))
    return big


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def comes_back(edge, side):
    return int(f32(f32(f32(edge) / f32(side)) * f32(side))) == edge


def shelf_pack(sizes, width):
    """Places (w, h) boxes on shelves, tallest first; returns positions by index and the height used."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    places = [None] * len(sizes)
    x = y = shelf = 0
    for i in order:
        w, h = sizes[i]
        if x + w > width:
            x, y, shelf = 0, y + shelf, 0
        places[i] = (x, y)
        x += w
        shelf = max(shelf, h)
    return places, y + shelf


def pack(name, pictures, root):
    parts = []
    for picture, trim in pictures:
        with Image.open(os.path.join(root, picture)) as f:
            im = f.convert("RGBA")
        w, h = im.size
        box = (0, 0, w, h)
        if trim:
            box = im.getchannel("A").getbbox() or (0, 0, 1, 1)
            # Out to the grid, within the picture: drawn at a scale that maps the grid to whole pixels (the race's
            # figures, 10 pixels to 7), the part then takes the very pixels the whole picture would.
            box = (box[0] // trim * trim, box[1] // trim * trim, min(w, -(-box[2] // trim) * trim),
                   min(h, -(-box[3] // trim) * trim))
        opaque = im.getchannel("A").getextrema()[0] == 255
        big = extruded(im, PADDING)
        tile = big.crop((box[0], box[1], box[2] + 2 * PADDING, box[3] + 2 * PADDING))
        parts.append((picture, tile, box, (w, h), opaque))
    sizes = [p[1].size for p in parts]
    widest = max(s[0] for s in sizes)
    area = sum(s[0] * s[1] for s in sizes)
    # The narrowest power-of-two width whose shelves are no taller than it is wide (near square).
    width = 64
    while width < widest or (shelf_pack(sizes, width)[1] > width and width < MAX_SIDE):
        width *= 2
    places, height = shelf_pack(sizes, width)
    # A renderer gets a part's edges as texture coordinates (y / height in single precision) and may multiply
    # them back into pixels and truncate: the height is one at which every edge comes back whole. (The width,
    # a power of two, always does.)
    edges = {e for (x, y), tile in zip(places, (p[1] for p in parts))
             for e in (y + PADDING, y + tile.size[1] - PADDING)}
    while not all(comes_back(e, height) for e in edges):
        height += 1
    if width > MAX_SIDE or height > MAX_SIDE:
        sys.exit(f"atlas {name}: {len(parts)} pictures ({area} pixels) do not fit {MAX_SIDE} x {MAX_SIDE}")
    sheet = Image.new("RGBA", (width, height))
    lines = []
    file_name = f"atlas/{name}.png"
    for (picture, tile, box, (w, h), opaque), (x, y) in zip(parts, places):
        sheet.paste(tile, (x, y))
        lines.append(f"{picture} {file_name} {x + PADDING} {y + PADDING} {box[2] - box[0]} {box[3] - box[1]} "
                     f"{w} {h} {box[0]} {box[1]} {1 if opaque else 0}")
    os.makedirs(os.path.join(root, "atlas"), exist_ok=True)
    out = os.path.join(root, file_name)
    sheet.save(out + ".tmp", "PNG", optimize=False)
    os.replace(out + ".tmp", out)
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--atlases", required=True, help="atlases.txt")
    ap.add_argument("--manifest", required=True, help="manifest.txt")
    ap.add_argument("--root", required=True, help="resource tree root (the rendered pictures; atlas/ is written)")
    args = ap.parse_args()
    names = read_manifest(args.manifest)
    taken = set()
    index = []
    for name, patterns in read_atlases(args.atlases):
        pictures = members(names, patterns, taken)
        if not pictures:
            sys.exit(f"atlas {name}: no picture of the manifest matches {' '.join(p for p, _ in patterns)}")
        taken.update(p for p, _ in pictures)
        index += pack(name, pictures, args.root)
    path = os.path.join(args.root, "atlas", "index.txt")
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(index) + "\n")
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    main()

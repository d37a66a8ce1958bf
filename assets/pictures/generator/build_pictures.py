#!/usr/bin/env python3
"""Builds pictures of the resource tree from SVG sources.

For every name asked for (e.g. "sprite/btn_1.png") the source SVG is, in this order of preference:
  1. <override dir>/<name without extension>.svg   (an artist's replacement; several dirs may be given)
  2. <hand dir>/<name without extension>.svg       (hand-written pictures kept in the repository)
  3. the drawing of the generator's catalogue.
The SVG actually used is written to <svg out>/<name>.svg and rendered with rsvg-convert at the size the
layout expects; ".jpg" names are converted with Pillow (fixed quality, no metadata, so builds repeat).
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True      # the build must not write into the source tree

import catalogue  # noqa: E402

JPEG_QUALITY = 90


def load_equipment(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)["equipDB"]


def svg_source(name, overrides, hand_dir, pictures):
    stem = os.path.splitext(name)[0] + ".svg"
    for d in overrides + [hand_dir]:
        if d:
            p = os.path.join(d, stem)
            if os.path.isfile(p):
                with open(p, encoding="utf-8") as f:
                    return f.read(), p
    if name in pictures:
        return pictures[name].svg(), "generator"
    return None, None


def write_if_changed(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def render(rsvg, env, svg_path, out_path, size):
    w, h = size
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    if out_path.endswith(".jpg"):
        from PIL import Image
        with tempfile.TemporaryDirectory() as tmp:
            png = os.path.join(tmp, "p.png")
            subprocess.run([rsvg, "-w", str(w), "-h", str(h), "-f", "png", "-o", png, svg_path], check=True, env=env)
            with Image.open(png) as im:
                rgb = Image.new("RGB", im.size, (0, 0, 0))
                rgb.paste(im.convert("RGBA"), mask=im.convert("RGBA").split()[3])
                rgb.save(out_path, "JPEG", quality=JPEG_QUALITY, optimize=False, progressive=False)
    else:
        subprocess.run([rsvg, "-w", str(w), "-h", str(h), "-f", "png", "-o", out_path, svg_path], check=True, env=env)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--names", required=True, help="file with one picture name per line")
    ap.add_argument("--equipment", required=True, help="equipDB.json")
    ap.add_argument("--arenas", default="", help="arenaDB.json: names for the arena pages (optional)")
    ap.add_argument("--hand", default="", help="folder of hand-written SVGs")
    ap.add_argument("--override", action="append", default=[], help="folder of replacement SVGs")
    ap.add_argument("--svg-out", required=True)
    ap.add_argument("--out", required=True, help="resource tree root")
    ap.add_argument("--rsvg", default="rsvg-convert")
    ap.add_argument("--fontconfig", default="", help="fonts.conf that rsvg-convert uses")
    ap.add_argument("--stamp", default="")
    args = ap.parse_args()

    with open(args.names, encoding="utf-8") as f:
        names = [ln.strip() for ln in f if ln.strip() and not ln.startswith("#")]
    if args.arenas:
        import ui_lobby
        with open(args.arenas, encoding="utf-8") as f:
            ui_lobby.set_arena_names([row["arenaName"] for row in json.load(f)["arenaDB"]])
    pictures = catalogue.pictures(load_equipment(args.equipment))

    env = dict(os.environ)
    if args.fontconfig:
        env["FONTCONFIG_FILE"] = os.path.abspath(args.fontconfig)
    missing = []
    for name in names:
        svg, origin = svg_source(name, args.override, args.hand, pictures)
        if svg is None or name not in pictures:
            missing.append(name)
            continue
        svg_path = os.path.join(args.svg_out, os.path.splitext(name)[0] + ".svg")
        write_if_changed(svg_path, svg.encode("utf-8"))
        render(args.rsvg, env, svg_path, os.path.join(args.out, name), pictures[name].size)
    if missing:
        sys.stderr.write("no drawing for: " + ", ".join(missing) + "\n"
                         "add it to assets/pictures/generator/catalogue.py (it fixes the size) "
                         "and, if you like, an SVG under assets/pictures/svg/\n")
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("\n".join(names) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes one PNG that shows every picture of the manifest with its name, for review.

Each picture is scaled into a fixed cell (never enlarged) over a checkerboard, so transparent parts show;
its name and pixel size are written under it. Missing pictures get a red cell.

With --shots DIR instead it lays out the screenshots of a play (every PNG in DIR, by name, so a play that
numbers its shots gets them in the order it took them), half size, each with its name.
"""

import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFont

CELL_W, CELL_H, LABEL_H, COLUMNS = 200, 200, 34, 10
FONT_CANDIDATES = ["/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]


def font(size):
    for path in FONT_CANDIDATES:
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def checkerboard(w, h, step=10):
    im = Image.new("RGB", (w, h), (236, 236, 236))
    d = ImageDraw.Draw(im)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, 2 * step):
            d.rectangle([x, y, x + step - 1, y + step - 1], fill=(206, 206, 206))
    return im


def shots_sheet(folder, out):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".png"))
    cell_w, cell_h, label_h, columns = 270, 480, 24, 8
    rows = max(1, (len(names) + columns - 1) // columns)
    sheet = Image.new("RGB", (columns * cell_w, rows * (cell_h + label_h)), (40, 44, 52))
    draw = ImageDraw.Draw(sheet)
    small = font(15)
    for i, name in enumerate(names):
        x0 = (i % columns) * cell_w
        y0 = (i // columns) * (cell_h + label_h)
        with Image.open(os.path.join(folder, name)) as im:
            pic = im.convert("RGB").resize((cell_w - 4, cell_h - 4))
        sheet.paste(pic, (x0 + 2, y0 + 2))
        draw.text((x0 + 6, y0 + cell_h + 2), name[:-4], fill=(230, 234, 240), font=small)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    sheet.save(out)
    print(f"{out}: {len(names)} shots")
    return 0 if names else 1


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--manifest")
    ap.add_argument("--resources")
    ap.add_argument("--shots", help="a folder of screenshots to lay out instead of the manifest's pictures")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    if args.shots:
        return shots_sheet(args.shots, args.out)
    if not args.manifest or not args.resources:
        ap.error("--manifest and --resources are needed without --shots")
    with open(args.manifest, encoding="utf-8") as f:
        names = [ln.strip() for ln in f if ln.strip()]

    rows = (len(names) + COLUMNS - 1) // COLUMNS
    sheet = Image.new("RGB", (COLUMNS * CELL_W, rows * (CELL_H + LABEL_H)), (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    small, tiny = font(13), font(11)
    back = checkerboard(CELL_W - 8, CELL_H - 8)
    missing = 0
    for i, name in enumerate(names):
        x0 = (i % COLUMNS) * CELL_W
        y0 = (i // COLUMNS) * (CELL_H + LABEL_H)
        sheet.paste(back, (x0 + 4, y0 + 4))
        path = os.path.join(args.resources, name)
        size_text = "missing"
        try:
            with Image.open(path) as im:
                im.load()
                size_text = f"{im.width} x {im.height}"
                pic = im.convert("RGBA")
            pic.thumbnail((CELL_W - 8, CELL_H - 8))
            px = x0 + 4 + (CELL_W - 8 - pic.width) // 2
            py = y0 + 4 + (CELL_H - 8 - pic.height) // 2
            sheet.paste(pic, (px, py), pic)
        except (OSError, ValueError):
            missing += 1
            draw.rectangle([x0 + 4, y0 + 4, x0 + CELL_W - 5, y0 + CELL_H - 5], outline=(220, 40, 40), width=4)
        label = name.split("/", 1)[1] if "/" in name else name
        if len(label) > 30:
            label = "…" + label[-29:]
        draw.text((x0 + 6, y0 + CELL_H), label, fill=(20, 30, 50), font=small)
        draw.text((x0 + 6, y0 + CELL_H + 17), size_text, fill=(110, 120, 130), font=tiny)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    sheet.save(args.out)
    print(f"{args.out}: {len(names)} pictures, {missing} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())

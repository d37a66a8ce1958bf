#!/usr/bin/env python3
"""Checks of the pictures in the built resource tree.

Environment: PICTURES_RESOURCE_DIR (the build's resource tree), PICTURES_REPO_DIR (the repository),
PICTURES_RSVG and PICTURES_FONTCONFIG (to render again for the repeatability check).
Run one check: python3 test_pictures.py PictureTests.test_every_manifest_name_decodes
"""

import fnmatch
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

RESOURCES = os.environ.get("PICTURES_RESOURCE_DIR", "")
REPO = os.environ.get("PICTURES_REPO_DIR", os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
MANIFEST = os.path.join(REPO, "assets", "pictures", "manifest.txt")
EQUIPMENT = os.path.join(REPO, "assets", "tables", "equipDB.json")
GENERATOR = os.path.join(REPO, "assets", "pictures", "generator")

FIGURE_LAYERS = ["sprite/character/base/shadow.png", "sprite/character/base/pants_0.png",
                 "sprite/character/base/pants_1.png", "sprite/character/base/shirts_0.png",
                 "sprite/character/base/shirts_1.png", "sprite/character/base/skin_0.png",
                 "sprite/character/base/skin_1.png", "sprite/character/base/skin_2.png",
                 "sprite/character/base/booster.png", "sprite/character/ai/monitor.png"]
TINTED_BASES = ["sprite/character/base/skin_0.png", "sprite/character/base/skin_1.png",
                "sprite/character/base/skin_2.png", "sprite/character/base/pants_0.png",
                "sprite/character/base/pants_1.png", "sprite/character/base/shirts_0.png",
                "sprite/character/base/shirts_1.png"]
# Picture names in the game's code: "sprite/..." or "common/..." string literals, maybe with a format.
LITERAL = re.compile(r'"((?:sprite|common)/[^"\\\s]*\.(?:png|jpg))"')


def manifest():
    with open(MANIFEST, encoding="utf-8") as f:
        return [ln.rstrip("\n") for ln in f if ln.strip()]


def equipment():
    with open(EQUIPMENT, encoding="utf-8") as f:
        return json.load(f)["equipDB"]


def resource(name):
    return os.path.join(RESOURCES, name)


def opaque(im):
    return im.convert("RGBA").getchannel("A").point(lambda a: 255 if a > 8 else 0)


def literal_matches(literal, names):
    """A literal with printf conversions (%d, %s, %02d) stands for every name it can produce."""
    pattern = re.escape(literal)
    pattern = re.sub(r"%(?:\\-)?[0-9]*(?:d|i|u)", r"-?[0-9]+", pattern)
    pattern = re.sub(r"%s", r"[^/]+", pattern)
    rx = re.compile("^" + pattern + "$")
    return [n for n in names if rx.match(n)]


class PictureTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not RESOURCES or not os.path.isdir(RESOURCES):
            raise unittest.SkipTest("PICTURES_RESOURCE_DIR is not a built resource tree")

    def test_manifest_is_sorted_unique_and_expanded_over_the_tables(self):
        names = manifest()
        self.assertEqual(names, sorted(set(names)), "manifest.txt must be sorted and without repeats")
        for n in names:
            self.assertRegex(n, r"^(sprite|common)/[A-Za-z0-9_/]+\.(png|jpg)$")
        expected = set()
        for row in equipment():
            expected.add(f"sprite/character/{row['equipID']}.png")
            if row["equipType"] == 2:
                expected.add(f"sprite/character/base/shirts_{row['equipID']}.png")
            if row["equipType"] == 3:
                expected.add(f"sprite/character/base/pants_{row['equipID']}.png")
        for fmt, numbers in (("sprite/character/base/shirts_%d.png", (0, 1)),
                             ("sprite/character/base/pants_%d.png", (0, 1)),
                             ("sprite/game_bg_%d.jpg", range(1, 7)),
                             ("sprite/game_obj_%d.png", list(range(1, 7)) + list(range(9, 15))),
                             ("sprite/medalbox_%d.png", range(1, 6)), ("sprite/medalbox_cover_%d.png", range(1, 6)),
                             ("sprite/click_%d.png", range(1, 6)), ("sprite/result_%d.png", range(1, 4)),
                             ("sprite/play_effect_%d.png", range(1, 5)), ("sprite/ranking_btn_%d.png", range(1, 7)),
                             ("sprite/run_effect_%d.png", (1, 2)), ("sprite/training_%d.png", (1, 2))):
            expected.update(fmt % n for n in numbers)
        arenas = os.path.join(REPO, "assets", "tables", "arenaDB.json")
        pages = len(json.load(open(arenas, encoding="utf-8"))["arenaDB"]) if os.path.exists(arenas) else 6
        for n in range(1, pages + 1):
            expected.update({f"sprite/play_popup_{n}.png", f"sprite/play_title_{n}.png"})
        self.assertEqual(sorted(expected - set(names)), [], "names the data needs are missing from manifest.txt "
                                                            "(assets/tools/update_manifest.py adds the equipment ones)")

    def test_every_manifest_name_decodes(self):
        for name in manifest():
            with self.subTest(name=name):
                path = resource(name)
                self.assertTrue(os.path.isfile(path), f"{name} is not in the resource tree")
                with Image.open(path) as im:
                    im.load()
                    self.assertEqual(im.format, "JPEG" if name.endswith(".jpg") else "PNG")
                    self.assertGreater(im.width * im.height, 0)
                    if im.mode == "RGBA":
                        self.assertIsNotNone(im.getchannel("A").getbbox(), f"{name} is fully transparent")
                    else:
                        self.assertIn(im.mode, ("RGB", "L"), name)

    def test_full_screen_pictures_fill_the_design_resolution(self):
        for name in ("sprite/bg_0.jpg", "sprite/bg_2.jpg", "sprite/ui_intro_background.jpg", "sprite/terms.png",
                     "sprite/play_effect_1.png") + tuple(f"sprite/game_bg_{n}.jpg" for n in range(1, 7)):
            with self.subTest(name=name), Image.open(resource(name)) as im:
                self.assertEqual(im.size, (540, 960))

    def test_figure_layers_share_one_canvas(self):
        with Image.open(resource("sprite/character/base/pants_0.png")) as im:
            canvas = im.size
        names = list(FIGURE_LAYERS)
        for row in equipment():
            names.append(f"sprite/character/{row['equipID']}.png")
            if row["equipType"] == 2:
                names.append(f"sprite/character/base/shirts_{row['equipID']}.png")
            if row["equipType"] == 3:
                names.append(f"sprite/character/base/pants_{row['equipID']}.png")
        for name in names:
            with self.subTest(name=name), Image.open(resource(name)) as im:
                self.assertEqual(im.size, canvas)

    def test_layers_line_up_on_the_body(self):
        # Shirt over the pants' waistband, feet of the skin under the shorts, the face inside the head.
        def box(name):
            with Image.open(resource(name)) as im:
                return opaque(im).getbbox()
        shirt, shorts, skin = box("sprite/character/base/shirts_0.png"), box("sprite/character/base/pants_0.png"), \
            box("sprite/character/base/skin_0.png")
        face = box("sprite/character/14.png")
        self.assertLess(shorts[1], shirt[3], "the shirt should cover the top of the shorts")
        self.assertGreater(skin[3], shorts[3], "legs and feet should reach below the shorts")
        self.assertLess(skin[1], shirt[1], "the head should stand above the shirt")
        for k in range(2):
            self.assertGreaterEqual(face[k], skin[k])
            self.assertLessEqual(face[k + 2], skin[k + 2])

    def test_every_equipment_row_has_its_pictures(self):
        names = set(manifest())
        for row in equipment():
            i = row["equipID"]
            wanted = [f"sprite/character/{i}.png"]
            if row["equipType"] == 2:
                wanted.append(f"sprite/character/base/shirts_{i}.png")
            if row["equipType"] == 3:
                wanted.append(f"sprite/character/base/pants_{i}.png")
            for name in wanted:
                with self.subTest(name=name):
                    self.assertIn(name, names)
                    self.assertTrue(os.path.isfile(resource(name)))

    def test_worn_items_have_transparent_surroundings(self):
        # The game anchors hair, face, head and decoration pictures at the middle of their opaque pixels.
        for row in equipment():
            if row["equipType"] < 4:
                continue
            name = f"sprite/character/{row['equipID']}.png"
            with self.subTest(name=name), Image.open(resource(name)) as im:
                alpha = im.convert("RGBA").getchannel("A")
                w, h = im.size
                border = [alpha.getpixel((x, y)) for x in range(w) for y in (0, h - 1)] + \
                         [alpha.getpixel((x, y)) for y in range(h) for x in (0, w - 1)]
                self.assertEqual(max(border), 0, "the edge must be transparent")
                left, top, right, bottom = opaque(im).getbbox()
                self.assertLess((right - left) * (bottom - top), w * h * 0.8, "the item fills the whole canvas")

    def test_tintable_bases_are_light_and_neutral(self):
        # The figure multiplies these with the colour codes: they must be white to light grey, without hue.
        for name in TINTED_BASES:
            with self.subTest(name=name), Image.open(resource(name)) as im:
                rgba = im.convert("RGBA")
                px = [p for p in rgba.getdata() if p[3] > 200]
                self.assertGreater(len(px), 100)
                self.assertLessEqual(max(max(p[:3]) - min(p[:3]) for p in px), 4, "bases must be grey")
                light = sum(1 for p in px if p[0] >= 190)
                self.assertGreater(light / len(px), 0.6, "most of a base must be light")

    def test_monitor_hides_the_head(self):
        with Image.open(resource("sprite/character/ai/monitor.png")) as m, \
                Image.open(resource("sprite/character/base/skin_0.png")) as s:
            mo, so = opaque(m), opaque(s)
            # Head: the upper part of the skin, above the neck.
            head = so.crop((0, 0, so.width, 100))
            left, top, right, bottom = head.getbbox()
            covered = sum(1 for x in range(left, right) for y in range(top, bottom)
                          if head.getpixel((x, y)) and mo.getpixel((x, y)))
            total = sum(1 for x in range(left, right) for y in range(top, bottom) if head.getpixel((x, y)))
            self.assertGreater(covered / total, 0.85)

    def test_every_picture_name_in_the_game_code_is_in_the_manifest(self):
        src = os.path.join(REPO, "src")
        if not os.path.isdir(src):
            self.skipTest("no src/ yet")
        names = manifest()
        unknown = []
        for dirpath, _, files in os.walk(src):
            for f in files:
                if not f.endswith((".cpp", ".h", ".hpp", ".cc", ".inl")):
                    continue
                path = os.path.join(dirpath, f)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    for lineno, line in enumerate(fh, 1):
                        for literal in LITERAL.findall(line):
                            if not literal_matches(literal, names):
                                unknown.append(f"{os.path.relpath(path, REPO)}:{lineno}: {literal}")
        self.assertEqual(unknown, [], "pictures the code opens that the manifest does not have")

    def test_literal_patterns(self):
        names = ["sprite/character/12.png", "sprite/character/base/pants_3.png", "sprite/btn_shop_hat_on.png"]
        self.assertEqual(literal_matches("sprite/character/%d.png", names), ["sprite/character/12.png"])
        self.assertEqual(literal_matches("sprite/character/base/pants_%d.png", names),
                         ["sprite/character/base/pants_3.png"])
        self.assertEqual(literal_matches("sprite/btn_shop_%s_on.png", names), ["sprite/btn_shop_hat_on.png"])
        self.assertEqual(literal_matches("sprite/character/4.png", names), [])

    def test_building_again_gives_the_same_bytes(self):
        rsvg, fontconfig = os.environ.get("PICTURES_RSVG"), os.environ.get("PICTURES_FONTCONFIG")
        if not rsvg or not fontconfig:
            self.skipTest("PICTURES_RSVG / PICTURES_FONTCONFIG not given")
        sample = ["sprite/font_5.png", "sprite/game_bg_3.jpg", "sprite/character/2.png", "sprite/title.png"]
        with tempfile.TemporaryDirectory() as tmp:
            names = os.path.join(tmp, "names.txt")
            with open(names, "w", encoding="utf-8") as f:
                f.write("\n".join(sample) + "\n")
            cmd = [sys.executable, os.path.join(GENERATOR, "build_pictures.py"), "--names", names,
                   "--equipment", EQUIPMENT, "--hand", os.path.join(REPO, "assets", "pictures", "svg"),
                   "--override", os.path.join(REPO, "assets", "pictures", "override"),
                   "--svg-out", os.path.join(tmp, "svg"), "--out", os.path.join(tmp, "out"), "--rsvg", rsvg,
                   "--fontconfig", fontconfig]
            arenas = os.path.join(REPO, "assets", "tables", "arenaDB.json")
            if os.path.exists(arenas):
                cmd += ["--arenas", arenas]
            subprocess.run(cmd, check=True)
            for name in sample:
                with self.subTest(name=name):
                    with open(os.path.join(tmp, "out", name), "rb") as a, open(resource(name), "rb") as b:
                        self.assertEqual(a.read(), b.read())

    def test_an_override_svg_replaces_the_drawing(self):
        rsvg, fontconfig = os.environ.get("PICTURES_RSVG"), os.environ.get("PICTURES_FONTCONFIG")
        if not rsvg or not fontconfig:
            self.skipTest("PICTURES_RSVG / PICTURES_FONTCONFIG not given")
        with tempfile.TemporaryDirectory() as tmp:
            over = os.path.join(tmp, "over", "sprite")
            os.makedirs(over)
            # Drawn at another size on purpose: the build renders it at the size the layout expects.
            with open(os.path.join(over, "btn_1.svg"), "w", encoding="utf-8") as f:
                f.write('<svg xmlns="http://www.w3.org/2000/svg" width="14" height="6.4">'
                        '<rect width="14" height="6.4" fill="#ff0000"/></svg>')
            names = os.path.join(tmp, "names.txt")
            with open(names, "w", encoding="utf-8") as f:
                f.write("sprite/btn_1.png\n")
            subprocess.run([sys.executable, os.path.join(GENERATOR, "build_pictures.py"), "--names", names,
                            "--equipment", EQUIPMENT, "--override", os.path.join(tmp, "over"),
                            "--svg-out", os.path.join(tmp, "svg"), "--out", os.path.join(tmp, "out"),
                            "--rsvg", rsvg, "--fontconfig", fontconfig], check=True)
            with Image.open(os.path.join(tmp, "out", "sprite", "btn_1.png")) as im, \
                    Image.open(resource("sprite/btn_1.png")) as built:
                self.assertEqual(im.size, built.size)
                self.assertEqual(im.convert("RGB").getpixel((im.width // 2, im.height // 2)), (255, 0, 0))

    # ---- atlases ----

    def atlas_index(self):
        with open(resource("atlas/index.txt"), encoding="utf-8") as f:
            rows = [ln.split() for ln in f if ln.strip()]
        out = []
        for r in rows:
            self.assertEqual(len(r), 11, r)
            out.append((r[0], r[1]) + tuple(int(v) for v in r[2:]))
        return out

    def test_atlases_hold_the_listed_pictures_once(self):
        listed = {}
        with open(os.path.join(REPO, "assets", "pictures", "atlases.txt"), encoding="utf-8") as f:
            for ln in f:
                words = ln.split("#", 1)[0].split()
                if words:
                    listed[words[0]] = [w for w in words[1:] if w != "whole" and not w.startswith("trim")]
        names = manifest()
        index = self.atlas_index()
        packed = [r[0] for r in index]
        self.assertEqual(len(packed), len(set(packed)), "a picture in two atlases")
        self.assertTrue(set(packed) <= set(names), set(packed) - set(names))
        for atlas, patterns in listed.items():
            want = {n for n in names if n.endswith(".png") and any(
                fnmatch.fnmatchcase(n, p) and n.count("/") == p.count("/") for p in patterns)}
            got = {r[0] for r in index if r[1] == f"atlas/{atlas}.png"}
            # A name listed by an earlier atlas is packed there.
            self.assertTrue(got <= want, (atlas, got - want))
            self.assertTrue(want - got <= set(packed), (atlas, want - got))
        # The figure's layers and the race's scenery are among them.
        for name in FIGURE_LAYERS + ["sprite/game_obj_1.png", "sprite/mini_map.png"]:
            self.assertIn(name, packed)

    def test_atlas_parts_are_their_pictures_pixel_for_pixel(self):
        pages = {}
        for name, atlas, x, y, w, h, width, height, left, top, opaque in self.atlas_index():
            with self.subTest(name=name):
                page = pages.setdefault(atlas, Image.open(resource(atlas)).convert("RGBA"))
                with Image.open(resource(name)) as f:
                    im = f.convert("RGBA")
                self.assertEqual(im.size, (width, height))
                part = page.crop((x, y, x + w, y + h))
                self.assertEqual(part.tobytes(), im.crop((left, top, left + w, top + h)).tobytes())
                # What trimming left out is fully transparent.
                alpha = im.getchannel("A")
                alpha.paste(0, (left, top, left + w, top + h))
                self.assertEqual(alpha.getextrema()[1], 0)
                self.assertEqual(opaque, 1 if im.getchannel("A").getextrema()[0] == 255 else 0)

    def test_atlas_parts_have_a_border_of_what_surrounds_them(self):
        # Smooth scaling samples a pixel or two past a part's edge: there the atlas holds what the picture has
        # around the part, or the picture's edge pixels where it ends, as a texture's edge repeats.
        pad = 2
        pages = {}
        for name, atlas, x, y, w, h, width, height, left, top, _ in self.atlas_index():
            with self.subTest(name=name):
                page = pages.setdefault(atlas, Image.open(resource(atlas)).convert("RGBA"))
                self.assertTrue(x >= pad and y >= pad and x + w + pad <= page.width and y + h + pad <= page.height)
                with Image.open(resource(name)) as f:
                    im = f.convert("RGBA")
                for dx, dy in [(-pad, -pad), (w + pad - 1, -1), (-1, h + pad - 1), (w // 2, -pad), (-pad, h // 2),
                               (w + 1, h // 2), (w // 2, h + 1)]:
                    sx = min(max(left + dx, 0), width - 1)
                    sy = min(max(top + dy, 0), height - 1)
                    self.assertEqual(page.getpixel((x + dx, y + dy)), im.getpixel((sx, sy)), (dx, dy))

    def test_atlas_parts_do_not_overlap(self):
        pad = 2
        by_page = {}
        for name, atlas, x, y, w, h, *_ in self.atlas_index():
            by_page.setdefault(atlas, []).append((name, x - pad, y - pad, x + w + pad, y + h + pad))
        for atlas, boxes in by_page.items():
            boxes.sort(key=lambda b: (b[2], b[1]))  # by top
            for i, a in enumerate(boxes):
                for b in boxes[i + 1:]:
                    if b[2] >= a[4]:
                        break
                    self.assertFalse(a[1] < b[3] and b[1] < a[3] and a[2] < b[4] and b[2] < a[4],
                                     f"{atlas}: {a[0]} and {b[0]}")


if __name__ == "__main__":
    unittest.main()

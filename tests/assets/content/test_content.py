#!/usr/bin/env python3
"""Checks of the built sounds, particles and fonts in the resource tree.

    test_content.py [unittest arguments, e.g. the class name Sounds]

Environment: CONTENT_RESOURCE_DIR (build/resources), CONTENT_REPO_DIR (the repository), SOX (sox with
MP3 decoding, from libsox-fmt-mp3).
"""

import os
import re
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

RESOURCES = os.environ.get("CONTENT_RESOURCE_DIR", "")
REPO = os.environ.get("CONTENT_REPO_DIR", "")
SOX = os.environ.get("SOX", "sox")


def manifest(family):
    with open(os.path.join(REPO, "assets", family, "manifest.txt"), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def source_literals(prefix, suffix):
    """String literals "prefix...suffix" in the game's code (src/), once it exists."""
    found = set()
    src = os.path.join(REPO, "src")
    pattern = re.compile(r'"(' + re.escape(prefix) + r'[^"%]*' + re.escape(suffix) + r')"')
    for root, _, files in os.walk(src):
        for name in files:
            if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    found.update(pattern.findall(f.read()))
    return found


class ManifestChecks:
    family = ""
    prefix = ""
    suffix = ""

    def test_manifest_is_sorted_unique_and_every_name_is_built(self):
        names = manifest(self.family)
        self.assertTrue(names)
        self.assertEqual(names, sorted(set(names)), "keep the manifest sorted and free of repeats")
        for name in names:
            self.assertTrue(name.startswith(self.prefix) and name.endswith(self.suffix), name)
            self.assertTrue(os.path.isfile(os.path.join(RESOURCES, name)), name + " was not built")

    def test_every_name_the_code_opens_is_in_the_manifest(self):
        missing = source_literals(self.prefix, self.suffix) - set(manifest(self.family))
        self.assertEqual(missing, set(), "named in src/ but not made by assets/" + self.family)


# ---- sounds ------------------------------------------------------------------------------------------

MP3_BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]


def mp3_frames(data):
    """Walks an MPEG-1 Layer III stream; returns (frame count, first frame bytes) or raises ValueError."""
    at = 0
    if data[:3] == b"ID3":
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        at = 10 + size
    frames, first = 0, None
    while at + 4 <= len(data):
        if data[at:at + 3] == b"TAG" and len(data) - at == 128:
            break
        h = data[at:at + 4]
        if h[0] != 0xFF or (h[1] & 0xE0) != 0xE0:
            raise ValueError(f"no frame sync at byte {at}")
        if (h[1] >> 3) & 3 != 3 or (h[1] >> 1) & 3 != 1:
            raise ValueError("not MPEG-1 Layer III")
        bitrate = MP3_BITRATES[h[2] >> 4] if (h[2] >> 4) < 15 else 0
        if bitrate == 0 or (h[2] >> 2) & 3 != 0:
            raise ValueError(f"bad bitrate or not 44.1 kHz at byte {at}")
        length = 144000 * bitrate // 44100 + ((h[2] >> 1) & 1)
        if at + length > len(data):
            raise ValueError("last frame cut short")
        if first is None:
            first = data[at:at + length]
            if h[3] >> 6 != 3:
                raise ValueError("not mono")
        frames += 1
        at += length
    if not frames:
        raise ValueError("no frames")
    return frames, first


def decode_stats(path, start=None, length=None):
    cmd = [SOX, path, "-n"]
    if start is not None:
        cmd += ["trim", str(start), str(length)]
    cmd += ["stat"]
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise AssertionError("sox cannot decode " + path + ": " + result.stderr)
    stats = {}
    for line in result.stderr.splitlines():
        if ":" in line:
            key, value = line.split(":", 1)
            try:
                stats[key.strip()] = float(value.split()[0])
            except (ValueError, IndexError):
                pass
    return stats


class Sounds(ManifestChecks, unittest.TestCase):
    family, prefix, suffix = "sounds", "sound/", ".mp3"

    def sounds(self):
        for name in manifest(self.family):
            yield name, os.path.join(RESOURCES, name), os.path.basename(name).startswith("bgm_")

    def test_files_are_mono_mpeg1_layer3_streams(self):
        for name, path, music in self.sounds():
            with self.subTest(name):
                with open(path, "rb") as f:
                    frames, first = mp3_frames(f.read())
                # The encoder's info frame carries the exact length, so gapless decoders loop the music
                # without the encoder's padding.
                self.assertTrue(b"Info" in first or b"Xing" in first, "no LAME info frame")
                seconds = frames * 1152 / 44100
                if music:
                    self.assertTrue(8 <= seconds <= 17, f"{seconds:.2f} s")
                else:
                    self.assertTrue(0.05 <= seconds <= 3, f"{seconds:.2f} s")

    def test_every_sound_decodes_to_audible_audio(self):
        for name, path, music in self.sounds():
            with self.subTest(name):
                stats = decode_stats(path)
                self.assertGreater(stats["RMS     amplitude"], 0.05 if music else 0.02)
                self.assertLess(abs(stats["Mean    amplitude"]), 0.02, "a DC offset, not a sound")
                self.assertLessEqual(stats["Maximum amplitude"], 1.0)

    def test_music_keeps_its_level_up_to_the_loop_point(self):
        # A loop that fades in or out, or trails off into silence, is heard as a gap every time it restarts.
        for name, path, music in self.sounds():
            if not music:
                continue
            with self.subTest(name):
                whole = decode_stats(path)["RMS     amplitude"]
                length = decode_stats(path)["Length (seconds)"]
                head = decode_stats(path, 0.1, 1.0)["RMS     amplitude"]
                tail = decode_stats(path, length - 1.1, 1.0)["RMS     amplitude"]
                self.assertGreater(head, 0.5 * whole)
                self.assertGreater(tail, 0.5 * whole)


# ---- particles ---------------------------------------------------------------------------------------

INTEGER, REAL, BOOL, STRING = "integer", "real", "bool", "string"
PARTICLE_KEYS = {
    "emitterType": INTEGER, "maxParticles": INTEGER, "emissionRate": REAL, "duration": REAL,
    "lifespan": REAL, "lifespanVariance": REAL, "angle": REAL, "angleVariance": REAL,
    "speed": REAL, "speedVariance": REAL, "gravityX": REAL, "gravityY": REAL,
    "radialAcceleration": REAL, "radialAccelerationVariance": REAL,
    "tangentialAcceleration": REAL, "tangentialAccelerationVariance": REAL,
    "sourcePositionX": REAL, "sourcePositionY": REAL,
    "sourcePositionVarianceX": REAL, "sourcePositionVarianceY": REAL,
    "startSize": REAL, "startSizeVariance": REAL, "finishSize": REAL, "finishSizeVariance": REAL,
    "rotationStart": REAL, "rotationStartVariance": REAL, "rotationEnd": REAL, "rotationEndVariance": REAL,
    "positionType": INTEGER, "blendAdditive": BOOL, "textureFileName": STRING,
}
for _end in ("start", "finish"):
    for _channel in ("Red", "Green", "Blue", "Alpha"):
        PARTICLE_KEYS[f"{_end}Color{_channel}"] = REAL
        PARTICLE_KEYS[f"{_end}ColorVariance{_channel}"] = REAL

# How long the game lets each system's particles live before it hides or removes the system.
PARTICLE_TIME_LIMIT = {"particle/particle_touch.plist": 0.3, "particle/particle_firework2.plist": 2.0}


def read_plist(path):
    root = ET.parse(path).getroot()
    if root.tag != "plist" or len(root) != 1 or root[0].tag != "dict":
        raise ValueError("expected <plist><dict>")
    items = list(root[0])
    if len(items) % 2:
        raise ValueError("a key without a value")
    values = {}
    for key, value in zip(items[0::2], items[1::2]):
        if key.tag != "key":
            raise ValueError(f"expected <key>, found <{key.tag}>")
        if key.text in values:
            raise ValueError("repeated key " + key.text)
        if value.tag == "integer":
            values[key.text] = (INTEGER, int(value.text))
        elif value.tag == "real":
            values[key.text] = (REAL, float(value.text))
        elif value.tag in ("true", "false"):
            values[key.text] = (BOOL, value.tag == "true")
        elif value.tag == "string":
            values[key.text] = (STRING, value.text or "")
        else:
            raise ValueError("unknown value type " + value.tag)
    return values


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError(path + " is not a PNG")
    return struct.unpack(">II", head[16:24])


class Particles(ManifestChecks, unittest.TestCase):
    family, prefix, suffix = "particles", "particle/", ".plist"

    def systems(self):
        for name in manifest(self.family):
            path = os.path.join(RESOURCES, name)
            yield name, path, {k: v for k, (_, v) in read_plist(path).items()}

    def test_every_key_is_present_with_its_type(self):
        for name in manifest(self.family):
            with self.subTest(name):
                values = read_plist(os.path.join(RESOURCES, name))
                self.assertEqual(set(values), set(PARTICLE_KEYS))
                for key, (kind, _) in values.items():
                    self.assertEqual(kind, PARTICLE_KEYS[key], key)

    def test_values_are_in_range(self):
        for name, _, v in self.systems():
            with self.subTest(name):
                self.assertEqual(v["emitterType"], 0, "gravity mode is the only mode")
                self.assertIn(v["positionType"], (0, 1, 2))
                self.assertGreaterEqual(v["maxParticles"], 1)
                self.assertGreater(v["emissionRate"], 0)
                self.assertTrue(v["duration"] == -1 or v["duration"] > 0)
                self.assertGreater(v["lifespan"] - v["lifespanVariance"], 0, "every particle lives")
                self.assertGreater(v["startSize"], 0)
                self.assertTrue(v["finishSize"] == -1 or v["finishSize"] >= 0)
                for key, value in v.items():
                    if "Color" in key:
                        self.assertTrue(0 <= value <= 1, key)
                    if "Variance" in key:
                        self.assertGreaterEqual(value, 0, key)
                limit = PARTICLE_TIME_LIMIT.get(name)
                if limit:
                    self.assertLessEqual(v["lifespan"] + v["lifespanVariance"], limit,
                                         "particles would vanish mid-flight")

    def test_each_names_an_existing_small_png_texture(self):
        for name, path, v in self.systems():
            with self.subTest(name):
                texture = os.path.join(os.path.dirname(path), v["textureFileName"])
                self.assertTrue(os.path.isfile(texture), v["textureFileName"])
                width, height = png_size(texture)
                self.assertTrue(8 <= width <= 128 and 8 <= height <= 128, (width, height))


# ---- fonts -------------------------------------------------------------------------------------------

def font_maps(path, characters):
    """Whether the TrueType font's Unicode cmap (format 4) maps each character to a glyph."""
    with open(path, "rb") as f:
        data = f.read()
    version, tables = struct.unpack(">IH", data[:6])
    if version not in (0x00010000, 0x74727565):
        raise ValueError("not a TrueType font")
    directory = {}
    for i in range(tables):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        directory[tag] = (offset, length)
    if b"glyf" not in directory or b"cmap" not in directory:
        raise ValueError("no glyf or cmap table")
    cmap = directory[b"cmap"][0]
    subtable = None
    for i in range(struct.unpack(">H", data[cmap + 2:cmap + 4])[0]):
        platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        table_format = struct.unpack(">H", data[cmap + offset:cmap + offset + 2])[0]
        if (platform, encoding) in ((3, 1), (0, 3)) and table_format == 4:
            subtable = cmap + offset
    if subtable is None:
        raise ValueError("no Unicode BMP cmap")
    segments = struct.unpack(">H", data[subtable + 6:subtable + 8])[0] // 2
    ends = subtable + 14
    starts = ends + 2 * segments + 2
    deltas = starts + 2 * segments
    range_offsets = deltas + 2 * segments

    def glyph(code):
        for s in range(segments):
            end = struct.unpack(">H", data[ends + 2 * s:ends + 2 * s + 2])[0]
            if code > end:
                continue
            start = struct.unpack(">H", data[starts + 2 * s:starts + 2 * s + 2])[0]
            if code < start:
                return 0
            delta = struct.unpack(">h", data[deltas + 2 * s:deltas + 2 * s + 2])[0]
            ro_at = range_offsets + 2 * s
            ro = struct.unpack(">H", data[ro_at:ro_at + 2])[0]
            if ro == 0:
                return (code + delta) & 0xFFFF
            at = ro_at + ro + 2 * (code - start)
            g = struct.unpack(">H", data[at:at + 2])[0]
            return (g + delta) & 0xFFFF if g else 0
        return 0

    return {c: glyph(ord(c)) != 0 for c in characters}


class Fonts(unittest.TestCase):
    def test_both_fonts_are_truetype_with_korean_glyphs(self):
        for name in ("font/BM-HANNA.ttf", "font/BMDOHYEON_ttf.ttf"):
            with self.subTest(name):
                path = os.path.join(RESOURCES, name)
                self.assertTrue(os.path.isfile(path))
                covered = font_maps(path, "가한폴짝마루뷁Aa0%")
                self.assertTrue(all(covered.values()), covered)

    def test_every_font_the_code_opens_is_installed(self):
        for name in source_literals("font/", ".ttf"):
            self.assertTrue(os.path.isfile(os.path.join(RESOURCES, name)), name)


if __name__ == "__main__":
    unittest.main(argv=sys.argv)

"""A small SVG writer: shapes, gradients and text with stable number formatting.

Every picture is drawn in its own pixel space, origin top left, y down (SVG's convention); sizes are the
picture's size in design points. The output is plain SVG 1.1 that any vector editor opens.
"""

from xml.sax.saxutils import escape

CAPTION_FONT = "NanumSquareRound"   # rounded bold Hangul; the font build installs it (fonts-nanum)
PLAIN_FONT = "NanumGothic"


def num(v):
    """Numbers with at most two decimals and no trailing zeros, so the same drawing gives the same bytes."""
    if isinstance(v, int):
        return str(v)
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, (int, float)):
            v = num(v)
        out.append(f'{k}="{escape(str(v), {chr(34): "&quot;"})}"')
    return " ".join(out)


def pts(points):
    return " ".join(f"{num(x)},{num(y)}" for x, y in points)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0

    # -- bookkeeping -------------------------------------------------------------------------------
    def new_id(self, prefix):
        self._ids += 1
        return f"{prefix}{self._ids}"

    def add(self, element):
        self.body.append(element)
        return element

    def extend(self, elements):
        self.body.extend(elements)

    def svg(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">')
        parts = [head]
        if self.defs:
            parts.append("<defs>" + "".join(self.defs) + "</defs>")
        parts.extend(self.body)
        parts.append("</svg>")
        return "\n".join(parts) + "\n"

    # -- paint servers ----------------------------------------------------------------------------
    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        """Vertical by default; stops are (offset 0..1, colour) or (offset, colour, opacity)."""
        gid = self.new_id("g")
        s = "".join(self._stop(st) for st in stops)
        self.defs.append(f'<linearGradient id="{gid}" {attrs(x1=x1, y1=y1, x2=x2, y2=y2)}>{s}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.new_id("r")
        s = "".join(self._stop(st) for st in stops)
        self.defs.append(f'<radialGradient id="{gid}" {attrs(cx=cx, cy=cy, r=r, fx=fx, fy=fy)}>{s}</radialGradient>')
        return f"url(#{gid})"

    @staticmethod
    def _stop(st):
        off, col = st[0], st[1]
        op = st[2] if len(st) > 2 else None
        return f'<stop {attrs(offset=off, stop_color=col, stop_opacity=op)}/>'

    def clip(self, inner):
        cid = self.new_id("c")
        self.defs.append(f'<clipPath id="{cid}">{inner}</clipPath>')
        return f"url(#{cid})"

    def mask(self, inner):
        mid = self.new_id("m")
        self.defs.append(f'<mask id="{mid}" maskUnits="userSpaceOnUse" x="0" y="0" width="{self.w}" '
                         f'height="{self.h}">{inner}</mask>')
        return f"url(#{mid})"

    def blur(self, deviation):
        fid = self.new_id("f")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{num(deviation)}"/></filter>')
        return f"url(#{fid})"


# -- elements (strings) -----------------------------------------------------------------------------

def rect(x, y, w, h, rx=0, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=rx or None, **kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r, **kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, **kw)}/>'


def path(d, **kw):
    return f'<path {attrs(d=d, **kw)}/>'


def polygon(points, **kw):
    return f'<polygon {attrs(points=pts(points), **kw)}/>'


def polyline(points, **kw):
    return f'<polyline {attrs(points=pts(points), fill=kw.pop("fill", "none"), **kw)}/>'


def line(x1, y1, x2, y2, **kw):
    return f'<line {attrs(x1=x1, y1=y1, x2=x2, y2=y2, **kw)}/>'


def group(children, **kw):
    return f'<g {attrs(**kw)}>' + "".join(children) + "</g>"


def text(x, y, s, size, fill="#ffffff", anchor="middle", weight="bold", family=CAPTION_FONT,
         stroke=None, stroke_width=None, **kw):
    """Text whose baseline sits so that y is the visual middle of a line of Hangul."""
    base = y + size * 0.36
    a = attrs(x=x, y=base, font_family=family, font_size=size, font_weight=weight, text_anchor=anchor, fill=fill,
              stroke=stroke, stroke_width=stroke_width, stroke_linejoin="round" if stroke else None,
              paint_order="stroke" if stroke else None, **kw)
    return f"<text {a}>{escape(s)}</text>"


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    import math
    out = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def rounded_path(x, y, w, h, r):
    return (f"M{num(x + r)},{num(y)} H{num(x + w - r)} A{num(r)},{num(r)} 0 0 1 {num(x + w)},{num(y + r)} "
            f"V{num(y + h - r)} A{num(r)},{num(r)} 0 0 1 {num(x + w - r)},{num(y + h)} H{num(x + r)} "
            f"A{num(r)},{num(r)} 0 0 1 {num(x)},{num(y + h - r)} V{num(y + r)} "
            f"A{num(r)},{num(r)} 0 0 1 {num(x + r)},{num(y)} Z")

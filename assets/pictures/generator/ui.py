"""Shared look of the interface: colours, button faces, panels, captions and the small icons."""

import math

from svg import Canvas, circle, ellipse, group, line, num, path, polygon, polyline, rect, star_points, text

# Palette of the game's interface.
NAVY = "#14305a"
BLUE = "#2f86e8"
SKY = "#5cc3ff"
GREEN = "#43b94a"
LIME = "#8fd63a"
ORANGE = "#ff9a1f"
YELLOW = "#ffd23c"
RED = "#eb4545"
PINK = "#ff6fa5"
PURPLE = "#8f5be0"
TEAL = "#23b8a8"
GREY = "#97a3b0"
CREAM = "#fff8ea"
BROWN = "#8a5a2c"
WHITE = "#ffffff"
INK = "#243044"
GOLD = "#ffc52b"
SILVER = "#c9d3dd"
BRONZE = "#d98b4a"


def rgb(col):
    col = col.lstrip("#")
    return tuple(int(col[i:i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def shade(col, k):
    """k < 1 darkens towards black, k > 1 lightens towards white (k = 2 is white)."""
    r, g, b = rgb(col)
    if k <= 1:
        return hexc(r * k, g * k, b * k)
    t = k - 1
    return hexc(r + (255 - r) * t, g + (255 - g) * t, b + (255 - b) * t)


# -- faces and panels --------------------------------------------------------------------------------

def button_face(c: Canvas, x, y, w, h, color, r=None, depth=None):
    """A raised, glossy rounded button filling (x, y, w, h)."""
    r = min(h / 2.2, 18) if r is None else r
    depth = max(3, round(h * 0.09)) if depth is None else depth
    dark = shade(color, 0.62)
    c.add(rect(x, y, w, h, rx=r, fill=shade(color, 0.45)))
    c.add(rect(x + 1.5, y + 1.5, w - 3, h - 3, rx=r - 1.5, fill=dark))
    top = c.linear([(0, shade(color, 1.35)), (0.55, color), (1, shade(color, 0.88))])
    c.add(rect(x + 1.5, y + 1.5, w - 3, h - 3 - depth, rx=r - 1.5, fill=top))
    c.add(rect(x + r * 0.6, y + 4, w - r * 1.2, (h - depth) * 0.32, rx=min(r, (h - depth) * 0.16),
               fill=WHITE, fill_opacity=0.33))


def flat_button(c: Canvas, x, y, w, h, color, r=None):
    r = min(h / 2, 14) if r is None else r
    c.add(rect(x, y, w, h, rx=r, fill=shade(color, 0.55)))
    c.add(rect(x + 2, y + 2, w - 4, h - 4, rx=r - 2, fill=c.linear([(0, shade(color, 1.2)), (1, color)])))


def panel(c: Canvas, x, y, w, h, fill=CREAM, border=BLUE, r=22, bw=5, shadow=True):
    if shadow:
        c.add(rect(x + 2, y + 5, w - 4, h - 5, rx=r, fill="#000000", fill_opacity=0.25))
    c.add(rect(x, y, w, h - 4, rx=r, fill=shade(border, 0.6)))
    c.add(rect(x + bw * 0.5, y + bw * 0.5, w - bw, h - 4 - bw, rx=r - bw * 0.5, fill=border))
    c.add(rect(x + bw, y + bw, w - 2 * bw, h - 4 - 2 * bw, rx=max(2, r - bw),
               fill=c.linear([(0, shade(fill, 1.25)), (1, fill)]) if fill.startswith("#") else fill))


def inset(c: Canvas, x, y, w, h, fill="#e9eef5", r=12, opacity=1):
    c.add(rect(x, y, w, h, rx=r, fill=shade(fill, 0.8), fill_opacity=opacity))
    c.add(rect(x + 1.5, y + 2.5, w - 3, h - 4, rx=max(1, r - 1.5), fill=fill, fill_opacity=opacity))


def title_bar(c: Canvas, x, y, w, h, color=BLUE, r=16):
    c.add(rect(x, y, w, h, rx=r, fill=shade(color, 0.6)))
    c.add(rect(x + 2, y + 2, w - 4, h - 6, rx=r - 2, fill=c.linear([(0, shade(color, 1.3)), (1, color)])))


def caption(c: Canvas, x, y, s, size, fill=WHITE, outline=NAVY, width=None, anchor="middle"):
    width = max(2, size * 0.16) if width is None else width
    c.add(text(x, y, s, size, fill=fill, stroke=outline, stroke_width=width, anchor=anchor))


def label(c: Canvas, x, y, s, size, fill=INK, anchor="middle"):
    c.add(text(x, y, s, size, fill=fill, anchor=anchor))


def bar(c: Canvas, x, y, w, h, color, r=None):
    """A filled gauge bar (the part a progress timer reveals)."""
    r = h / 2 if r is None else r
    c.add(rect(x, y, w, h, rx=r, fill=shade(color, 0.6)))
    c.add(rect(x + 1, y + 1, w - 2, h - 2, rx=max(0, r - 1),
               fill=c.linear([(0, shade(color, 1.45)), (0.5, color), (1, shade(color, 0.8))])))
    c.add(rect(x + r * 0.6, y + 2, w - r * 1.2, max(1, h * 0.25), rx=max(0.5, h * 0.12), fill=WHITE,
               fill_opacity=0.45))


def gauge_frame(c: Canvas, x, y, w, h, r=None, fill="#1d2a3d", border="#0b1422"):
    r = h / 2 if r is None else r
    c.add(rect(x, y, w, h, rx=r, fill=border))
    c.add(rect(x + 2, y + 2, w - 4, h - 4, rx=max(0, r - 2), fill=fill))


def glow(c: Canvas, cx, cy, r, color=WHITE, strength=0.9):
    c.add(circle(cx, cy, r, fill=c.radial([(0, color, strength), (0.45, color, strength * 0.45), (1, color, 0)])))


def rays(c: Canvas, cx, cy, r, n, color, opacity=0.6, width_deg=None, rot=0):
    width_deg = 180 / n if width_deg is None else width_deg
    fill = c.radial([(0, color, opacity), (0.7, color, opacity * 0.5), (1, color, 0)], r=0.5)
    shapes = []
    for i in range(n):
        a0 = math.radians(rot + i * 360 / n - width_deg / 2)
        a1 = math.radians(rot + i * 360 / n + width_deg / 2)
        shapes.append(polygon([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)),
                               (cx + r * math.cos(a1), cy + r * math.sin(a1))]))
    c.add(group(shapes, fill=fill))


def shine(c: Canvas, x, y, w, h, r):
    c.add(rect(x, y, w, h, rx=r, fill=WHITE, fill_opacity=0.35))


# -- icons -------------------------------------------------------------------------------------------
# Each icon draws itself centred on (cx, cy) with the overall size s (its bounding square).

def coin(c, cx, cy, s):
    r = s / 2
    c.add(circle(cx, cy + r * 0.06, r, fill="#b8760a"))
    c.add(circle(cx, cy, r * 0.96, fill=c.linear([(0, "#fff1a6"), (0.5, GOLD), (1, "#e39b10")])))
    c.add(circle(cx, cy, r * 0.7, fill="none", stroke="#d88e0e", stroke_width=max(1, r * 0.1)))
    c.add(text(cx, cy, "G", r * 1.0, fill="#c77d06", family="NanumSquareRound"))
    c.add(ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.3, r * 0.16, fill=WHITE, fill_opacity=0.7,
                  transform=f"rotate(-30 {num(cx - r * 0.35)} {num(cy - r * 0.45)})"))


def gem(c, cx, cy, s, color="#3fd0ff"):
    w, h = s * 0.96, s * 0.84
    top, mid, bot = cy - h / 2, cy - h * 0.12, cy + h / 2
    outline = shade(color, 0.4)
    c.add(polygon([(cx - w / 2, mid), (cx - w * 0.28, top), (cx + w * 0.28, top), (cx + w / 2, mid), (cx, bot)],
                  fill=shade(color, 0.75), stroke=outline, stroke_width=max(1, s * 0.05), stroke_linejoin="round"))
    c.add(polygon([(cx - w * 0.28, top), (cx + w * 0.28, top), (cx + w * 0.18, mid), (cx - w * 0.18, mid)],
                  fill=shade(color, 1.55)))
    c.add(polygon([(cx - w / 2, mid), (cx - w * 0.18, mid), (cx, bot)], fill=shade(color, 1.15)))
    c.add(polygon([(cx + w / 2, mid), (cx + w * 0.18, mid), (cx, bot)], fill=shade(color, 0.6)))
    c.add(polygon([(cx - w * 0.18, mid), (cx + w * 0.18, mid), (cx, bot)], fill=color))
    c.add(polygon([(cx - w * 0.2, top + h * 0.08), (cx - w * 0.05, top + h * 0.08), (cx - w * 0.14, mid - h * 0.04)],
                  fill=WHITE, fill_opacity=0.8))


def ticket(c, cx, cy, s, color=ORANGE):
    w, h = s, s * 0.62
    x, y = cx - w / 2, cy - h / 2
    notch = h * 0.18
    d = (f"M{num(x)},{num(y)} H{num(x + w)} V{num(cy - notch)} A{num(notch)},{num(notch)} 0 0 0 {num(x + w)},"
         f"{num(cy + notch)} V{num(y + h)} H{num(x)} V{num(cy + notch)} A{num(notch)},{num(notch)} 0 0 0 "
         f"{num(x)},{num(cy - notch)} Z")
    c.add(path(d, fill=c.linear([(0, shade(color, 1.4)), (1, color)]), stroke=shade(color, 0.5),
               stroke_width=max(1, s * 0.04)))
    c.add(line(x + w * 0.68, y + 3, x + w * 0.68, y + h - 3, stroke=shade(color, 0.5), stroke_width=max(1, s * 0.03),
               stroke_dasharray=f"{num(s * 0.05)},{num(s * 0.04)}"))
    stopwatch(c, x + w * 0.36, cy, h * 0.72, color=WHITE, hand=shade(color, 0.45))


def stopwatch(c, cx, cy, s, color=WHITE, hand=INK, rim=None):
    rim = shade(hand, 1.0) if rim is None else rim
    r = s * 0.42
    c.add(rect(cx - s * 0.09, cy - s * 0.5, s * 0.18, s * 0.12, rx=s * 0.03, fill=rim))
    c.add(circle(cx, cy + s * 0.06, r, fill=color, stroke=rim, stroke_width=max(1.2, s * 0.08)))
    c.add(line(cx, cy + s * 0.06, cx, cy - r * 0.6, stroke=hand, stroke_width=max(1, s * 0.07), stroke_linecap="round"))
    c.add(line(cx, cy + s * 0.06, cx + r * 0.5, cy + s * 0.06 + r * 0.2, stroke=hand, stroke_width=max(1, s * 0.07),
               stroke_linecap="round"))


def check_mark(c, cx, cy, s, color=WHITE, width=None):
    width = s * 0.16 if width is None else width
    c.add(polyline([(cx - s * 0.32, cy), (cx - s * 0.08, cy + s * 0.26), (cx + s * 0.36, cy - s * 0.28)],
                   stroke=color, stroke_width=width, stroke_linecap="round", stroke_linejoin="round"))


def cross(c, cx, cy, s, color=WHITE, width=None):
    width = s * 0.18 if width is None else width
    k = s * 0.3
    c.add(path(f"M{num(cx - k)},{num(cy - k)} L{num(cx + k)},{num(cy + k)} M{num(cx + k)},{num(cy - k)} "
               f"L{num(cx - k)},{num(cy + k)}", stroke=color, stroke_width=width, stroke_linecap="round"))


def plus_sign(c, cx, cy, s, color=WHITE, width=None):
    width = s * 0.2 if width is None else width
    k = s * 0.32
    c.add(path(f"M{num(cx - k)},{num(cy)} H{num(cx + k)} M{num(cx)},{num(cy - k)} V{num(cy + k)}", stroke=color,
               stroke_width=width, stroke_linecap="round"))


def play_icon(c, cx, cy, s, color=WHITE, back=RED):
    c.add(rect(cx - s / 2, cy - s * 0.36, s, s * 0.72, rx=s * 0.16, fill=back, stroke=shade(back, 0.55),
               stroke_width=max(1, s * 0.05)))
    c.add(polygon([(cx - s * 0.13, cy - s * 0.2), (cx + s * 0.22, cy), (cx - s * 0.13, cy + s * 0.2)], fill=color))


def flame(c, cx, cy, s, outer=ORANGE, inner=YELLOW):
    h = s
    w = s * 0.7
    d = (f"M{num(cx)},{num(cy - h / 2)} C{num(cx + w * 0.2)},{num(cy - h * 0.2)} {num(cx + w / 2)},{num(cy - h * 0.1)} "
         f"{num(cx + w / 2)},{num(cy + h * 0.15)} C{num(cx + w / 2)},{num(cy + h * 0.4)} {num(cx + w * 0.25)},"
         f"{num(cy + h / 2)} {num(cx)},{num(cy + h / 2)} C{num(cx - w * 0.25)},{num(cy + h / 2)} {num(cx - w / 2)},"
         f"{num(cy + h * 0.4)} {num(cx - w / 2)},{num(cy + h * 0.15)} C{num(cx - w / 2)},{num(cy - h * 0.05)} "
         f"{num(cx - w * 0.2)},{num(cy - h * 0.1)} {num(cx - w * 0.1)},{num(cy - h * 0.3)} "
         f"C{num(cx - w * 0.02)},{num(cy - h * 0.15)} {num(cx)},{num(cy - h * 0.3)} {num(cx)},{num(cy - h / 2)} Z")
    c.add(path(d, fill=outer, stroke=shade(outer, 0.6), stroke_width=max(1, s * 0.04)))
    c.add(path(d, fill=inner, transform=f"translate({num(cx)} {num(cy + h * 0.2)}) scale(0.55) "
                                         f"translate({num(-cx)} {num(-cy)})"))


def lightning(c, cx, cy, s, color=YELLOW):
    c.add(polygon([(cx + s * 0.1, cy - s / 2), (cx - s * 0.3, cy + s * 0.08), (cx - s * 0.02, cy + s * 0.08),
                   (cx - s * 0.12, cy + s / 2), (cx + s * 0.3, cy - s * 0.1), (cx + s * 0.02, cy - s * 0.1)],
                  fill=color, stroke=shade(color, 0.5), stroke_width=max(1, s * 0.05), stroke_linejoin="round"))


def lock(c, cx, cy, s, color="#7d8794"):
    c.add(path(f"M{num(cx - s * 0.22)},{num(cy)} V{num(cy - s * 0.14)} A{num(s * 0.22)},{num(s * 0.22)} 0 0 1 "
               f"{num(cx + s * 0.22)},{num(cy - s * 0.14)} V{num(cy)}", fill="none", stroke=color,
               stroke_width=s * 0.1))
    c.add(rect(cx - s * 0.34, cy - s * 0.04, s * 0.68, s * 0.5, rx=s * 0.08, fill=color))
    c.add(circle(cx, cy + s * 0.18, s * 0.07, fill=WHITE))


def heart(c, cx, cy, s, color=RED):
    k = s / 2
    d = (f"M{num(cx)},{num(cy + k * 0.85)} C{num(cx - k * 1.2)},{num(cy)} {num(cx - k * 0.9)},{num(cy - k * 1.0)} "
         f"{num(cx)},{num(cy - k * 0.4)} C{num(cx + k * 0.9)},{num(cy - k * 1.0)} {num(cx + k * 1.2)},{num(cy)} "
         f"{num(cx)},{num(cy + k * 0.85)} Z")
    c.add(path(d, fill=color, stroke=shade(color, 0.55), stroke_width=max(1, s * 0.06)))


def star(c, cx, cy, s, color=YELLOW, outline=None):
    c.add(polygon(star_points(cx, cy, s / 2, s * 0.22), fill=color, stroke=outline or shade(color, 0.6),
                  stroke_width=max(1, s * 0.05), stroke_linejoin="round"))


def medal(c, cx, cy, s, color=GOLD, number=None):
    r = s * 0.36
    c.add(polygon([(cx - r * 0.9, cy - s / 2), (cx - r * 0.1, cy - s / 2), (cx + r * 0.25, cy), (cx - r * 0.5, cy)],
                  fill=BLUE))
    c.add(polygon([(cx + r * 0.9, cy - s / 2), (cx + r * 0.1, cy - s / 2), (cx - r * 0.25, cy), (cx + r * 0.5, cy)],
                  fill=RED))
    c.add(circle(cx, cy + s * 0.14, r, fill=c.linear([(0, shade(color, 1.4)), (1, shade(color, 0.85))]),
                 stroke=shade(color, 0.55), stroke_width=max(1, s * 0.05)))
    if number is not None:
        c.add(text(cx, cy + s * 0.14, str(number), r * 1.15, fill=WHITE, stroke=shade(color, 0.45),
                   stroke_width=max(1, r * 0.18)))
    else:
        star(c, cx, cy + s * 0.14, r * 1.1, color=shade(color, 1.3))


def trophy(c, cx, cy, s, color=GOLD):
    dark = shade(color, 0.55)
    c.add(path(f"M{num(cx - s * 0.3)},{num(cy - s * 0.36)} h{num(-s * 0.14)} a{num(s * 0.13)},{num(s * 0.15)} 0 0 0 "
               f"{num(s * 0.2)},{num(s * 0.28)} M{num(cx + s * 0.3)},{num(cy - s * 0.36)} h{num(s * 0.14)} "
               f"a{num(s * 0.13)},{num(s * 0.15)} 0 0 1 {num(-s * 0.2)},{num(s * 0.28)}", fill="none", stroke=dark,
               stroke_width=max(1.5, s * 0.07)))
    c.add(path(f"M{num(cx - s * 0.3)},{num(cy - s * 0.42)} H{num(cx + s * 0.3)} V{num(cy - s * 0.2)} "
               f"A{num(s * 0.3)},{num(s * 0.32)} 0 0 1 {num(cx - s * 0.3)},{num(cy - s * 0.2)} Z",
               fill=c.linear([(0, shade(color, 1.4)), (1, color)]), stroke=dark, stroke_width=max(1, s * 0.04)))
    c.add(rect(cx - s * 0.06, cy + s * 0.08, s * 0.12, s * 0.18, fill=color, stroke=dark, stroke_width=max(1, s * 0.03)))
    c.add(rect(cx - s * 0.24, cy + s * 0.26, s * 0.48, s * 0.16, rx=s * 0.04, fill=shade(color, 0.85), stroke=dark,
               stroke_width=max(1, s * 0.04)))
    star(c, cx, cy - s * 0.18, s * 0.22, color=WHITE)


def gear(c, cx, cy, s, color="#e8eef6"):
    teeth = []
    for i in range(8):
        a = i * 45
        teeth.append(rect(cx - s * 0.09, cy - s * 0.5, s * 0.18, s * 0.22, rx=s * 0.03,
                          transform=f"rotate({a} {num(cx)} {num(cy)})"))
    c.add(group(teeth, fill=color, stroke=shade(color, 0.5), stroke_width=max(1, s * 0.03)))
    c.add(circle(cx, cy, s * 0.34, fill=color, stroke=shade(color, 0.5), stroke_width=max(1, s * 0.04)))
    c.add(circle(cx, cy, s * 0.13, fill=shade(color, 0.55)))


def megaphone(c, cx, cy, s, color=ORANGE):
    c.add(polygon([(cx - s * 0.3, cy - s * 0.12), (cx + s * 0.3, cy - s * 0.38), (cx + s * 0.3, cy + s * 0.3),
                   (cx - s * 0.3, cy + s * 0.1)], fill=color, stroke=shade(color, 0.5), stroke_width=max(1, s * 0.05),
                  stroke_linejoin="round"))
    c.add(rect(cx - s * 0.44, cy - s * 0.14, s * 0.16, s * 0.26, rx=s * 0.04, fill=shade(color, 0.7)))
    c.add(rect(cx - s * 0.2, cy + s * 0.08, s * 0.1, s * 0.28, rx=s * 0.04, fill=shade(color, 0.6)))
    for k in (0.42, 0.52):
        c.add(path(f"M{num(cx + s * k)},{num(cy - s * 0.2)} q{num(s * 0.08)},{num(s * 0.16)} 0,{num(s * 0.32)}",
                   fill="none", stroke=WHITE, stroke_width=max(1, s * 0.05), stroke_linecap="round"))


def gift(c, cx, cy, s, color=RED, ribbon=YELLOW):
    w = s * 0.8
    c.add(rect(cx - w / 2, cy - s * 0.12, w, s * 0.56, rx=s * 0.05, fill=color, stroke=shade(color, 0.55),
               stroke_width=max(1, s * 0.04)))
    c.add(rect(cx - w * 0.56, cy - s * 0.3, w * 1.12, s * 0.22, rx=s * 0.05, fill=shade(color, 1.2),
               stroke=shade(color, 0.55), stroke_width=max(1, s * 0.04)))
    c.add(rect(cx - s * 0.08, cy - s * 0.3, s * 0.16, s * 0.74, fill=ribbon))
    for sgn in (-1, 1):
        c.add(ellipse(cx + sgn * s * 0.14, cy - s * 0.38, s * 0.14, s * 0.09, fill=ribbon, stroke=shade(ribbon, 0.6),
                      stroke_width=max(1, s * 0.03), transform=f"rotate({sgn * 25} {num(cx + sgn * s * 0.14)} "
                                                               f"{num(cy - s * 0.38)})"))


def dice(c, cx, cy, s):
    c.add(rect(cx - s / 2, cy - s / 2, s, s, rx=s * 0.2, fill=WHITE, stroke=INK, stroke_width=max(1.5, s * 0.06)))
    for dx, dy in ((-1, -1), (1, 1), (0, 0), (1, -1), (-1, 1)):
        c.add(circle(cx + dx * s * 0.24, cy + dy * s * 0.24, s * 0.08, fill=RED if (dx, dy) == (0, 0) else INK))


def refresh(c, cx, cy, s, color=WHITE):
    r = s * 0.34
    w = max(2, s * 0.12)
    c.add(path(f"M{num(cx + r)},{num(cy)} A{num(r)},{num(r)} 0 1 1 {num(cx + r * 0.3)},{num(cy - r * 0.95)}",
               fill="none", stroke=color, stroke_width=w, stroke_linecap="round"))
    c.add(polygon([(cx + r * 0.05, cy - r * 1.35), (cx + r * 0.75, cy - r * 0.95), (cx + r * 0.05, cy - r * 0.5)],
                  fill=color))


def speaker(c, cx, cy, s, color=WHITE, on=True):
    c.add(polygon([(cx - s * 0.4, cy - s * 0.14), (cx - s * 0.2, cy - s * 0.14), (cx + s * 0.05, cy - s * 0.38),
                   (cx + s * 0.05, cy + s * 0.38), (cx - s * 0.2, cy + s * 0.14), (cx - s * 0.4, cy + s * 0.14)],
                  fill=color))
    if on:
        for k in (0.2, 0.36):
            c.add(path(f"M{num(cx + s * k)},{num(cy - s * k * 0.9)} a{num(s * k)},{num(s * k)} 0 0 1 0,"
                       f"{num(s * k * 1.8)}", fill="none", stroke=color, stroke_width=max(1.5, s * 0.08),
                       stroke_linecap="round"))
    else:
        cross(c, cx + s * 0.28, cy, s * 0.42, color=color, width=max(1.5, s * 0.08))


def note(c, cx, cy, s, color=WHITE):
    c.add(ellipse(cx - s * 0.2, cy + s * 0.26, s * 0.16, s * 0.12, fill=color))
    c.add(ellipse(cx + s * 0.22, cy + s * 0.18, s * 0.16, s * 0.12, fill=color))
    c.add(path(f"M{num(cx - s * 0.06)},{num(cy + s * 0.26)} V{num(cy - s * 0.34)} L{num(cx + s * 0.36)},"
               f"{num(cy - s * 0.42)} V{num(cy + s * 0.18)}", fill="none", stroke=color, stroke_width=max(1.5, s * 0.08)))


def phone(c, cx, cy, s, color=WHITE):
    c.add(rect(cx - s * 0.2, cy - s * 0.36, s * 0.4, s * 0.72, rx=s * 0.08, fill="none", stroke=color,
               stroke_width=max(1.5, s * 0.08)))
    c.add(circle(cx, cy + s * 0.24, s * 0.04, fill=color))
    for sgn in (-1, 1):
        c.add(path(f"M{num(cx + sgn * s * 0.32)},{num(cy - s * 0.2)} l{num(sgn * s * 0.08)},{num(s * 0.1)} "
                   f"l{num(-sgn * s * 0.08)},{num(s * 0.1)} l{num(sgn * s * 0.08)},{num(s * 0.1)}", fill="none",
                   stroke=color, stroke_width=max(1.2, s * 0.06), stroke_linecap="round", stroke_linejoin="round"))


def bell(c, cx, cy, s, color=WHITE):
    c.add(path(f"M{num(cx - s * 0.32)},{num(cy + s * 0.22)} Q{num(cx - s * 0.28)},{num(cy - s * 0.36)} {num(cx)},"
               f"{num(cy - s * 0.36)} Q{num(cx + s * 0.28)},{num(cy - s * 0.36)} {num(cx + s * 0.32)},"
               f"{num(cy + s * 0.22)} Z", fill=color))
    c.add(circle(cx, cy + s * 0.32, s * 0.08, fill=color))


def coupon(c, cx, cy, s, color=WHITE):
    ticket(c, cx, cy, s, color=PINK)


def pencil(c, cx, cy, s, color=YELLOW):
    c.add(group([rect(cx - s * 0.1, cy - s * 0.4, s * 0.2, s * 0.62, fill=color, stroke=INK, stroke_width=1),
                 polygon([(cx - s * 0.1, cy + s * 0.22), (cx + s * 0.1, cy + s * 0.22), (cx, cy + s * 0.42)],
                         fill="#f4c89a", stroke=INK, stroke_width=1)],
                transform=f"rotate(35 {num(cx)} {num(cy)})"))


def copy_icon(c, cx, cy, s, color=WHITE):
    for dx, dy in ((-0.1, -0.1), (0.1, 0.1)):
        c.add(rect(cx + dx * s - s * 0.22, cy + dy * s - s * 0.26, s * 0.44, s * 0.52, rx=s * 0.06,
                   fill=shade(BLUE, 0.9) if dx > 0 else "none", stroke=color, stroke_width=max(1.2, s * 0.07)))


def trophy_small(c, cx, cy, s):
    trophy(c, cx, cy, s)


def dumbbell(c, cx, cy, s, color="#5b6b80"):
    c.add(rect(cx - s * 0.36, cy - s * 0.05, s * 0.72, s * 0.1, rx=s * 0.04, fill=shade(color, 1.3)))
    for sgn in (-1, 1):
        c.add(rect(cx + sgn * s * 0.3 - s * 0.08, cy - s * 0.3, s * 0.16, s * 0.6, rx=s * 0.05, fill=color,
                   stroke=shade(color, 0.5), stroke_width=max(1, s * 0.03)))
        c.add(rect(cx + sgn * s * 0.44 - s * 0.05, cy - s * 0.2, s * 0.1, s * 0.4, rx=s * 0.04, fill=shade(color, 0.8)))


def shopping_bag(c, cx, cy, s, color=PINK):
    c.add(path(f"M{num(cx - s * 0.16)},{num(cy - s * 0.18)} V{num(cy - s * 0.26)} A{num(s * 0.16)},{num(s * 0.16)} 0 0 1 "
               f"{num(cx + s * 0.16)},{num(cy - s * 0.26)} V{num(cy - s * 0.18)}", fill="none", stroke=shade(color, 0.5),
               stroke_width=max(1.5, s * 0.06)))
    c.add(rect(cx - s * 0.36, cy - s * 0.2, s * 0.72, s * 0.62, rx=s * 0.08,
               fill=c.linear([(0, shade(color, 1.3)), (1, color)]), stroke=shade(color, 0.5),
               stroke_width=max(1, s * 0.04)))
    star(c, cx, cy + s * 0.1, s * 0.3, color=YELLOW)


def stadium(c, cx, cy, s, color=GREEN):
    c.add(ellipse(cx, cy + s * 0.12, s * 0.48, s * 0.28, fill=shade(color, 0.7), stroke=shade(color, 0.45),
                  stroke_width=max(1, s * 0.04)))
    c.add(ellipse(cx, cy + s * 0.12, s * 0.38, s * 0.2, fill="#d85c3c"))
    c.add(ellipse(cx, cy + s * 0.12, s * 0.26, s * 0.11, fill=color))
    c.add(line(cx - s * 0.3, cy - s * 0.12, cx - s * 0.3, cy - s * 0.44, stroke=INK, stroke_width=max(1, s * 0.04)))
    c.add(polygon([(cx - s * 0.3, cy - s * 0.44), (cx - s * 0.08, cy - s * 0.37), (cx - s * 0.3, cy - s * 0.3)], fill=RED))
    c.add(line(cx + s * 0.3, cy - s * 0.12, cx + s * 0.3, cy - s * 0.44, stroke=INK, stroke_width=max(1, s * 0.04)))
    c.add(polygon([(cx + s * 0.3, cy - s * 0.44), (cx + s * 0.52, cy - s * 0.37), (cx + s * 0.3, cy - s * 0.3)],
                  fill=YELLOW))


def tshirt(c, cx, cy, s, color=SKY, outline=None):
    outline = shade(color, 0.5) if outline is None else outline
    k = s / 2
    d = (f"M{num(cx - k * 0.32)},{num(cy - k * 0.8)} L{num(cx - k * 0.9)},{num(cy - k * 0.5)} L{num(cx - k * 0.7)},"
         f"{num(cy - k * 0.05)} L{num(cx - k * 0.5)},{num(cy - k * 0.15)} L{num(cx - k * 0.5)},{num(cy + k * 0.85)} "
         f"L{num(cx + k * 0.5)},{num(cy + k * 0.85)} L{num(cx + k * 0.5)},{num(cy - k * 0.15)} L{num(cx + k * 0.7)},"
         f"{num(cy - k * 0.05)} L{num(cx + k * 0.9)},{num(cy - k * 0.5)} L{num(cx + k * 0.32)},{num(cy - k * 0.8)} "
         f"Q{num(cx)},{num(cy - k * 0.45)} {num(cx - k * 0.32)},{num(cy - k * 0.8)} Z")
    c.add(path(d, fill=color, stroke=outline, stroke_width=max(1.2, s * 0.05), stroke_linejoin="round"))


def shorts(c, cx, cy, s, color=BLUE, outline=None):
    outline = shade(color, 0.5) if outline is None else outline
    k = s / 2
    d = (f"M{num(cx - k * 0.7)},{num(cy - k * 0.6)} H{num(cx + k * 0.7)} L{num(cx + k * 0.85)},{num(cy + k * 0.6)} "
         f"H{num(cx + k * 0.1)} L{num(cx)},{num(cy - k * 0.05)} L{num(cx - k * 0.1)},{num(cy + k * 0.6)} "
         f"H{num(cx - k * 0.85)} Z")
    c.add(path(d, fill=color, stroke=outline, stroke_width=max(1.2, s * 0.05), stroke_linejoin="round"))
    c.add(rect(cx - k * 0.7, cy - k * 0.6, k * 1.4, k * 0.22, fill=shade(color, 0.8)))


def cap_icon(c, cx, cy, s, color=RED):
    c.add(path(f"M{num(cx - s * 0.4)},{num(cy + s * 0.1)} A{num(s * 0.4)},{num(s * 0.4)} 0 0 1 {num(cx + s * 0.4)},"
               f"{num(cy + s * 0.1)} Z", fill=color, stroke=shade(color, 0.5), stroke_width=max(1, s * 0.05)))
    c.add(path(f"M{num(cx + s * 0.1)},{num(cy + s * 0.1)} H{num(cx + s * 0.55)} Q{num(cx + s * 0.5)},"
               f"{num(cy + s * 0.24)} {num(cx + s * 0.1)},{num(cy + s * 0.22)} Z", fill=shade(color, 0.75),
               stroke=shade(color, 0.5), stroke_width=max(1, s * 0.04)))
    c.add(circle(cx, cy - s * 0.3, s * 0.05, fill=shade(color, 0.6)))


def hair_icon(c, cx, cy, s, color="#7a4a22"):
    c.add(circle(cx, cy + s * 0.08, s * 0.3, fill="#ffe0c8", stroke=shade("#ffe0c8", 0.6), stroke_width=1))
    c.add(path(f"M{num(cx - s * 0.36)},{num(cy + s * 0.14)} Q{num(cx - s * 0.4)},{num(cy - s * 0.36)} {num(cx)},"
               f"{num(cy - s * 0.34)} Q{num(cx + s * 0.42)},{num(cy - s * 0.36)} {num(cx + s * 0.36)},"
               f"{num(cy + s * 0.14)} Q{num(cx + s * 0.2)},{num(cy - s * 0.1)} {num(cx - s * 0.05)},"
               f"{num(cy - s * 0.08)} Q{num(cx - s * 0.3)},{num(cy - s * 0.04)} {num(cx - s * 0.36)},"
               f"{num(cy + s * 0.14)} Z", fill=color, stroke=shade(color, 0.55), stroke_width=max(1, s * 0.04)))


def face_icon(c, cx, cy, s, color="#ffd9a8"):
    c.add(circle(cx, cy, s * 0.42, fill=color, stroke=shade(color, 0.55), stroke_width=max(1, s * 0.05)))
    c.add(circle(cx - s * 0.14, cy - s * 0.06, s * 0.05, fill=INK))
    c.add(circle(cx + s * 0.14, cy - s * 0.06, s * 0.05, fill=INK))
    c.add(path(f"M{num(cx - s * 0.14)},{num(cy + s * 0.12)} Q{num(cx)},{num(cy + s * 0.26)} {num(cx + s * 0.14)},"
               f"{num(cy + s * 0.12)}", fill="none", stroke=INK, stroke_width=max(1, s * 0.05), stroke_linecap="round"))


def bow_icon(c, cx, cy, s, color=PINK):
    c.add(polygon([(cx, cy), (cx - s * 0.42, cy - s * 0.26), (cx - s * 0.42, cy + s * 0.26)], fill=color,
                  stroke=shade(color, 0.5), stroke_width=max(1, s * 0.04), stroke_linejoin="round"))
    c.add(polygon([(cx, cy), (cx + s * 0.42, cy - s * 0.26), (cx + s * 0.42, cy + s * 0.26)], fill=color,
                  stroke=shade(color, 0.5), stroke_width=max(1, s * 0.04), stroke_linejoin="round"))
    c.add(circle(cx, cy, s * 0.1, fill=shade(color, 0.75)))


def paw(c, cx, cy, s, color="#b07a4a"):
    c.add(ellipse(cx, cy + s * 0.12, s * 0.22, s * 0.18, fill=color))
    for dx, dy in ((-0.26, -0.08), (-0.1, -0.26), (0.1, -0.26), (0.26, -0.08)):
        c.add(circle(cx + dx * s, cy + dy * s, s * 0.08, fill=color))


def wheel_icon(c, cx, cy, s, color=INK):
    c.add(circle(cx, cy, s * 0.42, fill="none", stroke=color, stroke_width=max(1.5, s * 0.1)))
    c.add(circle(cx, cy, s * 0.1, fill=color))
    for a in range(0, 360, 60):
        c.add(line(cx, cy, cx + s * 0.38 * math.cos(math.radians(a)), cy + s * 0.38 * math.sin(math.radians(a)),
                   stroke=color, stroke_width=max(1, s * 0.05)))


def wing_icon(c, cx, cy, s, color=WHITE):
    d = (f"M{num(cx - s * 0.1)},{num(cy + s * 0.2)} C{num(cx - s * 0.5)},{num(cy + s * 0.1)} {num(cx - s * 0.5)},"
         f"{num(cy - s * 0.3)} {num(cx - s * 0.45)},{num(cy - s * 0.4)} C{num(cx - s * 0.2)},{num(cy - s * 0.2)} "
         f"{num(cx)},{num(cy - s * 0.1)} {num(cx - s * 0.1)},{num(cy + s * 0.2)} Z")
    c.add(path(d, fill=color, stroke=GREY, stroke_width=max(1, s * 0.04)))
    c.add(path(d, fill=color, stroke=GREY, stroke_width=max(1, s * 0.04),
               transform=f"translate({num(2 * cx)} 0) scale(-1 1)"))


def roulette_icon(c, cx, cy, s):
    r = s * 0.46
    cols = [RED, YELLOW, BLUE, GREEN, ORANGE, PURPLE]
    for i in range(6):
        a0, a1 = math.radians(i * 60 - 90), math.radians((i + 1) * 60 - 90)
        c.add(path(f"M{num(cx)},{num(cy)} L{num(cx + r * math.cos(a0))},{num(cy + r * math.sin(a0))} "
                   f"A{num(r)},{num(r)} 0 0 1 {num(cx + r * math.cos(a1))},{num(cy + r * math.sin(a1))} Z",
                   fill=cols[i]))
    c.add(circle(cx, cy, r, fill="none", stroke=WHITE, stroke_width=max(1.5, s * 0.06)))
    c.add(circle(cx, cy, r * 0.2, fill=WHITE, stroke=INK, stroke_width=1))
    c.add(polygon([(cx - s * 0.1, cy - r - s * 0.08), (cx + s * 0.1, cy - r - s * 0.08), (cx, cy - r + s * 0.1)],
                  fill=WHITE, stroke=INK, stroke_width=1))


def speech_bubble(c, x, y, w, h, fill=WHITE, outline=INK, tail="left", r=18):
    c.add(rect(x, y, w, h, rx=r, fill=fill, stroke=outline, stroke_width=3))
    if tail == "left":
        c.add(polygon([(x + 2, y + h * 0.55), (x - 18, y + h * 0.8), (x + 2, y + h * 0.75)], fill=fill,
                      stroke=outline, stroke_width=3, stroke_linejoin="round"))
        c.add(rect(x + 1.5, y + h * 0.55, 4, h * 0.2, fill=fill))
    elif tail == "bottom":
        c.add(polygon([(x + w * 0.3, y + h - 2), (x + w * 0.24, y + h + 16), (x + w * 0.42, y + h - 2)], fill=fill,
                      stroke=outline, stroke_width=3, stroke_linejoin="round"))
        c.add(rect(x + w * 0.3, y + h - 4.5, w * 0.12, 4, fill=fill))

"""The runner figure: the tintable bases, the item layers and the item icons.

Every layer is drawn on one 120 x 160 canvas so the layers line up when the figure stacks them at the same
place. Landmarks (y down): head centre (60, 76), eyes at y 80, neck 97..103, shirt 100..127, shorts
121..135, feet on y 148 - the figure lifts every layer by 12 points, so the soles stand on its origin.

Skin, the colour shirt and the colour shorts are drawn white to light grey with mid-grey lines: the figure
multiplies them with the chosen colour. Items are drawn in their own colours on transparent surroundings.
"""

import math

from svg import Canvas, circle, ellipse, group, line, num, path, polygon, rect, star_points, text
import ui
from ui import INK, WHITE, shade

W, H = 120, 160
LINE = "#808080"        # outline of the tintable bases; multiplies to a darker shade of the colour
FILL = "#ffffff"
SHADE = "#e2e2e2"
TYPE_SKIN, TYPE_SHIRTS, TYPE_PANTS, TYPE_HAIR, TYPE_FACE, TYPE_HEAD, TYPE_DECO = range(1, 8)

GRADE_COLOURS = {1: "#6fbf4a", 2: "#3d8fe0", 3: "#9a5de0", 4: "#f08a1c", 5: "#f2c21b"}


def canvas():
    return Canvas(W, H)


# -- bases -------------------------------------------------------------------------------------------

SHIRT = "M52,100 Q60,106 68,100 L78,103 L86,112 L80,117 L76,113 L76,123.5 Q60,127 44,123.5 L44,113 L40,117 L34,112 L42,103 Z"
SHORTS = "M44,121 H76 L78.5,135 H62.5 L60,128.5 L57.5,135 H41.5 Z"


def shadow(c):
    c.add(ellipse(60, 80, 25, 6.5, fill="#000000", fill_opacity=0.3))
    c.add(ellipse(60, 80, 17, 4, fill="#000000", fill_opacity=0.18))


def _limb(c, x1, y1, x2, y2, width):
    c.add(line(x1, y1, x2, y2, stroke=LINE, stroke_width=width + 3, stroke_linecap="round"))
    c.add(line(x1, y1, x2, y2, stroke=FILL, stroke_width=width, stroke_linecap="round"))


def _foot(c, cx, cy):
    c.add(ellipse(cx, cy, 7, 3.8, fill=FILL, stroke=LINE, stroke_width=1.5))
    c.add(ellipse(cx, cy + 1.2, 5, 1.6, fill=SHADE))


def _hand(c, cx, cy):
    c.add(circle(cx, cy, 4.6, fill=FILL, stroke=LINE, stroke_width=1.5))


def _head(c):
    c.add(rect(55, 94, 10, 10, rx=3, fill=SHADE, stroke=LINE, stroke_width=1.5))
    for sx in (35, 85):
        c.add(ellipse(sx, 80, 4.5, 6.5, fill=FILL, stroke=LINE, stroke_width=1.5))
        c.add(ellipse(sx, 80, 2, 3.5, fill=SHADE))
    c.add(ellipse(60, 76, 25, 23, fill=FILL, stroke=LINE, stroke_width=2))
    c.add(ellipse(60, 90, 17, 7, fill=SHADE, fill_opacity=0.5))
    c.add(ellipse(51, 64, 8, 4, fill=WHITE, fill_opacity=0.9))


def skin(c, pose):
    """pose 0 standing, 1 running stride, 2 jump (arms up, same stride as 1)."""
    if pose == 0:
        _limb(c, 50.5, 134, 50.5, 142, 8)
        _limb(c, 69.5, 134, 69.5, 142, 8)
        _foot(c, 50, 144.3)
        _foot(c, 70, 144.3)
        _limb(c, 37, 115, 33, 126, 6.5)
        _limb(c, 83, 115, 87, 126, 6.5)
        _hand(c, 32.5, 128.5)
        _hand(c, 87.5, 128.5)
    else:
        # The left knee comes up in front of the shorts; the right leg pushes off.
        _limb(c, 51, 128, 49, 134.5, 9)
        _limb(c, 49, 134.5, 48.5, 137, 7.5)
        _foot(c, 48, 139.5)
        _limb(c, 69.5, 134, 70.5, 142.5, 8)
        _foot(c, 71, 144.5)
        if pose == 1:
            _limb(c, 37, 115, 30, 108, 6.5)
            _hand(c, 29, 105.5)
            _limb(c, 83, 115, 89, 126, 6.5)
            _hand(c, 90, 128)
        else:
            _limb(c, 37, 113, 29, 100, 6.5)
            _hand(c, 28, 97)
            _limb(c, 83, 113, 91, 100, 6.5)
            _hand(c, 92, 97)
    _head(c)


def shirt_shape(c, fill, line_col, extra=()):
    c.add(path(SHIRT, fill=fill, stroke=line_col, stroke_width=2, stroke_linejoin="round"))
    for e in extra:
        c.add(e)


def shirts_base(c):
    shirt_shape(c, FILL, LINE)
    c.add(path("M52,100 Q60,106 68,100", fill="none", stroke=LINE, stroke_width=3))
    c.add(path("M46,116 Q60,119 74,116 L75.5,122.5 Q60,125.5 44.5,122.5 Z", fill=SHADE))
    c.add(path("M44,113 L40,117 L34,112 L37,109 Z", fill=SHADE))
    c.add(path("M76,113 L80,117 L86,112 L83,109 Z", fill=SHADE))


def shorts_shape(c, fill, line_col):
    c.add(path(SHORTS, fill=fill, stroke=line_col, stroke_width=2, stroke_linejoin="round"))


def pants_base(c, pose):
    shorts_shape(c, FILL, LINE)
    c.add(rect(44.5, 121.5, 31, 3.5, fill=SHADE))
    c.add(line(60, 125, 60, 128, stroke=LINE, stroke_width=1.2))
    if pose == 1:
        # Mirror of the stride the running skin shows: the figure flips pants and skin in opposite turns.
        c.add(path("M64,133 Q70,130 77,132", fill="none", stroke=LINE, stroke_width=1.2))
    else:
        c.add(path("M45,133 Q50,131.5 56,133 M64,133 Q70,131.5 75,133", fill="none", stroke=LINE, stroke_width=1.2))


def booster(c):
    for i, (x, h) in enumerate(((44, 30), (60, 40), (76, 30))):
        c.add(path(f"M{x - 9},150 Q{x - 6},{150 - h * 0.5} {x},{150 - h} Q{x + 6},{150 - h * 0.5} {x + 9},150 Z",
                   fill=c.linear([(0, "#ffffff", 0), (0.5, "#7fe3ff", 0.6), (1, "#ffe066", 0.95)]),
                   stroke="#ffb020", stroke_width=1, stroke_opacity=0.7))
    for x, y, s in ((20, 96, 7), (100, 104, 6), (16, 126, 5), (104, 132, 7), (26, 60, 5), (96, 56, 6)):
        ui.star(c, x, y, s * 2, color="#fff38a", outline="#ffb020")
    c.add(path("M22,142 Q10,120 18,92 M98,142 Q110,120 102,92", fill="none", stroke="#7fe3ff", stroke_width=4,
               stroke_opacity=0.7, stroke_linecap="round"))


# -- hair (z 2 over the face) -------------------------------------------------------------------------

def _hair(c, d, col, extra=None):
    c.add(path(d, fill=col, stroke=shade(col, 0.55), stroke_width=2, stroke_linejoin="round"))
    if extra:
        c.extend(extra)


def _shine(c, d):
    c.add(path(d, fill="none", stroke=WHITE, stroke_opacity=0.55, stroke_width=3, stroke_linecap="round"))


def hair_short(c, col):
    _hair(c, "M35,84 Q32,51 60,49 Q88,51 85,84 Q83,72 77,67 L72,71 L67,64 L61,70 L55,64 L49,70 L44,66 Q37,72 35,84 Z", col)
    _shine(c, "M46,56 Q54,52 62,53")


def hair_bob(c, col):
    _hair(c, "M32,99 Q26,49 60,48 Q94,49 88,99 L80,99 Q81,84 77,70 Q60,76 43,70 Q39,84 40,99 Z", col)
    _shine(c, "M42,58 Q52,52 64,52")


def hair_spiky(c, col):
    _hair(c, "M35,84 Q33,62 40,56 L30,40 L47,48 L48,28 L58,45 L66,26 L70,46 L84,32 L80,52 L94,50 L84,62 "
             "Q88,72 85,84 Q82,70 76,66 L70,71 L64,64 L57,70 L50,64 L43,71 Q37,74 35,84 Z", col)
    _shine(c, "M50,50 Q58,46 66,49")


def hair_ponytail(c, col):
    _hair(c, "M86,70 Q104,72 104,92 Q104,106 96,114 Q99,96 86,84 Z", col)
    _hair(c, "M35,84 Q32,50 60,49 Q88,50 85,84 Q80,70 70,66 Q56,70 44,64 Q38,72 35,84 Z", col)
    c.add(rect(84, 70, 8, 9, rx=3, fill=ui.PINK, stroke=shade(ui.PINK, 0.5), stroke_width=1.5))
    _shine(c, "M44,57 Q54,52 64,52")


def hair_long(c, col):
    _hair(c, "M34,70 Q24,90 28,118 L40,118 Q38,96 40,78 Z M86,70 Q96,90 92,118 L80,118 Q82,96 80,78 Z", col)
    _hair(c, "M34,86 Q30,49 60,48 Q90,49 86,86 Q84,72 77,66 Q66,72 58,62 Q50,72 42,68 Q37,75 34,86 Z", col)
    _shine(c, "M42,58 Q52,52 62,52")


def hair_curly(c, col):
    pts = [(38, 70), (36, 60), (42, 51), (51, 46), (60, 44), (69, 46), (78, 51), (84, 60), (82, 70)]
    c.extend([circle(x, y, 9.5, fill=col, stroke=shade(col, 0.55), stroke_width=2) for x, y in pts])
    c.add(path("M40,70 Q60,52 80,70 Q70,62 60,64 Q50,62 40,70 Z", fill=col))
    c.extend([circle(x, y, 3, fill=shade(col, 1.3)) for x, y in pts[1:-1:2]])


def hair_twintails(c, col):
    for sgn in (-1, 1):
        x = 60 + sgn * 30
        c.add(path(f"M{x},{70} Q{x + sgn * 18},{78} {x + sgn * 14},{104} Q{x + sgn * 10},{114} {x + sgn * 2},{112} "
                   f"Q{x + sgn * 10},{96} {x - sgn * 2},{80} Z", fill=col, stroke=shade(col, 0.55), stroke_width=2))
        c.add(circle(x + sgn * 1, 72, 4.5, fill=ui.RED, stroke=shade(ui.RED, 0.5), stroke_width=1.5))
    _hair(c, "M35,84 Q32,50 60,49 Q88,50 85,84 Q82,70 74,66 Q66,70 60,64 Q54,70 46,66 Q38,70 35,84 Z", col)
    _shine(c, "M46,56 Q54,52 62,53")


def hair_neat(c, col):
    _hair(c, "M35,82 Q31,51 58,48 Q89,49 85,82 Q84,69 78,64 Q62,67 50,58 Q44,68 36,72 Z", col)
    _shine(c, "M62,53 Q72,54 78,60")


def hair_mohawk(c, col):
    c.add(path("M38,72 Q36,56 46,52 L74,52 Q84,56 82,72 Q70,64 60,64 Q50,64 38,72 Z", fill=shade(col, 1.6),
               stroke=shade(col, 0.8), stroke_width=1.2, fill_opacity=0.8))
    _hair(c, "M52,64 L48,44 L52,22 L58,38 L62,16 L66,38 L71,24 L72,44 L68,64 Q60,60 52,64 Z", col)


def hair_afro(c, col):
    # A big round puff that leaves the face open: the ring is cut by the face's ellipse.
    outline = shade(col, 0.55)
    bumps = [(60 + 34 * math.cos(math.radians(a)), 60 + 32 * math.sin(math.radians(a))) for a in range(-215, 40, 23)]
    c.extend([circle(x, y, 8, fill=col, stroke=outline, stroke_width=2) for x, y in bumps])
    c.add(path("M24,82 Q20,28 60,26 Q100,28 96,82 L84,86 Q84,70 76,64 Q60,70 44,64 Q36,70 36,86 Z", fill=col))
    c.add(path("M36,86 Q36,70 44,64 Q60,70 76,64 Q84,70 84,86", fill="none", stroke=outline, stroke_width=2))
    c.extend([circle(x, y, 2.5, fill=shade(col, 1.35)) for x, y in ((44, 40), (58, 34), (74, 38), (50, 52), (68, 50))])


def hair_golden(c, col):
    hair_spiky(c, col)
    for x, y, s in ((30, 44, 9), (92, 40, 11), (64, 22, 8)):
        ui.star(c, x, y, s, color="#fffbe0", outline="#f0b400")


def hair_braid(c, col):
    for i in range(5):
        c.add(ellipse(33 - i * 0.6, 90 + i * 7.5, 6, 5, fill=col, stroke=shade(col, 0.55), stroke_width=1.8))
    c.add(circle(30.5, 127, 3.5, fill=ui.YELLOW, stroke=shade(ui.YELLOW, 0.5), stroke_width=1.2))
    _hair(c, "M34,86 Q30,50 60,49 Q90,50 86,86 Q84,72 77,66 Q60,74 48,62 Q40,72 34,86 Z", col)
    _shine(c, "M48,56 Q56,52 66,53")


def hair_bun(c, col):
    c.add(circle(60, 41, 11, fill=col, stroke=shade(col, 0.55), stroke_width=2))
    c.add(path("M50,42 Q60,36 70,42", fill="none", stroke=shade(col, 0.6), stroke_width=1.5))
    _hair(c, "M35,84 Q32,50 60,49 Q88,50 85,84 Q82,68 70,64 Q60,60 50,64 Q38,68 35,84 Z", col)
    c.add(rect(53, 49, 14, 4, rx=2, fill=ui.PINK))


def hair_bowl(c, col):
    _hair(c, "M33,86 Q28,48 60,47 Q92,48 87,86 L83,86 L82,70 L38,70 L37,86 Z", col)
    c.add(path("M38,70 H82", stroke=shade(col, 0.55), stroke_width=2))
    _shine(c, "M42,57 Q54,51 68,52")


def hair_rainbow(c, col):
    grad = c.linear([(0, "#ff5b5b"), (0.2, "#ffa23a"), (0.4, "#ffe14a"), (0.6, "#5fd36a"), (0.8, "#4aa8ff"),
                     (1, "#a66bff")], x1=0, y1=0, x2=1, y2=0)
    pts = [(38, 70), (36, 60), (42, 51), (51, 46), (60, 44), (69, 46), (78, 51), (84, 60), (82, 70)]
    c.extend([circle(x, y, 9.5, fill=grad, stroke="#7a4bb8", stroke_width=1.5) for x, y in pts])
    c.add(path("M40,70 Q60,52 80,70 Q70,62 60,64 Q50,62 40,70 Z", fill=grad))
    for x, y in ((46, 50), (70, 48)):
        ui.star(c, x, y, 7, color=WHITE, outline="#d0b0ff")


# -- faces (z 1 over the skin) ------------------------------------------------------------------------

def _eye(c, cx, cy, r=4.2, iris=INK):
    c.add(ellipse(cx, cy, r * 0.85, r, fill=iris))
    c.add(circle(cx + r * 0.3, cy - r * 0.4, r * 0.35, fill=WHITE))


def _blush(c, col="#ff8fa3", op=0.55):
    c.add(ellipse(44, 89, 5, 3, fill=col, fill_opacity=op))
    c.add(ellipse(76, 89, 5, 3, fill=col, fill_opacity=op))


def _mouth(c, d, width=2.2, fill="none"):
    c.add(path(d, fill=fill, stroke=INK, stroke_width=width, stroke_linecap="round", stroke_linejoin="round"))


def face_smile(c):
    for x in (50, 70):
        _mouth(c, f"M{x - 5},82 Q{x},75 {x + 5},82", width=2.6)
    _mouth(c, "M53,89 Q60,98 67,89 Z", fill="#e2545f", width=2)
    _blush(c)


def face_bright(c):
    _eye(c, 50, 80, 4.6)
    _eye(c, 70, 80, 4.6)
    _mouth(c, "M55,90 Q60,94 65,90")
    _blush(c, op=0.4)


def face_wink(c):
    _eye(c, 50, 80, 4.4)
    _mouth(c, "M65,80 Q70,76 75,80", width=2.6)
    _mouth(c, "M54,89 Q60,95 66,89")
    c.add(path("M61,92 Q63,96 66,93", fill="#ff7a8a", stroke=INK, stroke_width=1.2))
    _blush(c)


def face_sleepy(c):
    for x in (50, 70):
        _mouth(c, f"M{x - 5},80 Q{x},84 {x + 5},80", width=2.4)
    c.add(ellipse(60, 91, 3, 3.4, fill="#c84a55", stroke=INK, stroke_width=1.6))
    c.add(text(86, 62, "z", 10, fill="#4a6fa5", family="NanumSquareRound"))
    c.add(text(94, 54, "z", 8, fill="#4a6fa5", family="NanumSquareRound"))


def face_fire(c):
    for x in (50, 70):
        ui.flame(c, x, 70, 12)
        _eye(c, x, 81, 3.8)
    _mouth(c, "M53,90 H67", width=2.6)
    c.add(path("M55,90 V92 M60,90 V92.5 M65,90 V92", stroke=INK, stroke_width=1.2))


def face_stars(c):
    for x in (50, 70):
        c.add(polygon(star_points(x, 80, 6.5, 2.8), fill="#ffd400", stroke="#b07800", stroke_width=1.2,
                      stroke_linejoin="round"))
    _mouth(c, "M54,88 Q60,97 66,88 Z", fill="#e2545f", width=2)
    _blush(c, op=0.45)


def face_confident(c):
    c.add(path("M44,75 L56,73 M64,73 L76,75", stroke=INK, stroke_width=3, stroke_linecap="round"))
    for x in (50, 70):
        c.add(ellipse(x, 81, 4, 3, fill=INK))
        c.add(circle(x + 1.5, 80, 1.2, fill=WHITE))
    _mouth(c, "M53,90 Q61,94 68,87", width=2.4)


def face_cat(c):
    for x in (50, 70):
        c.add(ellipse(x, 80, 3, 4, fill=INK))
    _mouth(c, "M54,89 Q57,93 60,89 Q63,93 66,89", width=2)
    c.add(polygon([(58, 86), (62, 86), (60, 88.5)], fill="#ff7a8a"))
    for y in (86, 90):
        c.add(line(36, y - 2, 47, y, stroke=INK, stroke_width=1.3, stroke_linecap="round"))
        c.add(line(84, y - 2, 73, y, stroke=INK, stroke_width=1.3, stroke_linecap="round"))


def face_glasses(c):
    _eye(c, 50, 80, 3.4)
    _eye(c, 70, 80, 3.4)
    for x in (49, 71):
        c.add(circle(x, 80, 8.5, fill="#bfe8ff", fill_opacity=0.25, stroke="#3b3b3b", stroke_width=2.4))
    c.add(path("M57.5,79 Q60,77 62.5,79", fill="none", stroke="#3b3b3b", stroke_width=2.2))
    c.add(path("M40.5,79 L36,77 M79.5,79 L84,77", stroke="#3b3b3b", stroke_width=2))
    _mouth(c, "M55,91 Q60,94 65,91")


def face_lightning(c):
    for x in (50, 70):
        c.add(ellipse(x, 80, 4.5, 5, fill="#1f5fd1", stroke=INK, stroke_width=1.5))
        ui.lightning(c, x, 80, 7, color="#fff35a")
    _mouth(c, "M54,89 Q60,95 66,89", width=2.4)
    ui.lightning(c, 86, 64, 10, color="#fff35a")
    ui.lightning(c, 34, 64, 9, color="#fff35a")


def face_hearts(c):
    for x in (50, 70):
        ui.heart(c, x, 80, 11, color="#ff3d6e")
    _mouth(c, "M54,89 Q60,97 66,89 Z", fill="#e2545f", width=2)
    _blush(c, op=0.6)


def face_sunglasses(c):
    c.add(path("M38,76 H82 L80,79 Q79,88 71,88 Q63,88 62,80 H58 Q57,88 49,88 Q41,88 40,79 Z", fill="#1b1f29",
               stroke="#000000", stroke_width=1.5))
    c.add(path("M43,79 L49,84 M65,79 L71,84", stroke=WHITE, stroke_opacity=0.6, stroke_width=2, stroke_linecap="round"))
    _mouth(c, "M54,92 Q61,95 67,91")


def face_tongue(c):
    _mouth(c, "M45,77 L52,80 L45,83", width=2.6)
    _mouth(c, "M75,77 L68,80 L75,83", width=2.6)
    _mouth(c, "M53,89 H67", width=2.2)
    c.add(path("M56,89 Q56,97 60,97 Q64,97 64,89 Z", fill="#ff6f83", stroke=INK, stroke_width=1.8))
    _blush(c)


def face_rainbow(c):
    grad = c.linear([(0, "#ff5b5b"), (0.35, "#ffe14a"), (0.65, "#4ad0ff"), (1, "#a66bff")])
    for x in (50, 70):
        c.add(ellipse(x, 80, 4.8, 5.6, fill=grad, stroke=INK, stroke_width=1.6))
        c.add(circle(x + 1.5, 78, 1.6, fill=WHITE))
    _mouth(c, "M54,89 Q60,95 66,89", width=2.2)
    ui.star(c, 84, 70, 7, color="#fff", outline="#c8a0ff")


# -- head items (z 3 over the hair) -------------------------------------------------------------------

def head_cap(c, col):
    c.add(path("M34,68 Q34,44 60,43 Q86,44 86,68 Z", fill=col, stroke=shade(col, 0.5), stroke_width=2))
    c.add(path("M60,43 V68 M47,46 Q44,56 44,68 M73,46 Q76,56 76,68", fill="none", stroke=shade(col, 0.7),
               stroke_width=1.3))
    c.add(path("M32,67 Q60,62 88,67 Q86,76 60,74 Q34,76 32,67 Z", fill=shade(col, 0.8), stroke=shade(col, 0.5),
               stroke_width=2))
    c.add(circle(60, 43, 3, fill=shade(col, 0.7)))
    c.add(rect(52, 52, 16, 9, rx=3, fill=WHITE))
    ui.star(c, 60, 56.5, 8, color=col)


def head_rabbit(c, col):
    for sgn in (-1, 1):
        x = 60 + sgn * 13
        c.add(ellipse(x, 28, 8.5, 22, fill=WHITE, stroke="#9aa3ad", stroke_width=2,
                      transform=f"rotate({sgn * 10} {x} 50)"))
        c.add(ellipse(x, 30, 4, 15, fill="#ffb3c6", transform=f"rotate({sgn * 10} {x} 50)"))
    c.add(path("M35,66 Q36,47 60,46 Q84,47 85,66", fill="none", stroke=col, stroke_width=5, stroke_linecap="round"))
    c.add(path("M35,66 Q36,47 60,46 Q84,47 85,66", fill="none", stroke=shade(col, 1.4), stroke_width=1.6,
               stroke_linecap="round"))


def head_sweatband(c, col):
    c.add(path("M35,62 Q60,54 85,62 L85,70 Q60,62 35,70 Z", fill=col, stroke=shade(col, 0.5), stroke_width=2))
    c.add(path("M35,65 Q60,57 85,65", fill="none", stroke=WHITE, stroke_width=2))
    c.add(circle(60, 61, 4, fill=WHITE, stroke=shade(col, 0.5), stroke_width=1))


def head_laurel(c, col):
    for sgn in (-1, 1):
        for i in range(6):
            a = math.radians(200 + i * 22) if sgn < 0 else math.radians(-20 - i * 22)
            x, y = 60 + 27 * math.cos(a), 64 + 19 * math.sin(a)
            rot = math.degrees(a) + (90 if sgn < 0 else -90)
            c.add(ellipse(x, y, 4.5, 8, fill=col, stroke=shade(col, 0.5), stroke_width=1.4,
                          transform=f"rotate({num(rot)} {num(x)} {num(y)})"))
    c.add(path("M34,70 Q36,46 60,44 Q84,46 86,70", fill="none", stroke=shade(col, 0.6), stroke_width=1.6))
    c.add(circle(60, 44, 3.5, fill="#ffd23c", stroke="#a07000", stroke_width=1))


def head_beanie(c, col):
    c.add(path("M35,68 Q33,38 60,37 Q87,38 85,68 Z", fill=col, stroke=shade(col, 0.5), stroke_width=2))
    for i in range(7):
        x = 40 + i * 6.7
        c.add(line(x, 46, x, 66, stroke=shade(col, 0.8), stroke_width=1.2))
    c.add(rect(33, 62, 54, 10, rx=4, fill=shade(col, 0.85), stroke=shade(col, 0.5), stroke_width=2))
    c.add(circle(60, 33, 7, fill=WHITE, stroke="#a8b0ba", stroke_width=1.6))


def head_cat(c, col):
    for sgn in (-1, 1):
        x = 60 + sgn * 17
        c.add(polygon([(x - 10, 54), (x + sgn * 4, 31), (x + 10, 52)], fill=col, stroke=shade(col, 0.5),
                      stroke_width=2, stroke_linejoin="round"))
        c.add(polygon([(x - 5, 52), (x + sgn * 3, 38), (x + 5, 51)], fill="#ffb3c6"))
    c.add(path("M35,66 Q36,47 60,46 Q84,47 85,66", fill="none", stroke=shade(col, 0.6), stroke_width=5,
               stroke_linecap="round"))


def head_helmet(c, col):
    c.add(path("M31,84 Q28,42 60,40 Q92,42 89,84 L82,84 Q82,70 76,66 L44,66 Q38,70 38,84 Z", fill=col,
               stroke=shade(col, 0.5), stroke_width=2))
    c.add(path("M44,66 Q60,60 76,66", fill="none", stroke="#1e2a3a", stroke_width=4))
    c.add(path("M56,41 Q54,52 56,64 M64,41 Q66,52 64,64", fill="none", stroke=WHITE, stroke_width=3))
    c.add(path("M40,50 Q48,44 56,44", fill="none", stroke=WHITE, stroke_opacity=0.6, stroke_width=3,
               stroke_linecap="round"))


def head_crown(c, col):
    c.add(path("M38,62 L36,38 L48,50 L60,30 L72,50 L84,38 L82,62 Z", fill=c.linear([(0, "#fff3a0"), (1, col)]),
               stroke="#9a6a00", stroke_width=2, stroke_linejoin="round"))
    c.add(rect(37, 58, 46, 8, rx=3, fill=shade(col, 0.85), stroke="#9a6a00", stroke_width=2))
    for x, cl in ((48, "#ff4f6d"), (60, "#4fb3ff"), (72, "#5fd36a")):
        c.add(circle(x, 62, 2.8, fill=cl, stroke=WHITE, stroke_width=0.8))
    for x, y in ((36, 38), (60, 30), (84, 38)):
        c.add(circle(x, y, 3, fill=WHITE, stroke="#9a6a00", stroke_width=1.2))


def head_pirate(c, col):
    c.add(path("M26,64 Q40,54 44,36 Q60,44 76,36 Q80,54 94,64 Q60,72 26,64 Z", fill=col, stroke="#000000",
               stroke_width=2, stroke_linejoin="round"))
    c.add(path("M30,63 Q60,69 90,63", fill="none", stroke="#e8c04a", stroke_width=2.5))
    c.add(circle(60, 52, 5.5, fill=WHITE))
    c.add(circle(58, 51.5, 1.3, fill=col))
    c.add(circle(62, 51.5, 1.3, fill=col))
    c.add(path("M53,59 L67,64 M67,59 L53,64", stroke=WHITE, stroke_width=2, stroke_linecap="round"))


def head_chef(c, col):
    for x, y, r in ((46, 36, 12), (60, 30, 14), (74, 36, 12)):
        c.add(circle(x, y, r, fill=col, stroke="#a8b0ba", stroke_width=2))
    c.add(rect(40, 34, 40, 22, fill=col))
    c.add(rect(37, 52, 46, 14, rx=4, fill=shade(col, 0.94), stroke="#a8b0ba", stroke_width=2))
    c.add(path("M48,40 Q50,30 56,28", fill="none", stroke="#d5dbe2", stroke_width=2))


def head_flower(c, col):
    cx, cy = 79, 57
    for i in range(5):
        a = math.radians(i * 72 - 90)
        c.add(circle(cx + 6 * math.cos(a), cy + 6 * math.sin(a), 5, fill=col, stroke=shade(col, 0.55),
                     stroke_width=1.4))
    c.add(circle(cx, cy, 3.8, fill="#ffd23c", stroke="#b07800", stroke_width=1.2))
    c.add(ellipse(69, 64, 5, 2.6, fill="#5fb84a", transform="rotate(-25 69 64)"))


def head_wizard(c, col):
    c.add(path("M40,58 Q50,38 58,10 Q64,4 70,12 Q66,20 68,24 Q76,42 80,58 Z", fill=col, stroke=shade(col, 0.5),
               stroke_width=2, stroke_linejoin="round"))
    c.add(ellipse(60, 60, 30, 7, fill=shade(col, 0.85), stroke=shade(col, 0.5), stroke_width=2))
    c.add(path("M43,54 Q60,58 77,54 L78,50 Q60,54 42,50 Z", fill="#ffd23c"))
    for x, y, s in ((58, 30, 8), (66, 42, 6), (52, 44, 5)):
        ui.star(c, x, y, s, color="#fff38a", outline="#d0a000")


# -- decorations (z 4 in front, or -2 behind the body) ------------------------------------------------

def deco_bandage(c, col):
    c.add(rect(66, 84, 14, 6, rx=2.5, fill=col, stroke=shade(col, 0.6), stroke_width=1.3,
               transform="rotate(-20 73 87)"))
    c.add(rect(70, 84, 6, 6, fill=shade(col, 1.3), transform="rotate(-20 73 87)"))
    for dx in (-1.5, 1.5):
        c.add(circle(73 + dx, 87, 0.7, fill=shade(col, 0.6)))


def deco_bowtie(c, col):
    c.add(polygon([(60, 103), (49, 97.5), (49, 108.5)], fill=col, stroke=shade(col, 0.5), stroke_width=1.6,
                  stroke_linejoin="round"))
    c.add(polygon([(60, 103), (71, 97.5), (71, 108.5)], fill=col, stroke=shade(col, 0.5), stroke_width=1.6,
                  stroke_linejoin="round"))
    c.add(rect(57, 100, 6, 6, rx=2, fill=shade(col, 0.75), stroke=shade(col, 0.5), stroke_width=1.2))
    for x, y in ((52, 101), (68, 101), (53, 105), (67, 105)):
        c.add(circle(x, y, 0.9, fill=WHITE))


def deco_shells(c, col):
    c.add(path("M47,101 Q60,116 73,101", fill="none", stroke="#8a6a40", stroke_width=1.4))
    for i, x in enumerate((50, 55, 60, 65, 70)):
        y = 101 + 12 * math.sin(math.radians(20 + i * 35)) * 0.8
        c.add(path(f"M{x - 3},{num(y)} Q{x},{num(y - 5)} {x + 3},{num(y)} Q{x},{num(y + 3)} {x - 3},{num(y)} Z",
                   fill=col if i % 2 == 0 else "#ffe1c4", stroke=shade(col, 0.5), stroke_width=1))


def _wing(x_root, y_root, span, sgn):
    x2 = x_root + sgn * span
    return (f"M{x_root},{y_root} C{x_root + sgn * span * 0.3},{y_root - 26} {x2},{y_root - 30} {x2},{y_root - 14} "
            f"C{x2 - sgn * 4},{y_root - 6} {x2 - sgn * 2},{y_root + 2} {x2 - sgn * 8},{y_root + 6} "
            f"C{x2 - sgn * 10},{y_root + 14} {x_root + sgn * span * 0.45},{y_root + 16} {x_root},{y_root + 12} Z")


def deco_small_wings(c, col):
    for sgn in (-1, 1):
        c.add(path(_wing(60, 108, 40, sgn), fill=col, stroke=shade(col, 0.6), stroke_width=2, stroke_linejoin="round"))
        c.add(path(f"M{60 + sgn * 16},106 Q{60 + sgn * 28},100 {60 + sgn * 34},96", fill="none",
                   stroke=shade(col, 0.75), stroke_width=1.4))


def deco_backpack(c, col):
    c.add(path("M48,96 Q48,88 60,88 Q72,88 72,96", fill="none", stroke=shade(col, 0.5), stroke_width=3))
    c.add(rect(33, 94, 54, 36, rx=10, fill=col, stroke=shade(col, 0.5), stroke_width=2))
    c.add(rect(33, 94, 54, 10, rx=8, fill=shade(col, 0.85)))
    for x in (36, 80):
        c.add(rect(x, 110, 4, 14, rx=2, fill=shade(col, 0.7)))


def deco_scarf(c, col):
    c.add(path("M46,98 Q60,108 74,98 L75,104 Q60,113 45,104 Z", fill=col, stroke=shade(col, 0.5), stroke_width=1.8))
    c.add(path("M68,104 Q80,108 96,104 Q92,110 98,116 Q82,118 70,110 Z", fill=col, stroke=shade(col, 0.5),
               stroke_width=1.8, stroke_linejoin="round"))
    c.add(path("M50,102 Q60,108 70,102", fill="none", stroke=WHITE, stroke_opacity=0.5, stroke_width=1.5))


def deco_medal(c, col):
    c.add(path("M48,100 L56,118 M72,100 L64,118", stroke="#e0414f", stroke_width=4, stroke_linecap="round"))
    c.add(circle(60, 119, 7.5, fill=c.linear([(0, "#fff3a0"), (1, col)]), stroke="#9a6a00", stroke_width=1.8))
    ui.star(c, 60, 119, 7, color=WHITE, outline="#c08a00")


def deco_angel_wings(c, col):
    for sgn in (-1, 1):
        c.add(path(_wing(60, 106, 56, sgn), fill=col, stroke="#aab6c4", stroke_width=2, stroke_linejoin="round"))
        for k in (0.45, 0.7):
            c.add(path(f"M{60 + sgn * 56 * k},{num(92 + 10 * k)} Q{60 + sgn * 56 * (k + 0.1)},{num(102 + 6 * k)} "
                       f"{60 + sgn * 56 * (k - 0.05)},{num(112 + 2 * k)}", fill="none", stroke="#c5d0dc",
                       stroke_width=1.5))


def deco_cape(c, col):
    c.add(path("M42,100 Q28,124 24,146 Q42,140 60,146 Q78,140 96,146 Q92,124 78,100 Z", fill=col,
               stroke=shade(col, 0.5), stroke_width=2, stroke_linejoin="round"))
    c.add(path("M30,140 Q40,124 44,106 M90,140 Q80,124 76,106", fill="none", stroke=shade(col, 0.75), stroke_width=1.5))
    c.add(path("M44,99 Q60,94 76,99 L74,104 Q60,100 46,104 Z", fill="#ffd23c", stroke="#a07000", stroke_width=1.2))


def deco_whistle(c, col):
    c.add(path("M50,100 Q54,114 60,118 Q66,114 70,100", fill="none", stroke="#3a7bd5", stroke_width=1.6))
    c.add(rect(55, 116, 14, 8, rx=4, fill=col, stroke=shade(col, 0.5), stroke_width=1.5))
    c.add(rect(66, 117, 6, 4, rx=1, fill=shade(col, 0.8), stroke=shade(col, 0.5), stroke_width=1))
    c.add(circle(59, 120, 1.6, fill=shade(col, 0.5)))


def deco_headphones(c, col):
    c.add(path("M34,80 Q30,40 60,38 Q90,40 86,80", fill="none", stroke="#2a2f3a", stroke_width=5, stroke_linecap="round"))
    for x in (33, 87):
        c.add(rect(x - 6, 72, 12, 18, rx=5, fill=col, stroke=shade(col, 0.5), stroke_width=2))
        c.add(rect(x - 3, 75, 6, 12, rx=3, fill=shade(col, 1.4)))


def deco_jetpack(c, col):
    for x in (38, 82):
        c.add(rect(x - 9, 90, 18, 38, rx=8, fill=col, stroke=shade(col, 0.5), stroke_width=2))
        c.add(rect(x - 6, 94, 4, 26, rx=2, fill=WHITE, fill_opacity=0.5))
        c.add(path(f"M{x - 6},128 Q{x},150 {x + 6},128 Z", fill="#ff9a1f", stroke="#e05a00", stroke_width=1.2))
        c.add(path(f"M{x - 3},128 Q{x},140 {x + 3},128 Z", fill="#ffe14a"))
    c.add(rect(44, 98, 32, 10, rx=3, fill=shade(col, 0.7)))


# -- shirts and pants items ---------------------------------------------------------------------------

def shirt_item(c, key):
    if key == "stripes":
        shirt_shape(c, "#ffffff", "#33415c")
        stripes = [rect(30, y, 60, 3.5, fill="#2f5fbf") for y in (106, 113, 120)]
        c.add(group(stripes, clip_path=c.clip(path(SHIRT))))
    elif key == "basketball":
        shirt_shape(c, "#ff8a1f", "#8a3d00")
        c.add(path("M52,100 Q60,108 68,100", fill="none", stroke=WHITE, stroke_width=3))
        c.add(text(60, 116, "23", 13, fill=WHITE, stroke="#8a3d00", stroke_width=2))
    elif key == "soccer":
        shirt_shape(c, "#2fb34a", "#145a22")
        c.add(group([rect(40, 100, 4, 20, fill=WHITE, transform="rotate(-40 42 104)"),
                     rect(76, 100, 4, 20, fill=WHITE, transform="rotate(40 78 104)")],
                    clip_path=c.clip(path(SHIRT))))
        c.add(text(60, 116, "10", 12, fill=WHITE, stroke="#145a22", stroke_width=2))
    elif key == "singlet":
        shirt_shape(c, "#2f6fe0", "#13306b")
        c.add(rect(50, 108, 20, 11, rx=2, fill=WHITE, stroke="#13306b", stroke_width=1.2))
        c.add(text(60, 113.5, "7", 9, fill=INK))
        c.add(path("M44.5,121 Q60,124.5 75.5,121", fill="none", stroke="#ffd23c", stroke_width=2))
    elif key == "gold_top":
        shirt_shape(c, c.linear([(0, "#fff09a"), (1, "#e8a80c")]), "#8a5a00")
        c.add(line(60, 103, 60, 127, stroke="#8a5a00", stroke_width=1.6))
        c.add(path("M52,100 L60,110 L68,100", fill="none", stroke=WHITE, stroke_width=2.5))
        ui.star(c, 69, 112, 7, color=WHITE, outline="#b07800")
    else:
        shirt_shape(c, key, shade(key, 0.5))


def pants_item(c, key):
    if key == "denim":
        shorts_shape(c, "#4a7cc8", "#1d3a6b")
        c.add(path("M45,127 Q50,130 56,128 M64,128 Q70,130 75,127", fill="none", stroke="#f0c060", stroke_width=1.2,
                   stroke_dasharray="2,1.5"))
        c.add(rect(44.5, 121.5, 31, 3.5, fill="#3a66a8"))
    elif key == "check":
        shorts_shape(c, "#e85a5a", "#7a1f1f")
        lines = [rect(40 + i * 6, 120, 2.4, 16, fill=WHITE, fill_opacity=0.6) for i in range(7)]
        lines += [rect(40, 124 + i * 5, 40, 2, fill="#7a1f1f", fill_opacity=0.5) for i in range(3)]
        c.add(group(lines, clip_path=c.clip(path(SHORTS))))
    elif key == "racing":
        shorts_shape(c, "#e83a4a", "#6b0f18")
        c.add(path("M43,133 L45,124 M77,133 L75,124", stroke=WHITE, stroke_width=2))
    elif key == "training":
        shorts_shape(c, "#1f3466", "#0a1530")
        c.add(path("M43,123 L42.5,134 M77,123 L77.5,134", stroke=WHITE, stroke_width=2.5))
    elif key == "gold_bottom":
        shorts_shape(c, c.linear([(0, "#fff09a"), (1, "#e8a80c")]), "#8a5a00")
        c.add(path("M43,123 L42.5,134 M77,123 L77.5,134", stroke=WHITE, stroke_width=2.5))
    else:
        shorts_shape(c, key, shade(key, 0.5))


def skin_item_icon(c, col):
    c.add(rect(44, 60, 32, 62, rx=10, fill=c.linear([(0, shade(col, 1.4)), (1, col)]), stroke=shade(col, 0.5),
               stroke_width=2.5))
    c.add(rect(50, 46, 20, 16, rx=4, fill=WHITE, stroke=shade(col, 0.5), stroke_width=2.5))
    c.add(rect(49, 78, 22, 24, rx=4, fill=WHITE, fill_opacity=0.85))
    ui.heart(c, 60, 90, 12, color=shade(col, 0.8))
    c.add(rect(48, 64, 4, 50, rx=2, fill=WHITE, fill_opacity=0.4))


# -- the equipment catalogue --------------------------------------------------------------------------
# Drawings by equipment id. An id that is not listed gets a drawing of its slot in its grade's colour,
# so a new row of the equipment table always has a picture.

HAIR = {
    5: (hair_short, "#6b3f1f"), 6: (hair_bob, "#2d2222"), 7: (hair_spiky, "#d0662a"), 8: (hair_ponytail, "#8a4b22"),
    9: (hair_long, "#3b2618"), 10: (hair_curly, "#a0602c"), 11: (hair_twintails, "#e0a030"),
    12: (hair_neat, "#3a2a20"), 20: (hair_mohawk, "#3fa0e0"), 21: (hair_afro, "#2a1c14"),
    35: (hair_golden, "#ffc21a"), 39: (hair_braid, "#b0602a"), 43: (hair_bun, "#5a3522"), 47: (hair_bowl, "#c08040"),
    51: (hair_rainbow, "#ffffff"),
}
FACE = {13: face_smile, 14: face_bright, 15: face_wink, 16: face_sleepy, 22: face_fire, 23: face_stars,
        30: face_confident, 31: face_cat, 32: face_glasses, 36: face_lightning, 40: face_hearts,
        44: face_sunglasses, 48: face_tongue, 52: face_rainbow}
HEAD = {1: (head_cap, "#e8413c"), 2: (head_rabbit, "#ff7fa8"), 17: (head_sweatband, "#2f86e8"),
        18: (head_laurel, "#5fae3a"), 19: (head_beanie, "#3fb8a8"), 28: (head_cat, "#3a3a44"),
        29: (head_helmet, "#e83a4a"), 34: (head_crown, "#ffc21a"), 38: (head_pirate, "#23232b"),
        42: (head_chef, "#ffffff"), 46: (head_flower, "#ff7fb0"), 50: (head_wizard, "#6a3fc8")}
DECO = {3: (deco_bandage, "#f3cf9e"), 4: (deco_bowtie, "#e8413c"), 24: (deco_shells, "#ffb3c6"),
        25: (deco_small_wings, "#dff4ff"), 26: (deco_backpack, "#ff9a1f"), 27: (deco_scarf, "#e8413c"),
        33: (deco_medal, "#ffc21a"), 37: (deco_angel_wings, "#ffffff"), 41: (deco_cape, "#d8283c"),
        45: (deco_whistle, "#c0c8d2"), 49: (deco_headphones, "#2f86e8"), 53: (deco_jetpack, "#8a98a8")}
SHIRTS = {54: "stripes", 55: "basketball", 56: "soccer", 57: "singlet", 58: "gold_top"}
PANTS = {59: "denim", 60: "check", 61: "racing", 62: "training", 63: "gold_bottom"}
SKIN = {64: "#c8844a", 65: "#aee4ff"}


def draw_worn(c, equip_id, equip_type, grade):
    """The layer the figure shows for an item of types 4-7, or the worn shirt/pants picture."""
    col = GRADE_COLOURS.get(grade, "#888888")
    if equip_type == TYPE_HAIR:
        fn, hc = HAIR.get(equip_id, (hair_short, col))
        fn(c, hc)
    elif equip_type == TYPE_FACE:
        FACE.get(equip_id, face_bright)(c)
    elif equip_type == TYPE_HEAD:
        fn, hc = HEAD.get(equip_id, (head_cap, col))
        fn(c, hc)
    elif equip_type == TYPE_DECO:
        fn, dc = DECO.get(equip_id, (deco_bowtie, col))
        fn(c, dc)
    elif equip_type == TYPE_SHIRTS:
        shirt_item(c, SHIRTS.get(equip_id, col))
    elif equip_type == TYPE_PANTS:
        pants_item(c, PANTS.get(equip_id, col))
    else:
        skin_item_icon(c, SKIN.get(equip_id, col))


def draw_item_picture(c, equip_id, equip_type, grade):
    """"sprite/character/<id>.png": on the figure's canvas for the worn slots (4-7); for shirts, pants and
    skin the shop icon, the garment enlarged in the middle of the same canvas."""
    if equip_type in (TYPE_SHIRTS, TYPE_PANTS):
        inner = Canvas(W, H)
        inner._ids = 100    # keep gradient ids of the nested drawing apart from the outer one
        draw_worn(inner, equip_id, equip_type, grade)
        cy = 114 if equip_type == TYPE_SHIRTS else 128
        c.defs.extend(inner.defs)
        c.add(group(inner.body, transform=f"translate(60 80) scale(2.1) translate(-60 {-cy})"))
    else:
        draw_worn(c, equip_id, equip_type, grade)


# -- whole figures for pictures that show a person (instructors, the store clerk) ---------------------

def tint_filter(c, rgb):
    fid = c.new_id("t")
    r, g, b = (v / 255 for v in rgb)
    c.defs.append(f'<filter id="{fid}" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
                  f'values="{num(r)} 0 0 0 0 0 {num(g)} 0 0 0 0 0 {num(b)} 0 0 0 0 0 1 0"/></filter>')
    return f"url(#{fid})"


def _layer(c, draw):
    inner = Canvas(W, H)
    inner._ids = c._ids + 1000
    draw(inner)
    c._ids = inner._ids
    c.defs.extend(inner.defs)
    return inner.body


def whole_figure(c, skin_rgb, shirt, pants, hair=None, face=14, head=None, deco=None, pose=0, transform="",
                 shadow_on=True, deco_behind=None):
    """Draws a complete runner: shirt and pants are RGB colours (tinted bases) or item ids."""
    body = []
    if shadow_on:
        body += _layer(c, lambda k: k.add(ellipse(60, 148, 25, 6.5, fill="#000000", fill_opacity=0.25)))
    if deco_behind is not None:
        body += _layer(c, lambda k: draw_worn(k, deco_behind, TYPE_DECO, 1))
    if isinstance(pants, tuple):
        body.append(group(_layer(c, lambda k: pants_base(k, min(pose, 1))), filter=tint_filter(c, pants)))
    else:
        body += _layer(c, lambda k: draw_worn(k, pants, TYPE_PANTS, 1))
    if isinstance(shirt, tuple):
        body.append(group(_layer(c, shirts_base), filter=tint_filter(c, shirt)))
    else:
        body += _layer(c, lambda k: draw_worn(k, shirt, TYPE_SHIRTS, 1))
    body.append(group(_layer(c, lambda k: skin(k, pose)), filter=tint_filter(c, skin_rgb)))
    body += _layer(c, lambda k: draw_worn(k, face, TYPE_FACE, 1))
    if hair is not None:
        body += _layer(c, lambda k: draw_worn(k, hair, TYPE_HAIR, 1))
    if head is not None:
        body += _layer(c, lambda k: draw_worn(k, head, TYPE_HEAD, 1))
    if deco is not None:
        body += _layer(c, lambda k: draw_worn(k, deco, TYPE_DECO, 1))
    c.add(group(body, transform=transform or None))

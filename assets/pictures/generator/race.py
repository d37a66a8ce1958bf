"""The race: track tiles, side objects, start and finish lines and the head-up display."""

import math
import random

import ui
from catalogue import picture
from svg import circle, ellipse, group, line, num, path, rect, text
from ui import BLUE, GREEN, INK, ORANGE, RED, WHITE, YELLOW, caption, shade

# Lanes: runners start at x = 95 + 50 k (k = 0..7), so the lane lines stand at 70, 120, ... 470.
LANE_LINES = [70 + 50 * k for k in range(9)]

# (track surface, verge, verge detail) per arena. Tiles repeat vertically without a seam.
ARENA_GROUND = {
    1: ("#c8744a", "#79c24a", "#5fa83a"),   # neighbourhood dirt track on grass
    2: ("#d9583f", "#6cbf5a", "#58a848"),   # school: red track
    3: ("#3f7fd0", "#63b85a", "#4e9e48"),   # city: blue track
    4: ("#c9453f", "#4f9e4a", "#3f8a3c"),   # national: tartan
    5: ("#7a4fc0", "#3f8f8a", "#2f7a76"),   # Asian championship: purple
    6: ("#2a3550", "#141b2c", "#223050"),   # world championship: night, no side objects
}


def track_tile(arena):
    surface, verge, detail = ARENA_GROUND[arena]

    def draw(c):
        rng = random.Random(arena * 17)
        c.add(rect(0, 0, 540, 960, fill=verge))
        for _ in range(160):
            x = rng.choice((rng.uniform(0, 62), rng.uniform(478, 540)))
            y = rng.uniform(0, 960)
            c.add(ellipse(num(x), num(y), 3, 1.6, fill=detail))
        c.add(rect(62, 0, 416, 960, fill=surface))
        c.add(rect(62, 0, 6, 960, fill=WHITE, fill_opacity=0.9))
        c.add(rect(472, 0, 6, 960, fill=WHITE, fill_opacity=0.9))
        grain = []
        for _ in range(420):
            x, y = rng.uniform(70, 470), rng.uniform(0, 960)
            grain.append(circle(num(x), num(y), num(rng.uniform(0.6, 1.6)), fill=WHITE if rng.random() < 0.5 else "#000000",
                                fill_opacity=0.07))
        c.add(group(grain))
        for x in LANE_LINES[1:-1]:
            c.add(rect(x - 1.5, 0, 3, 960, fill=WHITE, fill_opacity=0.75))
        if arena == 6:
            for x in (66, 474):
                for y in range(40, 960, 120):
                    c.add(circle(x, y, 4, fill="#fff6a0"))
                    c.add(circle(x, y, 12, fill="#fff6a0", fill_opacity=0.2))
    return draw


for _a in ARENA_GROUND:
    picture(f"sprite/game_bg_{_a}.jpg", 540, 960)(track_tile(_a))


# -- side objects: 60 points wide, anchored at their top outer corner; the right side mirrors them -----

def tree(c, h, col="#3f9e3a"):
    c.add(rect(24, h - 44, 12, 40, rx=4, fill="#8a5a2c"))
    for cx, cy, r in ((30, h - 70, 26), (18, h - 56, 18), (42, h - 56, 18)):
        c.add(circle(cx, cy, r, fill=col, stroke=shade(col, 0.6), stroke_width=2))
    c.add(circle(22, h - 78, 8, fill=shade(col, 1.3)))


def bush(c, h):
    for cx, cy, r in ((16, h - 20, 16), (34, h - 26, 20), (48, h - 18, 12)):
        c.add(circle(cx, cy, r, fill="#4fae3f", stroke="#2f7a2a", stroke_width=2))
    for x, y in ((14, h - 30), (38, h - 36), (46, h - 22)):
        c.add(circle(x, y, 3, fill="#ff6b8a"))


def flowers(c, h):
    rng = random.Random(h)
    for i in range(6):
        x, y = 8 + (i % 3) * 20 + rng.randrange(0, 6), 16 + (i // 3) * (h / 2 - 8) + rng.randrange(0, 10)
        col = ("#ff6b8a", "#ffd93d", "#ffffff", "#b88bff")[i % 4]
        c.add(line(x, y, x, y + 14, stroke="#3f8a30", stroke_width=2))
        for k in range(5):
            a = math.radians(k * 72)
            c.add(circle(num(x + 4 * math.cos(a)), num(y + 4 * math.sin(a)), 3.4, fill=col))
        c.add(circle(x, y, 2.4, fill="#ffb000"))


def rock(c, h):
    c.add(path(f"M6,{h - 6} Q2,{h - 30} 20,{h - 40} Q40,{h - 46} 52,{h - 24} Q58,{h - 10} 50,{h - 6} Z", fill="#9aa5b1",
               stroke="#5a6470", stroke_width=2))
    c.add(path(f"M18,{h - 32} Q28,{h - 38} 36,{h - 34}", fill="none", stroke=WHITE, stroke_opacity=0.5, stroke_width=3))


def bench(c, h):
    # Seen from above like the track: a wooden bench along the verge, its back on the outer side.
    c.add(rect(8, 6, 12, h - 12, rx=4, fill="#9a6232", stroke="#5a3a1a", stroke_width=1.5))
    for x in (22, 34):
        c.add(rect(x, 4, 10, h - 8, rx=3, fill="#c98a4a", stroke="#7a4a20", stroke_width=1.5))
    c.add(ellipse(28, h - 4, 22, 3, fill="#000000", fill_opacity=0.2))


def fence(c, h):
    for y in range(6, h, 26):
        c.add(rect(20, y, 20, 22, rx=3, fill=WHITE, stroke="#9aa5b1", stroke_width=1.5))
    c.add(rect(26, 0, 8, h, fill="#e0e6ec"))


def stand_block(c, h, col):
    c.add(rect(0, 0, 56, h, rx=6, fill=shade(col, 0.8), stroke=shade(col, 0.5), stroke_width=2))
    rng = random.Random(h + len(col))
    cols = ["#ff6b6b", "#ffd93d", "#6bc8ff", "#8be36b", "#ff9f43", "#f78fb3"]
    for y in range(12, h - 6, 18):
        for x in (12, 30, 46):
            c.add(circle(x, y, 5, fill="#f2c9a0"))
            c.add(rect(x - 6, y + 4, 12, 8, rx=3, fill=cols[rng.randrange(6)]))


def flag_pole(c, h, col):
    c.add(line(14, 8, 14, h - 4, stroke="#5a6470", stroke_width=4))
    c.add(path("M16,10 Q32,4 50,12 Q36,22 50,32 Q32,26 16,32 Z", fill=col, stroke=shade(col, 0.5), stroke_width=1.5))
    c.add(ellipse(14, h - 4, 10, 3, fill="#000000", fill_opacity=0.25))


def banner(c, h, col, mark):
    # No lettering: the right verge shows these mirrored.
    c.add(rect(4, 4, 50, h - 8, rx=6, fill=col, stroke=shade(col, 0.5), stroke_width=2))
    c.add(rect(10, 10, 38, h - 20, rx=4, fill="none", stroke=WHITE, stroke_opacity=0.6, stroke_width=2))
    for k in range(3):
        mark(c, 29, h * (k + 1) / 4, 24)


def lamp(c, h):
    c.add(rect(20, 20, 8, h - 24, fill="#5a6470"))
    c.add(rect(10, 6, 28, 16, rx=4, fill="#fff6a0", stroke="#5a6470", stroke_width=2))
    c.add(circle(24, 14, 20, fill="#fff6a0", fill_opacity=0.25))


def cheer(c, h):
    c.add(rect(2, 10, 52, h - 20, rx=10, fill="#ffffff", stroke="#d0d8e0", stroke_width=2))
    for i, col in enumerate(("#ff6b6b", "#6bc8ff", "#ffd93d")):
        y = 30 + i * (h - 60) / 2
        c.add(circle(28, y, 9, fill="#f2c9a0"))
        c.add(rect(18, y + 8, 20, 12, rx=4, fill=col))
        c.add(circle(14, y - 2, 5, fill=col))
        c.add(circle(42, y - 2, 5, fill=col))


SIDE_OBJECTS = {
    1: (160, lambda c: tree(c, 160)),
    2: (70, lambda c: bush(c, 70)),
    3: (90, lambda c: flowers(c, 90)),
    4: (60, lambda c: rock(c, 60)),
    5: (80, lambda c: bench(c, 80)),
    6: (130, lambda c: fence(c, 130)),
    9: (200, lambda c: stand_block(c, 200, "#3f6fb0")),
    10: (120, lambda c: flag_pole(c, 120, RED)),
    11: (150, lambda c: banner(c, 150, BLUE, lambda c, x, y, s: ui.star(c, x, y, s, color=YELLOW))),
    12: (110, lambda c: lamp(c, 110)),
    13: (170, lambda c: cheer(c, 170)),
    14: (140, lambda c: banner(c, 140, ORANGE, lambda c, x, y, s: ui.lightning(c, x, y, s, color=WHITE))),
}

for _i, (_h, _draw) in SIDE_OBJECTS.items():
    picture(f"sprite/game_obj_{_i}.png", 60, _h)(_draw)


@picture("sprite/number_1.png", 540, 80)
def _start_line(c):
    # Hangs below its anchor at the top: the runners stand on the top edge.
    c.add(rect(62, 0, 416, 10, fill=WHITE))
    for k in range(8):
        x = 95 + 50 * k
        c.add(rect(x - 16, 22, 32, 34, rx=6, fill=WHITE, fill_opacity=0.9))
        c.add(text(x, 39, str(k + 1), 24, fill=INK))


@picture("sprite/number_2.png", 540, 60)
def _finish_line(c):
    # Stands on its anchor at the bottom: a chequered band the runners cross going down.
    cells = []
    for row in range(3):
        for k in range(int(416 / 13)):
            if (row + k) % 2 == 0:
                cells.append(rect(62 + k * 13, 21 + row * 13, 13, 13, fill="#111111"))
    c.add(rect(62, 21, 416, 39, fill=WHITE))
    c.add(group(cells))
    # Nothing on the verges: the side objects and the mini-map stand there and would cover it.


# -- HUD --------------------------------------------------------------------------------------------------

@picture("sprite/smoke.png", 48, 48)
def _smoke(c):
    for cx, cy, r in ((20, 28, 14), (30, 22, 12), (28, 32, 10), (16, 20, 9)):
        c.add(circle(cx, cy, r, fill=WHITE, fill_opacity=0.75))
    c.add(circle(24, 26, 18, fill=c.radial([(0, "#ffffff", 0.4), (1, "#ffffff", 0)])))


@picture("sprite/location.png", 40, 48)
def _location(c):
    c.add(path("M20,46 L6,24 A16,16 0 1 1 34,24 Z", fill="#ffd23c", stroke="#7a4a00", stroke_width=2.5,
               stroke_linejoin="round"))
    c.add(text(20, 16, "나", 15, fill="#7a4a00"))


@picture("sprite/finish_record.png", 340, 130)
def _finish_record(c):
    # The runner's time when a race alone (the tutorial's) ends without a result: a ribbon reading "완주 기록"
    # over a dark plate; the game writes the time on the plate's middle (170, 48 from the bottom).
    c.add(rect(10, 34, 320, 92, rx=20, fill="#0b1422", fill_opacity=0.88))
    c.add(rect(12, 36, 316, 88, rx=18, fill="none", stroke="#ffc52b", stroke_width=3))
    c.add(path("M60,6 H280 L300,24 L280,42 H60 L40,24 Z", fill="#8a4a00"))
    c.add(path("M62,8 H278 L296,24 L278,40 H62 L44,24 Z", fill=c.linear([(0, "#ffe07a"), (1, "#f2a516")])))
    c.add(text(170, 24, "완주 기록", 22, fill="#5a3000"))
    for x in (26, 314):
        ui.star(c, x, 20, 20, color=YELLOW, outline="#e08a00")


@picture("sprite/highestrecord.png", 240, 50)
def _record_badge(c):
    c.add(rect(0, 0, 240, 50, rx=14, fill="#0b1422", fill_opacity=0.85))
    c.add(rect(2, 2, 236, 46, rx=12, fill="none", stroke="#ffc52b", stroke_width=2))
    c.add(rect(6, 6, 92, 38, rx=10, fill=c.linear([(0, "#ffe07a"), (1, "#f2a516")])))
    ui.trophy(c, 22, 25, 24)
    c.add(text(62, 25, "최고기록", 15, fill="#5a3000"))


def speed_lines(frame):
    def draw(c):
        rng = random.Random(40 + frame)
        lines = []
        for _ in range(46):
            a = rng.uniform(0, 2 * math.pi)
            r0 = rng.uniform(300, 420)
            ln = rng.uniform(80, 220)
            x0, y0 = 270 + r0 * math.cos(a), 480 + r0 * 1.6 * math.sin(a)
            x1, y1 = 270 + (r0 + ln) * math.cos(a), 480 + (r0 + ln) * 1.6 * math.sin(a)
            width = rng.uniform(2, 6)
            opacity = rng.uniform(0.45, 0.85)
            lines.append(line(num(x0), num(y0), num(x1), num(y1), stroke="#3a7bd5", stroke_width=num(width + 2.5),
                              stroke_linecap="round", stroke_opacity=num(opacity * 0.35)))
            lines.append(line(num(x0), num(y0), num(x1), num(y1), stroke=WHITE, stroke_width=num(width),
                              stroke_linecap="round", stroke_opacity=num(opacity)))
        c.add(group(lines))
    return draw


for _f in range(1, 5):
    picture(f"sprite/play_effect_{_f}.png", 540, 960)(speed_lines(_f))


@picture("sprite/frame_boost.png", 380, 28)
def _frame_boost(c):
    ui.gauge_frame(c, 0, 0, 380, 28, r=12)
    c.add(rect(24, 5, 344, 18, rx=9, fill="#0b1422"))
    ui.flame(c, 12, 14, 18)


@picture("sprite/gauge_boost_1.png", 340, 16)
def _gauge_boost(c):
    c.add(rect(0, 0, 340, 16, rx=8, fill=c.linear([(0, "#2f86e8"), (1, "#7fe3ff")], x1=0, y1=0, x2=1, y2=0)))
    c.add(rect(6, 2, 328, 4, rx=2, fill=WHITE, fill_opacity=0.5))


@picture("sprite/gauge_boost_2.png", 340, 16)
def _gauge_boost_drain(c):
    c.add(rect(0, 0, 340, 16, rx=8, fill=c.linear([(0, "#ff4a2a"), (1, "#ffd23c")], x1=0, y1=0, x2=1, y2=0)))
    c.add(rect(6, 2, 328, 4, rx=2, fill=WHITE, fill_opacity=0.5))


def booster_button(on):
    def draw(c):
        col = ORANGE if on else "#5a6b80"
        c.add(circle(50, 52, 47, fill=shade(col, 0.45)))
        c.add(circle(50, 49, 45, fill=c.linear([(0, shade(col, 1.4)), (1, col)]), stroke=WHITE, stroke_width=3))
        ui.flame(c, 50, 40, 46, outer="#ff5a1f" if on else "#9aa6b4", inner=YELLOW if on else "#d0d8e0")
        caption(c, 50, 76, "부스터", 19, outline=shade(col, 0.4), width=3)
    return draw


picture("sprite/btn_off.png", 100, 100)(booster_button(False))
picture("sprite/btn_on.png", 100, 100)(booster_button(True))


@picture("sprite/btn_effect.png", 130, 130)
def _booster_glow(c):
    c.add(circle(65, 65, 62, fill=c.radial([(0.55, "#ffe14a", 0), (0.75, "#ffe14a", 0.85), (1, "#ff9a1f", 0)])))


# As wide as the longest start-time line and a margin: centred on the track it ends short of the mini-map and its
# markers (from x 488 on the screen).
@picture("sprite/timer_bg.png", 436, 70)
def _timer_panel(c):
    c.add(rect(0, 0, 436, 70, rx=35, fill="#000000", fill_opacity=0.6))
    c.add(rect(3, 3, 430, 64, rx=32, fill="none", stroke=WHITE, stroke_opacity=0.5, stroke_width=2))


@picture("sprite/text_blind.png", 320, 180)
def _join_panel(c):
    c.add(path("M0,0 H296 Q320,0 320,24 V156 Q320,180 296,180 H0 Z", fill="#000000", fill_opacity=0.5))


@picture("sprite/heartbeat.png", 24, 24)
def _heartbeat(c):
    ui.heart(c, 12, 12, 20, color="#ff4a6a")


@picture("sprite/mini_map.png", 40, 450)
def _mini_map(c):
    # Drawn top-down: the game puts the start marker at y 440 from the picture's bottom (near the top here)
    # and the finish at y 9 (near the bottom). It stands over the track's right-hand scenery, so it is a panel
    # of the HUD's own dark blue with a light rim, not a strip the trees show through.
    c.add(rect(2, 0, 36, 450, rx=14, fill="#0b1a36", fill_opacity=0.88))
    c.add(rect(3.5, 1.5, 33, 447, rx=12.5, fill="none", stroke=WHITE, stroke_width=2, stroke_opacity=0.85))
    c.add(rect(18, 12, 4, 426, rx=2, fill=WHITE, fill_opacity=0.75))
    for y in range(54, 440, 43):
        c.add(rect(13, y, 14, 2, fill=WHITE, fill_opacity=0.45))
    c.add(rect(10, 6, 20, 8, rx=2, fill=GREEN))
    cells = [rect(10 + (k % 4) * 5, 436 + (k // 4) * 5, 5, 5, fill="#111111") for k in range(8) if (k + k // 4) % 2 == 0]
    c.add(rect(10, 436, 20, 10, fill=WHITE))
    c.add(group(cells))


@picture("sprite/mini_player.png", 18, 18)
def _mini_player(c):
    c.add(circle(9, 9, 8, fill="#ffd23c", stroke="#7a4a00", stroke_width=2))


@picture("sprite/mini_user.png", 14, 14)
def _mini_user(c):
    c.add(circle(7, 7, 6, fill=WHITE, stroke="#3a4a5e", stroke_width=1.5))

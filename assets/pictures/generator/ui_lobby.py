"""Title, registration, the menu's frame and tabs, the stadium pages, the tutorial, settings and terms."""

import math
import random

import figure
import ui
from catalogue import picture
from svg import circle, ellipse, group, line, num, path, polygon, rect, text
from ui import BLUE, CREAM, GREEN, GREY, INK, NAVY, ORANGE, PINK, RED, WHITE, YELLOW, button_face, caption, panel, shade

# Arena pages, in the order of the arena table (pages are numbered, not the arena ids).
ARENAS = [
    ("동네 운동장", "#5fbf4a"), ("학교 대항전", "#3d9be0"), ("시민 체육대회", "#f08a1c"),
    ("전국 육상대회", "#e0484f"), ("아시아 선수권", "#8f5be0"), ("월드 챔피언십", "#e8b21a"),
]


def set_arena_names(names):
    """Use the names of the arena table when the build has it (same order as the pages)."""
    for i, n in enumerate(names[:len(ARENAS)]):
        ARENAS[i] = (n, ARENAS[i][1])


# -- scenery helpers ------------------------------------------------------------------------------------

def sky(c, top="#58b8ff", bottom="#dff3ff", h=None):
    c.add(rect(0, 0, c.w, h or c.h, fill=c.linear([(0, top), (1, bottom)])))


def cloud(c, x, y, s, opacity=0.95):
    parts = [ellipse(x, y, 34 * s, 14 * s), circle(x - 14 * s, y - 8 * s, 14 * s), circle(x + 6 * s, y - 14 * s, 18 * s),
             circle(x + 22 * s, y - 4 * s, 12 * s)]
    c.add(group(parts, fill=WHITE, fill_opacity=opacity))


def crowd(c, y0, y1, rng, density=1.0):
    cols = ["#ff6b6b", "#ffd93d", "#6bcBff", "#9b7bff", "#6bd66b", "#ff9f43", "#f78fb3", "#ffffff"]
    rows = []
    y = y1
    while y > y0:
        for x in range(-6, c.w + 6, 13):
            if rng.random() < density:
                col = cols[rng.randrange(len(cols))]
                xx = x + rng.randrange(-3, 4)
                rows.append(circle(xx, y - 9, 5, fill="#f2c9a0"))
                rows.append(rect(xx - 6, y - 4, 12, 10, rx=4, fill=col))
        y -= 14
    c.add(group(rows))


def stands(c, y_top, y_bottom, rng, colour="#3f5f8a"):
    c.add(rect(0, y_top, c.w, y_bottom - y_top, fill=c.linear([(0, shade(colour, 1.2)), (1, shade(colour, 0.8))])))
    crowd(c, y_top + 10, y_bottom - 6, rng)
    c.add(rect(0, y_top - 8, c.w, 10, fill=shade(colour, 0.6)))
    for x in range(20, c.w, 90):
        c.add(line(x, y_top - 40, x, y_top - 8, stroke="#5a6a7a", stroke_width=3))
        c.add(rect(x - 14, y_top - 52, 28, 14, rx=3, fill="#fff9d0", stroke="#5a6a7a", stroke_width=2))


def grass(c, y, h, colour="#6cc24a"):
    c.add(rect(0, y, c.w, h, fill=c.linear([(0, shade(colour, 1.2)), (1, shade(colour, 0.85))])))
    stripes = [rect(0, y + i * 40, c.w, 20, fill=WHITE, fill_opacity=0.06) for i in range(int(h / 40) + 1)]
    c.add(group(stripes))


# -- title ----------------------------------------------------------------------------------------------

@picture("sprite/ui_intro_background.jpg", 540, 960)
def _intro_background(c):
    rng = random.Random(7)
    sky(c, "#3da8ff", "#fff0c8", 420)
    ui.rays(c, 270, 330, 700, 18, "#ffffff", opacity=0.25)
    for x, y, s in ((80, 120, 1.2), (430, 80, 1.0), (330, 210, 0.8), (150, 260, 0.7)):
        cloud(c, x, y, s)
    stands(c, 300, 390, rng)
    grass(c, 380, 580)
    # The track runs from the vanishing point (270, 380) towards the viewer, where the runners come from.
    c.add(polygon([(250, 380), (290, 380), (900, 960), (-360, 960)], fill="#d8674a"))
    for k in range(-4, 5):
        x = 270 + k * 140
        c.add(line(270 + k * 5, 380, x, 960, stroke=WHITE, stroke_width=3, stroke_opacity=0.8))
    for i in range(1, 9):
        y = 380 + (960 - 380) * (i / 8) ** 1.6
        c.add(line(0, y, 540, y, stroke="#c0583c", stroke_width=1 + i * 0.6, stroke_opacity=0.35))
    c.add(rect(0, 0, 540, 960, fill=c.radial([(0.6, "#000000", 0), (1, "#000000", 0.35)], r=0.75)))


@picture("sprite/ui_title_bg.png", 300, 150)
def _title_burst(c):
    ui.rays(c, 150, 150, 150, 14, YELLOW, opacity=0.9, rot=180)
    ui.glow(c, 150, 150, 90, color="#fff6c0", strength=0.9)
    for x, y, s in ((40, 70, 18), (262, 60, 22), (150, 18, 20), (96, 30, 12), (210, 26, 14)):
        ui.star(c, x, y, s, color="#fff3a0", outline="#e0a000")


@picture("sprite/title.png", 380, 230)
def _title(c):
    # Drawn by hand in assets/pictures/svg/sprite/title.svg; this only fixes the size.
    pass


@picture("sprite/copyright.png", 420, 24)
def _copyright(c):
    c.add(text(210, 12, "ⓒ 폴짝마루 달리기 개발팀. All rights reserved.", 15, fill=WHITE, stroke="#000000",
               stroke_width=2, weight="normal", family="NanumGothic"))


# The title's first second: a night curtain around a round window (the iris), with the game's star in the
# window on the backing. The iris scales up to open onto the title, so everything on it flies outwards.
NIGHT = "#0b1a36"


def night_stars(c, w, h, rng, hole=None, n=70):
    for _ in range(n):
        x, y = rng.uniform(6, w - 6), rng.uniform(6, h - 6)
        if hole and math.hypot(x - hole[0], y - hole[1]) < hole[2] + 14:
            continue
        r = rng.choice((0.9, 1.2, 1.6, 2.2))
        c.add(circle(x, y, r, fill=WHITE, fill_opacity=rng.uniform(0.35, 0.9)))
    for _ in range(6):
        x, y = rng.uniform(30, w - 30), rng.uniform(30, h - 30)
        if hole and math.hypot(x - hole[0], y - hole[1]) < hole[2] + 30:
            continue
        ui.star(c, x, y, rng.uniform(9, 14), color="#fff3a0", outline="#e0a000")


@picture("sprite/ui_dim_round.png", 540, 540)
def _iris(c):
    rng = random.Random(11)
    m = c.mask(rect(0, 0, 540, 540, fill=WHITE) +
               circle(270, 270, 96, fill=c.radial([(0.86, "#000000"), (1, "#ffffff")])))
    curtain = c.radial([(0, "#1d3f78"), (0.35, "#142c58"), (1, NIGHT)])
    c.add(rect(0, 0, 540, 540, fill=curtain, mask=m))
    night_stars(c, 540, 540, rng, hole=(270, 270, 96))
    # A gold rim around the window, and the stadium's lights on it.
    c.add(circle(270, 270, 104, fill="none", stroke="#ffd23c", stroke_width=14, stroke_opacity=0.22))
    c.add(circle(270, 270, 100, fill="none", stroke="#ffd23c", stroke_width=5))
    c.add(circle(270, 270, 100, fill="none", stroke="#fff6c0", stroke_width=1.5))
    for k in range(12):
        a = math.radians(k * 30 + 15)
        x, y = 270 + 100 * math.cos(a), 270 + 100 * math.sin(a)
        c.add(circle(x, y, 5.5, fill="#fff6c0", stroke="#e0a000", stroke_width=1.5))


@picture("sprite/ui_dim_back.png", 540, 960)
def _iris_backing(c):
    # What the window shows before the title: the logo's star with its speed streaks, under a spotlight.
    c.add(rect(0, 0, 540, 960, fill=NIGHT))
    ui.glow(c, 270, 480, 96, color="#5cc3ff", strength=0.55)
    for y, x0, x1 in ((452, 186, 226), (478, 176, 222), (504, 190, 226)):
        c.add(line(x0, y, x1, y, stroke=WHITE, stroke_width=6, stroke_linecap="round", stroke_opacity=0.9))
    ui.star(c, 276, 478, 104, color=YELLOW, outline="#e08a00")
    ui.star(c, 276, 478, 58, color="#fff6a8", outline="#ffd23c")


@picture("sprite/icon_permission.png", 84, 64)
def _permission_icon(c):
    # The permission panel's sign: a phone handing the game what it asks for (a shield with a tick).
    c.add(rect(14, 3, 36, 58, rx=7, fill=shade(NAVY, 0.8)))
    c.add(rect(17, 8, 30, 44, rx=3, fill=c.linear([(0, "#7fd3ff"), (1, BLUE)])))
    c.add(circle(32, 56, 2.2, fill=WHITE))
    shield = "M58,14 L78,20 C78,38 72,50 58,58 C44,50 38,38 38,20 Z"
    c.add(path(shield, fill=shade(GREEN, 0.55)))
    c.add(path("M58,18 L74,23 C74,37 69,47 58,54 C47,47 42,37 42,23 Z", fill=GREEN))
    ui.check_mark(c, 58, 35, 20, color=WHITE)


@picture("sprite/frame_run.png", 432, 40)
def _frame_run(c):
    # The title draws its 300-wide bar centred at (190, 22) from the bottom, and "로딩중" (25 points) at x 390:
    # the slot and the label's box sit there. 432 wide, so the race's frame centred at x 217 ends inside the
    # screen's left edge.
    ui.gauge_frame(c, 0, 0, 432, 40, r=14)
    c.add(rect(38, 6, 304, 24, rx=12, fill="#0b1422"))
    c.add(rect(348, 5, 80, 28, rx=8, fill="#0b1422", fill_opacity=0.7))
    ui.lightning(c, 20, 20, 22, color=YELLOW)


@picture("sprite/gauge_run.png", 300, 20)
def _gauge_run(c):
    fill = c.linear([(0, "#43d14a"), (0.6, "#c8e832"), (1, "#ffd23c")], x1=0, y1=0, x2=1, y2=0)
    c.add(rect(0, 0, 300, 20, rx=10, fill=fill))
    c.add(rect(6, 3, 288, 5, rx=2.5, fill=WHITE, fill_opacity=0.45))


# -- registration -----------------------------------------------------------------------------------------

@picture("sprite/register_character.png", 460, 80)
def _register_title(c):
    caption(c, 230, 40, "나만의 캐릭터 만들기", 44, fill=WHITE, outline="#1d4f9a", width=8)


def gender_panel(title, colour):
    def draw(c):
        panel(c, 0, 0, 242, 330, fill="#eef6ff", border=colour, r=24)
        ui.title_bar(c, 14, 12, 214, 44, color=colour)
        caption(c, 121, 32, title, 28, outline=shade(colour, 0.45))
        # The registration screen centres its figure at (121, 200) of the panel at 1.6 times its size, so the
        # soles stand at y 248 from the top: the stage under them, the spotlight behind the figure.
        ui.glow(c, 121, 180, 110, color=shade(colour, 1.75), strength=0.9)
        c.add(ellipse(121, 252, 96, 28, fill=shade(colour, 1.6)))
        c.add(ellipse(121, 250, 76, 19, fill=shade(colour, 1.4)))
        for x, y, s in ((34, 92, 14), (210, 110, 16), (30, 196, 12), (214, 214, 12), (200, 292, 14), (44, 296, 12)):
            ui.star(c, x, y, s, color=shade(colour, 1.55), outline=shade(colour, 1.2))
    return draw


picture("sprite/register_men.png", 242, 330)(gender_panel("남자", BLUE))
picture("sprite/register_women.png", 242, 330)(gender_panel("여자", PINK))


@picture("sprite/register_check.png", 64, 64)
def _register_check(c):
    c.add(circle(32, 34, 29, fill=shade(GREEN, 0.45)))
    c.add(circle(32, 32, 28, fill=c.linear([(0, shade(GREEN, 1.4)), (1, GREEN)]), stroke=WHITE, stroke_width=3))
    ui.check_mark(c, 32, 33, 34, color=WHITE, width=6)


@picture("sprite/register_random.png", 76, 76)
def _register_random(c):
    button_face(c, 0, 0, 76, 76, ORANGE, r=20)
    ui.dice(c, 38, 35, 40)


# 56 high, so the rule line under it (16 points at y 200, the field centred at 240) keeps a gap.
@picture("sprite/register_nickname.png", 460, 56)
def _register_nickname(c):
    c.add(rect(0, 0, 460, 56, rx=16, fill="#0b1a33"))
    c.add(rect(3, 3, 454, 50, rx=14, fill="#14284a", stroke="#3c6aa8", stroke_width=2))
    ui.pencil(c, 430, 28, 24)


# -- menu frame -------------------------------------------------------------------------------------------

@picture("sprite/bg_0.jpg", 540, 960)
def _bg0(c):
    rng = random.Random(3)
    sky(c, "#45aef5", "#d9f1ff", 640)
    ui.rays(c, 430, 120, 800, 16, "#ffffff", opacity=0.18)
    for x, y, s in ((90, 170, 1.1), (400, 250, 1.3), (250, 380, 0.9), (470, 520, 0.8), (70, 470, 0.9)):
        cloud(c, x, y, s, opacity=0.85)
    stands(c, 600, 700, rng, colour="#4a6fa8")
    grass(c, 690, 270)
    c.add(ellipse(270, 900, 420, 120, fill="#d8674a"))
    c.add(ellipse(270, 900, 380, 96, fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.8))
    c.add(ellipse(270, 905, 330, 70, fill="#6cc24a"))


@picture("sprite/bg_2.jpg", 540, 960)
def _bg2(c):
    c.add(rect(0, 0, 540, 960, fill=c.linear([(0, "#7b5ad8"), (1, "#b59cf0")])))
    for x in range(0, 540, 60):
        c.add(rect(x, 0, 30, 720, fill=WHITE, fill_opacity=0.05))
    # Lockers along the wall.
    for i in range(9):
        x = 10 + i * 58
        c.add(rect(x, 330, 52, 300, rx=4, fill="#5b8ed6", stroke="#2d4f80", stroke_width=3))
        for y in (350, 362, 374):
            c.add(rect(x + 14, y, 24, 4, rx=2, fill="#2d4f80"))
        c.add(rect(x + 40, 470, 5, 24, rx=2, fill="#d0dbe8"))
    c.add(rect(0, 630, 540, 330, fill=c.linear([(0, "#c98a4a"), (1, "#8a5428")])))
    for y in range(640, 960, 36):
        c.add(line(0, y, 540, y, stroke="#7a4a20", stroke_width=2, stroke_opacity=0.5))
    c.add(ellipse(270, 780, 230, 70, fill="#ffe9a0", fill_opacity=0.35))
    c.add(polygon([(200, 0), (340, 0), (500, 780), (40, 780)], fill="#fff6c8", fill_opacity=0.12))


@picture("sprite/pic_0.png", 180, 52)
def _portrait_back(c):
    c.add(rect(0, 0, 180, 52, rx=26, fill="#0a2447", fill_opacity=0.75))
    c.add(circle(26, 26, 25, fill="#bfe3ff"))


@picture("sprite/pic_1.png", 180, 52)
def _portrait_frame(c):
    c.add(rect(1, 1, 178, 50, rx=25, fill="none", stroke="#8fd0ff", stroke_width=2))
    c.add(circle(26, 26, 24, fill="none", stroke=WHITE, stroke_width=3))
    c.add(circle(26, 26, 26, fill="none", stroke="#0a2447", stroke_width=1.5))


def counter_panel(icon):
    def draw(c):
        c.add(rect(0, 0, 280, 28, rx=14, fill="#0a2447", fill_opacity=0.8))
        c.add(rect(1, 1, 278, 26, rx=13, fill="none", stroke="#3c8ad8", stroke_width=1.5))
        icon(c, 15, 14, 24)
    return draw


picture("sprite/top_0.png", 280, 28)(counter_panel(ui.coin))
picture("sprite/top_1.png", 280, 28)(counter_panel(ui.gem))


@picture("sprite/background_bottom.png", 540, 110)
def _bottom_bar(c):
    c.add(rect(0, 0, 540, 110, fill=c.linear([(0, "#1f5fa8"), (1, "#0a2447")])))
    c.add(rect(0, 0, 540, 4, fill="#5cb8ff"))
    for x in (108, 216, 324, 432):
        c.add(line(x, 14, x, 100, stroke="#5cb8ff", stroke_opacity=0.35, stroke_width=2))


@picture("sprite/bottom_select.png", 104, 100)
def _bottom_select(c):
    c.add(rect(2, 4, 100, 94, rx=16, fill=c.linear([(0, "#7fd0ff", 0.85), (1, "#2f86e8", 0.4)])))
    c.add(rect(2, 4, 100, 94, rx=16, fill="none", stroke=WHITE, stroke_width=2.5, stroke_opacity=0.9))


def tab_icon(draw_icon):
    def draw(c):
        c.add(circle(32, 34, 29, fill="#000000", fill_opacity=0.2))
        draw_icon(c)
    return draw


picture("sprite/icon_stadium.png", 64, 64)(tab_icon(lambda c: ui.stadium(c, 32, 32, 58)))
picture("sprite/icon_character.png", 64, 64)(tab_icon(lambda c: (ui.tshirt(c, 32, 34, 50, color="#ff7a7a"))))
picture("sprite/icon_training.png", 64, 64)(tab_icon(lambda c: (ui.dumbbell(c, 32, 34, 54, color="#7a8aa0"),
                                                                ui.stopwatch(c, 32, 30, 28, color=WHITE, hand=RED))))
picture("sprite/icon_shop.png", 64, 64)(tab_icon(lambda c: ui.shopping_bag(c, 32, 34, 52)))
picture("sprite/icon_challenger.png", 64, 64)(tab_icon(lambda c: ui.gift(c, 32, 36, 50)))


# The desktop window's icon: the stadium on the game's blue, as a rounded tile.
@picture("common/app_icon.png", 128, 128)
def _app_icon(c):
    c.add(rect(4, 4, 120, 120, rx=28, fill=c.linear([(0, "#5cb8ff"), (1, "#0a2447")])))
    c.add(rect(4, 4, 120, 120, rx=28, fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.8))
    ui.stadium(c, 64, 66, 100)


# -- stadium ---------------------------------------------------------------------------------------------

@picture("sprite/ui_trackrecord.png", 540, 190)
def _trackrecord(c):
    c.add(rect(8, 0, 524, 190, rx=18, fill="#1b2538"))
    c.add(rect(12, 4, 516, 182, rx=15, fill=c.linear([(0, "#2c3d5e"), (1, "#141c2c")])))
    for i in range(24):
        x = 24 + i * 21.3
        c.add(circle(x, 46, 3.5, fill=YELLOW if i % 2 == 0 else "#ff8a3a"))
    c.add(rect(30, 60, 480, 100, rx=10, fill="#0a101c"))
    dots = [circle(x, y, 1.2, fill="#2a3a5a") for x in range(36, 506, 8) for y in range(66, 156, 8)]
    c.add(group(dots))
    caption(c, 270, 96, "폴짝마루 스타디움", 36, fill="#ffe14a", outline="#7a3a00", width=5)
    c.add(text(270, 136, "오늘도 1등을 향해 달려라!", 20, fill="#7fe3ff"))


@picture("sprite/ticker.png", 1040, 36)
def _ticker(c):
    c.add(rect(0, 0, 1040, 36, fill="#000000", fill_opacity=0.55))
    c.add(rect(0, 0, 1040, 2, fill="#7fe3ff", fill_opacity=0.6))
    c.add(rect(0, 34, 1040, 2, fill="#7fe3ff", fill_opacity=0.6))


def quest_button(npc_hair, npc_colour, hair_col):
    def draw(c):
        button_face(c, 0, 0, 96, 110, npc_colour, r=20)
        c.add(circle(48, 46, 30, fill=WHITE, fill_opacity=0.9))
        figure.whole_figure(c, (255, 218, 200), (255, 255, 255), (73, 107, 221), hair=npc_hair, face=13, head=17,
                            transform="translate(48 48) scale(0.78) translate(-60 -78)", shadow_on=False)
        caption(c, 48, 91, "퀘스트", 20, outline=shade(npc_colour, 0.4))
    return draw


picture("sprite/btn_quest1.png", 96, 110)(quest_button(8, PINK, None))
picture("sprite/btn_quest2.png", 96, 110)(quest_button(5, BLUE, None))


@picture("sprite/quest_icon1.png", 36, 36)
def _quest_running(c):
    ui.speech_bubble(c, 3, 3, 30, 26, fill="#fff7c0", outline="#b08000", tail="bottom", r=10)
    caption(c, 18, 16, "?", 20, fill="#e08a00", outline=WHITE, width=2)


@picture("sprite/quest_icon2.png", 36, 36)
def _quest_done(c):
    c.add(circle(18, 19, 16, fill=shade(RED, 0.5)))
    c.add(circle(18, 18, 15, fill=c.linear([(0, "#ff8a8a"), (1, RED)]), stroke=WHITE, stroke_width=2))
    caption(c, 18, 18, "!", 22, outline=shade(RED, 0.4), width=2.5)


def arena_card(index):
    # The page puts its own things on the card, in page points from the lower left of this 540 x 500 picture:
    # the runner's feet at (186, 336) (about 110 tall), the medal amounts left-aligned from x 78 at y 210, 174
    # and 138, the fee centred at (230, 95), the start button centred at y 36 and the title centred at y 465.
    # Drawn here top-down, so page y is 500 - y. Everything a neighbouring page could show stays inside the
    # panel (x 70 … 470), where the page in front covers it cleanly.
    def draw(c):
        name, colour = ARENAS[index - 1]
        rng = random.Random(100 + index)
        x0, w = 70, 400
        # The stadium's board and quest buttons stand over the card's lower corners (and the quest button over
        # the right neighbour's), so below page y 64 the card narrows to a base under the start button.
        fill = "#fbfdff"
        panel(c, x0, 20, w, 420, fill=fill, border=colour, r=28)
        c.add(rect(140, 400, 260, 96, rx=22, fill=shade(colour, 0.6)))
        c.add(rect(142.5, 402.5, 255, 91, rx=20, fill=colour))
        c.add(rect(145, 405, 250, 86, rx=18, fill=fill))
        c.add(rect(145, 396, 250, 30, fill=fill))
        # Artwork window from page y 230 up to the title ribbon (page y 443), the runner inside it.
        top, bottom = 58, 270
        win = (x0 + 18, top, w - 36, bottom - top)
        clip = c.clip(rect(*win, rx=18))
        art = [rect(*win, fill=c.linear([(0, shade(colour, 1.75)), (1, shade(colour, 1.35))]))]
        for k in range(index + 2):
            art.append(ellipse(x0 + 40 + rng.randrange(0, w - 80), top + 30 + rng.randrange(0, 50), 30, 10,
                               fill=WHITE, fill_opacity=0.8))
        stand = top + 64    # the stands behind the track
        track = top + 102   # the far edge of the track (page y 340), just behind the runner's feet
        art.append(rect(win[0], stand, win[2], bottom - stand, fill=shade(colour, 0.75)))
        art.append(rect(win[0], stand - 22, win[2], 26, fill="#2a3550", fill_opacity=0.6))
        art.append(polygon([(win[0], bottom), (win[0] + 70, track), (win[0] + win[2] - 70, track),
                            (win[0] + win[2], bottom)], fill="#d8674a"))
        for k in range(1, 5):
            art.append(line(win[0] + 70 + k * (win[2] - 140) / 5, track, win[0] + k * win[2] / 5, bottom,
                            stroke=WHITE, stroke_width=2, stroke_opacity=0.8))
        c.add(group(art, clip_path=clip))
        c.add(rect(*win, rx=18, fill="none", stroke=shade(colour, 0.6), stroke_width=4))
        for i in range(min(index, 5)):
            ui.star(c, x0 + w - 40 - i * 24, top + 22, 20, color=YELLOW)
        # Medal rows: the amount from x 78, then the coin and the medal of its place.
        for k, (col, y) in enumerate(((ui.GOLD, 290), ("#c9d3dd", 326), (ui.BRONZE, 362))):
            # Square on the left, where the row leans on the panel's border.
            c.add(path(f"M74,{y - 16} H288 A16,16 0 0 1 288,{y + 16} H74 Z", fill="#1b2538", fill_opacity=0.85))
            ui.coin(c, 250, y, 16)
            ui.medal(c, 284, y - 2, 30, color=col, number=k + 1)
        # Admission fee: the word on the left, the amount centred at x 230, the coin on the right.
        c.add(rect(112, 388, 262, 40, rx=20, fill="#1b2538", fill_opacity=0.85))
        c.add(text(146, 408, "입장료", 16, fill="#ffe14a"))
        ui.coin(c, 352, 408, 22)
    return draw


def arena_title(index):
    def draw(c):
        name, colour = ARENAS[index - 1]
        c.add(path("M20,10 H340 L356,32 L340,54 H20 L4,32 Z", fill=shade(colour, 0.5)))
        c.add(path("M22,13 H338 L352,32 L338,51 H22 L8,32 Z", fill=c.linear([(0, shade(colour, 1.3)), (1, colour)])))
        caption(c, 180, 32, name, 32 if len(name) <= 6 else 28, outline=shade(colour, 0.4), width=5)
    return draw


for _i in range(1, len(ARENAS) + 1):
    picture(f"sprite/play_popup_{_i}.png", 540, 500)(arena_card(_i))
    picture(f"sprite/play_title_{_i}.png", 360, 64)(arena_title(_i))


@picture("sprite/point_on.png", 28, 14)
def _point_on(c):
    c.add(rect(0, 0, 28, 14, rx=7, fill="#ffd23c", stroke="#8a5a00", stroke_width=1.5))


@picture("sprite/point_off.png", 14, 14)
def _point_off(c):
    c.add(circle(7, 7, 6, fill=WHITE, fill_opacity=0.6, stroke="#1b2538", stroke_width=1.5))


# -- tutorial ---------------------------------------------------------------------------------------------

def instructor(hair, head, deco, shirt_rgb, w, h, scale, pose=0):
    def draw(c):
        ui.glow(c, w / 2, h * 0.55, w * 0.5, color="#ffffff", strength=0.5)
        figure.whole_figure(c, (255, 214, 171), shirt_rgb, (38, 38, 38), hair=hair, face=13, head=head, deco=deco,
                            pose=pose, transform=f"translate({num(w / 2)} {num(h)}) scale({num(scale)}) translate(-60 -150)")
    return draw


# gender 1 players meet the woman instructor, gender 0 the man.
picture("sprite/tutorial_npc_1.png", 240, 340)(instructor(8, 17, 45, (255, 71, 127), 240, 340, 2.2))
picture("sprite/tutorial_npc_2.png", 240, 340)(instructor(5, 1, 45, (73, 107, 221), 240, 340, 2.2))


@picture("sprite/tutorial_1.png", 500, 190)
def _talk_board(c):
    panel(c, 0, 24, 500, 166, fill="#fffdf4", border="#f29a2c", r=24)
    c.add(rect(24, 0, 170, 44, rx=18, fill=shade("#f29a2c", 0.6)))
    c.add(rect(26, 2, 166, 38, rx=16, fill=c.linear([(0, "#ffc266"), (1, "#f29a2c")])))


def finger(frame):
    # Fingertip at (12, 25) from the top left: the touch rings play there. Frames 1-5 press down.
    press = (frame - 1) / 4

    def draw(c):
        s = 1 - 0.12 * press
        dx, dy = 4 * press, 5 * press
        hand = [
            path("M12,25 Q10,14 18,12 Q26,12 27,24 L30,46 Q36,40 44,44 Q52,40 58,46 Q66,44 72,52 L78,76 "
                 "Q80,92 64,98 L44,99 Q30,96 26,82 L14,46 Q10,36 12,25 Z", fill=WHITE, stroke=INK, stroke_width=3,
                 stroke_linejoin="round"),
            path("M44,46 L48,64 M58,48 L62,66", fill="none", stroke=INK, stroke_width=2, stroke_linecap="round"),
            rect(36, 84, 40, 12, rx=5, fill="#5cb8ff", stroke=INK, stroke_width=2.5),
        ]
        c.add(group(hand, transform=f"translate({num(12 + dx)} {num(25 + dy)}) scale({num(s)}) translate(-12 -25)"))
    return draw


for _f in range(1, 6):
    picture(f"sprite/click_{_f}.png", 90, 100)(finger(_f))


@picture("sprite/click_effect.png", 80, 80)
def _click_ring(c):
    c.add(circle(40, 40, 34, fill="none", stroke=WHITE, stroke_width=6))
    c.add(circle(40, 40, 34, fill="none", stroke="#ffd23c", stroke_width=3))


# -- settings -------------------------------------------------------------------------------------------

@picture("sprite/option_popup.png", 420, 560)
def _options(c):
    panel(c, 0, 0, 420, 560, fill=CREAM, border=BLUE, r=28)
    ui.title_bar(c, 110, 16, 200, 50, color=BLUE)
    caption(c, 210, 40, "설정", 30, outline=NAVY)
    ui.inset(c, 24, 100, 372, 120, fill="#e6f0fb")
    ui.inset(c, 24, 236, 372, 170, fill="#e6f0fb")
    c.add(rect(24, 420, 372, 50, rx=14, fill="#1b2538"))
    c.add(text(40, 445, "회원번호", 18, fill="#ffe14a", anchor="start"))


def switch_button(icon, words, on):
    def draw(c):
        colour = GREEN if on else GREY
        # The dialog shows these at three quarters: the caption and the state word are the largest things on
        # the face, so both stay readable there (about 15 points).
        button_face(c, 0, 0, 110, 96, colour, r=20)
        caption(c, 55, 24, words, 20, outline=shade(colour, 0.4), width=3)
        icon(c, 27, 62, 30)
        c.add(rect(45, 46, 56, 32, rx=16, fill=shade(colour, 0.42)))
        c.add(rect(47, 48, 52, 28, rx=14, fill=WHITE if on else shade(colour, 0.75)))
        c.add(text(73, 62, "ON" if on else "OFF", 21 if on else 19, fill=shade(colour, 0.55) if on else WHITE))
    return draw


for _on in (True, False):
    _s = "on" if _on else "off"
    picture(f"sprite/btn_sound_{_s}.png", 110, 96)(
        switch_button(lambda c, x, y, s, o=_on: ui.note(c, x, y, s), "배경음", _on))
    picture(f"sprite/btn_effect_{_s}.png", 110, 96)(
        switch_button(lambda c, x, y, s, o=_on: ui.speaker(c, x, y, s, on=o), "효과음", _on))
    picture(f"sprite/btn_vibration{_s}.png", 110, 96)(
        switch_button(lambda c, x, y, s: ui.phone(c, x, y, s), "진동", _on))
    picture(f"sprite/btn_noticeon_{_s}.png", 110, 96)(
        switch_button(lambda c, x, y, s: ui.bell(c, x, y, s), "알림", _on))


# -- terms ------------------------------------------------------------------------------------------------

@picture("sprite/terms.png", 540, 960)
def _terms(c):
    c.add(rect(0, 0, 540, 960, fill="#0a1a33", fill_opacity=0.92))
    for title, top in (("서비스 이용약관", 121), ("개인정보 처리방침", 573)):
        ui.title_bar(c, 120, top - 64, 300, 48, color=BLUE)
        caption(c, 270, top - 42, title, 26, outline=NAVY)
        c.add(rect(40, top - 8, 461, 263, rx=16, fill="#14284a", stroke="#3c6aa8", stroke_width=3))

"""Quests, the gift box, attendance, the medal box, rankings, the race result and the roulette."""

import math
import random

import figure
import ui
from catalogue import picture
from svg import circle, ellipse, group, line, num, path, rect, text
from ui import BLUE, CREAM, GREEN, GREY, INK, ORANGE, PINK, PURPLE, RED, WHITE, YELLOW, button_face, caption, panel, shade
from ui_lobby import ARENAS

# -- quests ---------------------------------------------------------------------------------------------

@picture("sprite/quest_popup.png", 480, 680)
def _quest_popup(c):
    panel(c, 0, 0, 480, 680, fill=CREAM, border=ORANGE, r=28)
    ui.title_bar(c, 130, 14, 220, 48, color=ORANGE)
    caption(c, 240, 37, "퀘스트", 28, outline="#7a3a00")
    ui.inset(c, 20, 76, 440, 190, fill="#fff0d8")        # guide and speech
    ui.inset(c, 20, 480, 440, 100, fill="#fff0d8")       # reward (the game writes "보상" on it)


def coach(hair, shirt):
    def draw(c):
        ui.glow(c, 90, 120, 88, color="#ffffff", strength=0.55)
        figure.whole_figure(c, (255, 214, 171), shirt, (38, 38, 38), hair=hair, face=13, head=17, deco=45,
                            transform="translate(90 220) scale(1.5) translate(-60 -150)")
    return draw


picture("sprite/npc_1.png", 180, 220)(coach(8, (255, 71, 127)))
picture("sprite/npc_2.png", 180, 220)(coach(5, (73, 107, 221)))


@picture("sprite/quest_p.png", 420, 190)
def _quest_card(c):
    c.add(rect(0, 0, 420, 190, rx=20, fill=shade(BLUE, 0.6)))
    c.add(rect(2, 2, 416, 184, rx=18, fill=c.linear([(0, "#ffffff"), (1, "#e6f0fb")])))
    c.add(rect(14, 12, 392, 44, rx=14, fill="#cfe2f8"))


@picture("sprite/quest_upgrade_1.png", 300, 28)
def _quest_gauge_frame(c):
    ui.gauge_frame(c, 0, 0, 300, 28)


@picture("sprite/quest_upgrade_2.png", 290, 18)
def _quest_gauge(c):
    ui.bar(c, 0, 0, 290, 18, ORANGE)


@picture("sprite/quest_omplete.png", 104, 104)
def _stamp(c):
    # Pressed on the quest card's top right corner (the card's words stay clear of it).
    g = [circle(52, 52, 46, fill=WHITE, fill_opacity=0.55),
         circle(52, 52, 45, fill="none", stroke=RED, stroke_width=6),
         circle(52, 52, 37, fill="none", stroke=RED, stroke_width=2),
         text(52, 52, "완료", 30, fill=RED)]
    for a in range(0, 360, 45):
        x, y = 52 + 41 * math.cos(math.radians(a)), 52 + 41 * math.sin(math.radians(a))
        g.append(circle(x, y, 1.6, fill=RED))
    c.add(group(g, transform="rotate(-15 52 52)", opacity=0.95))


# -- gift box ---------------------------------------------------------------------------------------------

@picture("sprite/present_popup.png", 520, 780)
def _gift_panel(c):
    # Node space 540 x 800, the panel centred at (270, 400): panel x = node x - 10, y (down) = 790 - node y.
    panel(c, 0, 0, 520, 780, fill=CREAM, border=PINK, r=28)
    ui.title_bar(c, 150, 14, 220, 48, color=PINK)
    caption(c, 260, 37, "선물함", 28, outline=shade(PINK, 0.4))
    rows = (("금메달 상자", ui.GOLD, 659), ("은메달 상자", "#c9d3dd", 593), ("동메달 상자", ui.BRONZE, 527),
            ("광고 상자", PURPLE, 461))
    for words, col, y in rows:
        top = 790 - y - 30
        c.add(rect(16, top, 488, 60, rx=16, fill="#fff0d8", stroke="#f0c890", stroke_width=2))
        c.add(text(84, top + 30, words, 20, fill=shade(col, 0.55)))
        c.add(circle(24 + 4, top + 30, 0, fill=col))
    # The mail list: (20, 17) to (482, 331) in node space.
    c.add(rect(10, 790 - 331 - 6, 462 + 4, 314 + 8, rx=16, fill="#f3e3cc", stroke="#e0c090", stroke_width=2))


def gift_box(colour, mark=None):
    def draw(c):
        c.add(ellipse(30, 52, 24, 4, fill="#000000", fill_opacity=0.2))
        c.add(rect(6, 22, 48, 30, rx=5, fill=c.linear([(0, shade(colour, 1.3)), (1, colour)]), stroke=shade(colour, 0.5),
                   stroke_width=2))
        c.add(rect(2, 14, 56, 12, rx=4, fill=shade(colour, 1.2), stroke=shade(colour, 0.5), stroke_width=2))
        c.add(rect(26, 14, 8, 38, fill=RED if colour != RED else YELLOW))
        for sgn in (-1, 1):
            c.add(ellipse(30 + sgn * 8, 10, 8, 5, fill=RED if colour != RED else YELLOW, stroke=shade(RED, 0.5),
                          stroke_width=1.5, transform=f"rotate({sgn * 25} {30 + sgn * 8} 10)"))
        if mark:
            mark(c)
    return draw


picture("sprite/present_1.png", 60, 56)(gift_box(ui.GOLD, lambda c: ui.medal(c, 44, 34, 20, color=ui.GOLD)))
picture("sprite/present_2.png", 60, 56)(gift_box("#c9d3dd", lambda c: ui.medal(c, 44, 34, 20, color="#c9d3dd")))
picture("sprite/present_3.png", 60, 56)(gift_box(ui.BRONZE, lambda c: ui.medal(c, 44, 34, 20, color=ui.BRONZE)))
picture("sprite/present_4.png", 60, 56)(gift_box(PURPLE, lambda c: ui.play_icon(c, 44, 38, 18)))
picture("sprite/present_5.png", 60, 56)(gift_box("#3fc0a0", lambda c: caption(c, 16, 37, "?", 18, outline=INK,
                                                                                  width=3)))


@picture("sprite/medal_gauge_1.png", 200, 18)
def _medal_gauge(c):
    ui.bar(c, 0, 0, 200, 18, ui.GOLD)


@picture("sprite/medal_gauge_2.png", 200, 18)
def _ad_gauge(c):
    ui.bar(c, 0, 0, 200, 18, PURPLE)


@picture("sprite/present_list.png", 462, 114)
def _mail_row(c):
    c.add(rect(0, 0, 462, 114, rx=16, fill=shade(PINK, 0.8)))
    c.add(rect(2, 2, 458, 108, rx=14, fill="#fffaf2"))
    c.add(rect(8, 8, 98, 98, rx=12, fill=WHITE, stroke="#f0c890", stroke_width=2))


@picture("sprite/training_ticket_10.png", 80, 56)
def _training_ticket(c):
    ui.ticket(c, 40, 28, 76, color=ORANGE)


# -- attendance -------------------------------------------------------------------------------------------

@picture("sprite/attendance.png", 400, 340)
def _attendance(c):
    # Card centred on the screen: card x = screen x - 70, y (down) = 650 - screen y. The game puts the day
    # stamps on the slots' centres (screen y 527, card y 123), each day's label above its slot (card y 87) and
    # its reward under it (icon at card y 153, amounts at 176 and 195, every other day lower); the close button (56 x 56) sits on the top right
    # corner at card (375, 30) and the claim button (240 x 64) over card y 250 to 314.
    panel(c, 0, 0, 400, 340, fill=CREAM, border=GREEN, r=28)
    ui.title_bar(c, 100, 14, 200, 46, color=GREEN)
    caption(c, 200, 36, "출석 체크", 28, outline=shade(GREEN, 0.4))
    c.add(rect(64, 70, 272, 136, rx=14, fill="#e7f6e2", stroke="#a8d89a", stroke_width=2))
    for i in range(8):
        x = 88 + 32 * i
        # The eighth day is the big one: its column is gold.
        fill = "#fff3c4" if i == 7 else WHITE
        c.add(rect(x - 15, 74, 30, 128, rx=8, fill=fill, stroke="#a8d89a" if i < 7 else "#e0b040", stroke_width=1.5))
        c.add(circle(x, 123, 12.5, fill=WHITE, stroke="#a8d89a", stroke_width=1.5, stroke_dasharray="3 2"))
    c.add(text(200, 226, "매일 접속하고 선물을 받아 가세요!", 18, fill="#4a6a3a"))


@picture("sprite/attendance_check.png", 30, 30)
def _attendance_stamp(c):
    c.add(circle(15, 15, 13, fill=RED, fill_opacity=0.9, stroke=WHITE, stroke_width=2))
    ui.check_mark(c, 15, 15.5, 16, color=WHITE, width=3.5)


# -- medal box ------------------------------------------------------------------------------------------

BOX_COLOURS = {1: ui.GOLD, 2: "#c9d3dd", 3: ui.BRONZE, 4: PURPLE, 5: "#3fc0a0"}


def chest_body(colour):
    """The open box: a chest whose lid stands open (the cover hides it until it bursts)."""
    def draw(c):
        dark = shade(colour, 0.5)
        c.add(path("M14,96 L24,40 H114 L124,96 Z", fill=shade(colour, 0.7), stroke=dark, stroke_width=3,
                   stroke_linejoin="round"))
        c.add(rect(10, 96, 118, 100, rx=10, fill=c.linear([(0, shade(colour, 1.2)), (1, shade(colour, 0.85))]),
                   stroke=dark, stroke_width=3))
        c.add(ellipse(69, 100, 54, 10, fill="#2a1a10"))
        c.add(ellipse(69, 100, 40, 6, fill="#ffe58a", fill_opacity=0.8))
        c.add(rect(10, 128, 118, 12, fill=shade(colour, 0.65)))
        c.add(rect(60, 122, 18, 24, rx=4, fill="#ffe58a", stroke=dark, stroke_width=2))
    return draw


def chest_cover(colour):
    """The closed chest, drawn over the open one (same canvas)."""
    def draw(c):
        dark = shade(colour, 0.5)
        c.add(rect(10, 96, 118, 100, rx=10, fill=c.linear([(0, shade(colour, 1.2)), (1, shade(colour, 0.85))]),
                   stroke=dark, stroke_width=3))
        c.add(path("M8,100 Q8,62 69,60 Q130,62 130,100 Z", fill=c.linear([(0, shade(colour, 1.4)), (1, colour)]),
                   stroke=dark, stroke_width=3))
        c.add(rect(8, 92, 122, 14, rx=5, fill=shade(colour, 0.7), stroke=dark, stroke_width=2))
        c.add(rect(60, 86, 18, 30, rx=4, fill="#ffe58a", stroke=dark, stroke_width=2))
        c.add(circle(69, 102, 3, fill=dark))
        c.add(rect(10, 140, 118, 12, fill=shade(colour, 0.65)))
        c.add(path("M24,76 Q44,66 62,66", fill="none", stroke=WHITE, stroke_opacity=0.6, stroke_width=4,
                   stroke_linecap="round"))
    return draw


for _t, _col in BOX_COLOURS.items():
    picture(f"sprite/medalbox_{_t}.png", 138, 206)(chest_body(_col))
    picture(f"sprite/medalbox_cover_{_t}.png", 138, 206)(chest_cover(_col))


@picture("sprite/medaleffect_1.png", 260, 260)
def _box_light(c):
    ui.rays(c, 130, 130, 130, 16, "#fff6b0", opacity=0.85)
    ui.glow(c, 130, 130, 90, color="#ffffff", strength=0.8)


@picture("sprite/medalbox_stage.png", 512, 792)
def _medalbox_stage(c):
    # The medal box's own stage, from near the bottom of the screen (y 8) to y 800, so the box, what it held and
    # the close button (screen y 100) stand on the popup and not on the menu's tab bar under it. Stage points:
    # x = screen x - 14, y (down) = 800 - screen y; the box stands at y 460, the contents rise to y 100.
    panel(c, 0, 0, 512, 792, fill="#2a2466", border=PURPLE, r=30)
    c.add(rect(12, 12, 488, 762, rx=22, fill=c.radial([(0, "#5a4bb0"), (0.6, "#30296f"), (1, "#1d1848")],
                                                      cy=0.55)))
    ui.rays(c, 256, 380, 330, 16, "#ffe9a0", opacity=0.16)
    # The shelf the contents rise to, and the floor the box stands on.
    c.add(rect(30, 56, 452, 150, rx=20, fill=WHITE, fill_opacity=0.06))
    c.add(ellipse(256, 462, 150, 30, fill="#000000", fill_opacity=0.25))
    c.add(ellipse(256, 458, 120, 20, fill="#ffe9a0", fill_opacity=0.18))
    for x, y, r in ((60, 260, 10), (452, 300, 12), (90, 560, 8), (430, 590, 9), (250, 40, 7), (40, 420, 7),
                    (470, 470, 8)):
        ui.star(c, x, y, r * 2, color="#fff3a0", outline="#e0a000")


@picture("sprite/medaleffect_3.png", 64, 64)
def _light_circle(c):
    ui.glow(c, 32, 32, 32, color="#ffffff", strength=1.0)


@picture("sprite/medaleffect_21.png", 130, 130)
def _item_light(c):
    ui.rays(c, 65, 65, 65, 12, "#fff0a0", opacity=0.8)


# -- rankings ---------------------------------------------------------------------------------------------

def ranking_dialog(medal_board):
    def draw(c):
        # Positions of the 540 x 960 space: picture x = x - 5, picture y (down) = 930 - y.
        colour = ORANGE if medal_board else BLUE
        panel(c, 0, 0, 530, 900, fill="#f4f8ff", border=colour, r=30)
        if not medal_board:
            for row, y in ((0, 860), (1, 800)):
                for k, x in enumerate((98, 270, 442)):
                    i = row * 3 + k
                    c.add(rect(x - 5 - 82, 930 - y - 25, 164, 50, rx=16, fill="#cfe0f5", stroke="#9fbde0",
                               stroke_width=2))
                    c.add(text(x - 5, 930 - y, ARENAS[i][0], 19 if len(ARENAS[i][0]) <= 6 else 17, fill="#2c4a70"))
        else:
            c.add(rect(24, 40, 482, 150, rx=18, fill="#fff0d8", stroke="#f0c890", stroke_width=2))
        for x, top, col in ((104, 619, "#c9d3dd"), (270, 647, ui.GOLD), (438, 603, ui.BRONZE)):
            c.add(rect(x - 5 - 62, 930 - top, 124, top - 500, rx=10, fill=col, stroke=shade(col, 0.6), stroke_width=3))
        c.add(rect(10, 930 - 494 - 6, 511, 358 + 12, rx=16, fill="#dde8f5"))
        c.add(rect(10, 930 - 110, 511, 76, rx=16, fill="#1b2538"))
    return draw


picture("sprite/ranking_popup.png", 530, 900)(ranking_dialog(False))
picture("sprite/ranking_popup_2.png", 530, 900)(ranking_dialog(True))


def arena_tab(index):
    def draw(c):
        name, colour = ARENAS[index - 1]
        c.add(rect(0, 0, 168, 52, rx=18, fill=shade(colour, 0.5)))
        c.add(rect(2, 2, 164, 48, rx=16, fill=c.linear([(0, shade(colour, 1.35)), (1, colour)])))
        caption(c, 84, 26, name, 20 if len(name) <= 6 else 18, outline=shade(colour, 0.4), width=3.5)
    return draw


for _i in range(1, len(ARENAS) + 1):
    picture(f"sprite/ranking_btn_{_i}.png", 168, 52)(arena_tab(_i))

picture("sprite/btn_rank_1.png", 200, 56)(lambda c: button_face(c, 0, 0, 200, 56, BLUE))
picture("sprite/btn_rank_2.png", 200, 56)(lambda c: button_face(c, 0, 0, 200, 56, ORANGE))
picture("sprite/btn_rank_3.png", 200, 56)(lambda c: button_face(c, 0, 0, 200, 56, GREY))


def rank_row(fill):
    def draw(c):
        c.add(rect(0, 0, 511, 64, rx=14, fill=fill))
        c.add(rect(0, 0, 511, 64, rx=14, fill="none", stroke=WHITE, stroke_opacity=0.25, stroke_width=2))
        c.add(circle(60, 32, 24, fill="#000000", fill_opacity=0.15))
    return draw


picture("sprite/rank_list_1.png", 511, 64)(rank_row("#3a5f94"))
picture("sprite/rank_list_2.png", 511, 64)(rank_row("#2c4a78"))


# -- race result ------------------------------------------------------------------------------------------

@picture("sprite/result_popup.png", 540, 830)
def _result_popup(c):
    # Same coordinates as the screen (picture y (down) = 830 - screen y). The podium stands on screen y 526,
    # above row 1 (496 +- 24); the rows are dark, for the white times and nicknames on them.
    panel(c, 10, 0, 520, 830, fill="#f4f8ff", border=BLUE, r=30)
    c.add(rect(26, 20, 488, 286, rx=20, fill=c.linear([(0, "#9fd8ff"), (1, "#e8f6ff")])))
    for x, top, col, n in ((84, 642, "#c9d3dd", "2"), (243, 668, ui.GOLD, "1"), (400, 624, ui.BRONZE, "3")):
        c.add(rect(x - 62, 830 - top, 124, top - 526, rx=10, fill=c.linear([(0, shade(col, 1.3)), (1, col)]),
                   stroke=shade(col, 0.6), stroke_width=3))
        c.add(text(x, 830 - top + 28, n, 26, fill=shade(col, 0.55)))
    for r in range(1, 9):
        y = 830 - (550 - 54 * r)
        c.add(rect(26, y - 24, 488, 48, rx=14, fill="#2f4a78" if r % 2 else "#3a5888"))
    c.add(line(26, 307, 514, 307, stroke="#9fbde0", stroke_width=2))


@picture("sprite/result_effect.png", 540, 170)
def _result_banner(c):
    # Centred at screen y 910, so it spans y 825 to 995: with the popup picture under it (its top at 830) the
    # result covers the whole screen and the race's HUD no longer shows behind it. The top 35 points lie above
    # the screen; the ribbon sits at screen y 910 (picture y 85).
    rng = random.Random(5)
    c.add(rect(0, 0, 540, 170, fill=c.linear([(0, "#07122b"), (0.6, "#12306a"), (1, "#1d4a8f")])))
    for x in (60, 170, 370, 480):
        ui.glow(c, x, 150, 70, color="#9fd8ff", strength=0.35)
    for _ in range(40):
        c.add(circle(rng.uniform(0, 540), rng.uniform(36, 160), rng.choice((0.8, 1.2, 1.6)), fill=WHITE,
                     fill_opacity=rng.uniform(0.3, 0.8)))
    for x, y, col in ((70, 70, "#ffd23c"), (470, 64, "#ff6fa5"), (150, 128, "#5cc3ff"), (400, 130, "#8fd63a")):
        for k in range(12):
            a = math.radians(k * 30)
            c.add(line(x + 8 * math.cos(a), y + 8 * math.sin(a), x + 24 * math.cos(a), y + 24 * math.sin(a),
                       stroke=col, stroke_width=3, stroke_linecap="round", stroke_opacity=0.85))
    ui.rays(c, 270, 85, 270, 18, YELLOW, opacity=0.35)
    c.add(path("M60,61 H480 L510,85 L480,109 H60 L30,85 Z", fill=shade(RED, 0.55)))
    c.add(path("M62,64 H478 L504,85 L478,106 H62 L36,85 Z", fill=c.linear([(0, "#ff7a6a"), (1, RED)])))
    caption(c, 270, 85, "경기 결과", 38, outline="#6a1010", width=6)
    for x, y, s in ((44, 100, 14), (496, 100, 16), (130, 48, 9), (410, 46, 10)):
        ui.star(c, x, y, s, color=YELLOW)


@picture("sprite/result_me.png", 500, 52)
def _result_me(c):
    # Over a dark row: a light wash keeps the red "완주실패" readable, the gold rim marks the row.
    c.add(rect(2, 2, 496, 48, rx=14, fill="#ffffff", fill_opacity=0.18, stroke="#ffc400", stroke_width=3))


@picture("sprite/icon_roulette.png", 110, 70)
def _roulette_button(c):
    button_face(c, 0, 0, 110, 70, PURPLE, r=20)
    ui.roulette_icon(c, 30, 32, 40)
    caption(c, 76, 32, "룰렛", 22, outline=shade(PURPLE, 0.4))


# -- finish-fail roulette -------------------------------------------------------------------------------

PRIZES = ["1보석", "골드 x2", "3보석", "1시간\n훈련권", "골드 x3", "랜덤박스", "5보석", "골드 x5", "10보석",
          "2시간\n훈련권", "골드 x9", "랜덤박스"]


@picture("sprite/roulette.png", 336, 336)
def _wheel(c):
    # 336 across: centred at screen (270, 486) the rim ends at y 320, clear of the spin button (top 313), and
    # the pin (centred 353 points up the wheel) dips into the rim.
    cx = cy = 168
    r = 160
    cols = ["#ff6b6b", "#ffd93d", "#6bc8ff", "#8be36b", "#ff9f43", "#b88bff"]
    c.add(circle(cx, cy, 166, fill="#6a3a1a"))
    c.add(circle(cx, cy, 163, fill="#ffcf4a"))
    # Prize i lies under the pin at the top when the wheel is turned by 15 - 30 i degrees (clockwise):
    # in the picture it spans 30 i - 30 .. 30 i degrees, counted clockwise from the top.
    for i, prize in enumerate(PRIZES):
        a0, a1 = math.radians(30 * i - 30 - 90), math.radians(30 * i - 90)
        c.add(path(f"M{cx},{cy} L{num(cx + r * math.cos(a0))},{num(cy + r * math.sin(a0))} A{r},{r} 0 0 1 "
                   f"{num(cx + r * math.cos(a1))},{num(cy + r * math.sin(a1))} Z", fill=cols[i % 6],
                   stroke=WHITE, stroke_width=2))
        mid = 30 * i - 15
        lines = prize.split("\n")
        g = []
        for k, ln in enumerate(lines):
            g.append(text(cx, cy - 114 + (k - (len(lines) - 1) / 2) * 18, ln, 16, fill=INK))
        c.add(group(g, transform=f"rotate({mid} {cx} {cy})"))
        # The prize's own picture between its words and the hub: a coin, a gem, a ticket or the random box.
        ix, iy = cx + 80 * math.sin(math.radians(mid)), cy - 80 * math.cos(math.radians(mid))
        if "골드" in prize:
            ui.coin(c, ix, iy, 24)
        elif "보석" in prize:
            ui.gem(c, ix, iy, 24)
        elif "훈련권" in prize:
            ui.ticket(c, ix, iy, 24)
        else:
            ui.gift(c, ix, iy + 2, 24, color=PURPLE)
    for i in range(24):
        a = math.radians(i * 15)
        c.add(circle(cx + 164 * math.cos(a), cy + 164 * math.sin(a), 3, fill=WHITE))


@picture("sprite/roulette_pin.png", 40, 52)
def _pin(c):
    c.add(path("M20,50 L4,16 A16,16 0 1 1 36,16 Z", fill=RED, stroke="#6a1010", stroke_width=2.5, stroke_linejoin="round"))
    c.add(circle(20, 16, 6, fill=WHITE))


@picture("sprite/roulette_background.png", 500, 640)
def _roulette_back(c):
    # Centred at (270, 480): picture x = x - 20, y (down) = 800 - y. The close button sits at (460, 715).
    panel(c, 0, 0, 500, 640, fill="#2c2250", border=PURPLE, r=30)
    c.add(text(250, 44, "완주실패 보상 룰렛", 30, fill=YELLOW, stroke="#3a1a6a", stroke_width=5))
    c.add(circle(250, 314, 184, fill="#3c2e70"))
    for i in range(16):
        a = math.radians(i * 22.5)
        c.add(circle(250 + 180 * math.cos(a), 314 + 180 * math.sin(a), 5, fill=YELLOW if i % 2 else WHITE))


@picture("sprite/finishFail.png", 130, 130)
def _finish_fail(c):
    c.add(circle(65, 66, 60, fill="#3a1a6a"))
    c.add(circle(65, 64, 58, fill=c.linear([(0, "#ffffff"), (1, "#e6dcff")]), stroke=PURPLE, stroke_width=5))
    c.add(text(65, 50, "완주실패", 22, fill=RED))
    c.add(path("M48,86 Q65,74 82,86", fill="none", stroke=INK, stroke_width=3, stroke_linecap="round"))
    for x in (52, 78):
        c.add(ellipse(x, 72, 3, 4, fill=INK))
    c.add(path("M44,96 L86,96", stroke=PURPLE, stroke_width=2, stroke_dasharray="4,4"))
    c.add(text(65, 106, "한 번 더!", 14, fill=PURPLE))

"""Pictures shared by many screens: dialog frames, the common buttons, currency icons, captions."""

import math

import ui
from catalogue import picture
from svg import circle, ellipse, polygon, rect, text
from ui import BLUE, GREEN, GREY, NAVY, ORANGE, PURPLE, RED, WHITE, YELLOW, button_face, caption, shade


def plain_button(color, r=None):
    """A button face the code writes its caption on."""
    def draw(c):
        button_face(c, 0, 0, c.w, c.h, color, r=r)
    return draw


def caption_button(color, words, size=None, icon=None, icon_size=None, r=None):
    """A button with its caption drawn in (the code puts no label on it)."""
    def draw(c):
        button_face(c, 0, 0, c.w, c.h, color, r=r)
        s = size or min(c.h * 0.42, (c.w - 16) / max(1, len(words)) * 1.05)
        cy = (c.h - max(3, round(c.h * 0.09))) / 2 + 1
        if icon:
            isz = icon_size or c.h * 0.55
            width = isz + 6 + len(words) * s * 0.95
            x0 = c.w / 2 - width / 2
            icon(c, x0 + isz / 2, cy, isz)
            caption(c, x0 + isz + 6, cy, words, s, outline=shade(color, 0.42), anchor="start")
        else:
            caption(c, c.w / 2, cy, words, s, outline=shade(color, 0.42))
    return draw


def register_plain(name, w, h, color, r=None):
    picture(name, w, h)(plain_button(color, r))


def register_caption(name, w, h, color, words, **kw):
    picture(name, w, h)(caption_button(color, words, **kw))


# -- frames ---------------------------------------------------------------------------------------------

@picture("common/pop_up_0.png", 60, 60)
def _popup_frame(c):
    # Nine-slice source: corners within 25 points, the middle 10 x 10 stretches.
    c.add(rect(0, 0, 60, 60, rx=20, fill=shade(BLUE, 0.55)))
    c.add(rect(2, 2, 56, 55, rx=18, fill=BLUE))
    c.add(rect(6, 6, 48, 47, rx=14, fill="#fffdf6"))
    c.add(rect(6, 6, 48, 12, rx=10, fill=WHITE))


@picture("common/toast_layout.png", 40, 40)
def _toast(c):
    # Tinted dark grey by the toast; drawn white so the tint is the colour.
    c.add(rect(0, 0, 40, 40, rx=16, fill=WHITE, fill_opacity=0.92))


@picture("common/ui_indicator.png", 96, 96)
def _spinner(c):
    for i in range(12):
        a = math.radians(i * 30 - 90)
        c.add(circle(48 + 34 * math.cos(a), 48 + 34 * math.sin(a), 5 + i * 0.35, fill=WHITE,
                     fill_opacity=round(0.15 + 0.85 * i / 11, 2)))


@picture("common/ui_touchToStart.png", 400, 64)
def _touch_to_start(c):
    caption(c, 200, 32, "화면을 터치해 주세요", 38, fill=WHITE, outline=NAVY, width=7)


# -- dialog and popup buttons -----------------------------------------------------------------------------

register_plain("sprite/btn_1.png", 140, 64, GREEN)          # common dialog, left/only button ("확인")
register_plain("sprite/btn_2.png", 140, 64, RED)            # common dialog, right button ("취소")
register_plain("sprite/btn_8.png", 220, 80, GREEN)          # registration "완료"
register_plain("sprite/btn_11.png", 160, 56, BLUE)          # medal box / settings close
register_plain("sprite/btn_5.png", 220, 50, BLUE)           # wardrobe: wear a colour
register_plain("sprite/btn_6.png", 110, 50, "#5a86c8")      # wardrobe: worn item
register_plain("sprite/btn_26.png", 110, 50, BLUE)          # wardrobe: wear an item
register_plain("sprite/btn_27.png", 110, 50, ORANGE)        # wardrobe: "레벨업"
register_plain("sprite/btn_28.png", 110, 50, GREY)          # wardrobe: nothing to do / face
register_plain("sprite/btn_agree.png", 300, 90, BLUE)       # terms: agree (tick at 72, 54)

register_caption("sprite/btn_21.png", 200, 64, GREEN, "확인")               # race result: back to the menu
register_caption("sprite/btn_24.png", 200, 64, GREY, "닫기")                # quest: close
register_caption("sprite/btn_22.png", 200, 64, BLUE, "장착하기")            # quest item: wear
register_caption("sprite/btn_23.png", 200, 64, "#8aa0b8", "장착중")         # quest item: already worn
# The stadium page centres it at y 36: 54 tall, it stands just above the bottom border of the arena card.
register_caption("sprite/btn_start.png", 220, 54, ORANGE, "경기 시작", size=28)
register_caption("sprite/btn_spin.png", 220, 66, ORANGE, "룰렛 돌리기", size=30)  # under the wheel, top at 313
register_caption("sprite/btn_present.png", 100, 56, GREEN, "받기", size=26)
register_caption("sprite/btn_attendance.png", 240, 64, ORANGE, "출석 보상 받기", size=28)
register_caption("sprite/btn_training.png", 200, 60, GREEN, "훈련 시작", size=28)
register_caption("sprite/btn_traing_1.png", 230, 72, GREEN, "훈련 시작", size=32)
register_caption("sprite/btn_traing_2.png", 230, 72, ORANGE, "훈련 완료", size=32)
register_caption("sprite/btn_skip.png", 96, 40, BLUE, "다음 ▶", size=19)
register_caption("sprite/btn_copy.png", 84, 44, GREY, "복사", size=20, icon=ui.copy_icon, icon_size=22)
register_caption("sprite/btn_coupon.png", 176, 56, PURPLE, "쿠폰 입력", size=24, icon=ui.ticket, icon_size=30)
register_caption("sprite/btn_notice.png", 176, 56, BLUE, "공지사항", size=24, icon=ui.megaphone, icon_size=30)
register_caption("sprite/btn_review.png", 176, 56, GREEN, "리뷰 쓰기", size=24, icon=ui.pencil, icon_size=30)
register_caption("sprite/btn_ranking.png", 96, 60, PURPLE, "랭킹", size=22, icon=ui.trophy, icon_size=28)


@picture("sprite/btn_board.png", 96, 60)
def _board_button(c):
    # The stadium marks an unread board with its badge centred at (74, 26) from the lower left: the megaphone
    # sits under it and the caption keeps to the free left half.
    button_face(c, 0, 0, c.w, c.h, BLUE)
    cy = (c.h - max(3, round(c.h * 0.09))) / 2 + 1
    caption(c, 30, cy, "공지", 22, outline=shade(BLUE, 0.42))
    ui.megaphone(c, 72, cy, 30)


register_caption("sprite/btn_19.png", 220, 64, RED, "광고 보기", size=28, icon=ui.play_icon, icon_size=34)
register_caption("sprite/btn_18.png", 170, 64, RED, "광고 보기", size=24, icon=ui.play_icon, icon_size=30)
register_caption("sprite/btn_training_ad.png", 190, 56, RED, "30분 단축", size=24, icon=ui.play_icon, icon_size=30)
register_caption("sprite/btn_shop_refresh.png", 100, 60, ui.TEAL, "갱신", size=24,
                 icon=ui.refresh, icon_size=28)


def price_button(color):
    """Buy buttons: the code places a currency icon and the price on them; an icon here would clash."""
    def draw(c):
        button_face(c, 0, 0, c.w, c.h, color)
    return draw


for _name, _w, _h, _col in (("sprite/btn_3.png", 220, 50, "#f2a516"), ("sprite/btn_4.png", 220, 50, PURPLE),
                            ("sprite/btn_7.png", 240, 50, GREEN), ("sprite/btn_10.png", 260, 56, GREEN),
                            ("sprite/btn_12.png", 200, 56, "#f2a516"), ("sprite/btn_13.png", 200, 56, PURPLE),
                            ("sprite/btn_15.png", 170, 56, PURPLE), ("sprite/btn_17.png", 170, 64, PURPLE),
                            ("sprite/btn_shop_1.png", 124, 30, "#f2a516"), ("sprite/btn_shop_2.png", 124, 30, PURPLE),
                            ("sprite/btn_shop_3.png", 124, 42, "#f2a516"), ("sprite/btn_shop_4.png", 124, 42, PURPLE)):
    picture(_name, _w, _h)(price_button(_col))


@picture("sprite/btn_training_cash.png", 190, 44)
def _quick_cash(c):
    # Finish now for gems; the price label sits at x 122.
    button_face(c, 0, 0, 190, 44, PURPLE, r=14)
    caption(c, 50, 20, "즉시완료", 19, outline=shade(PURPLE, 0.4))
    ui.gem(c, 100, 20, 22)


@picture("sprite/btn_training_ticket.png", 190, 44)
def _quick_ticket(c):
    button_face(c, 0, 0, 190, 44, ORANGE, r=14)
    caption(c, 48, 20, "즉시완료", 19, outline=shade(ORANGE, 0.4))
    ui.ticket(c, 98, 20, 24, color="#ffcf4a")


@picture("sprite/btn_cancel.png", 56, 56)
def _cancel(c):
    c.add(circle(28, 29, 26, fill=shade(RED, 0.5)))
    c.add(circle(28, 27, 25, fill=c.linear([(0, shade(RED, 1.35)), (1, RED)])))
    c.add(ellipse(28, 14, 16, 7, fill=WHITE, fill_opacity=0.3))
    ui.cross(c, 28, 27, 30, color=WHITE, width=6)


@picture("sprite/btn_plus.png", 26, 26)
def _btn_plus(c):
    c.add(circle(13, 13.5, 12.5, fill=shade(GREEN, 0.5)))
    c.add(circle(13, 12.5, 11.5, fill=c.linear([(0, shade(GREEN, 1.4)), (1, GREEN)])))
    ui.plus_sign(c, 13, 12.5, 16, width=3.6)


@picture("sprite/btn_setting.png", 52, 52)
def _btn_setting(c):
    c.add(circle(26, 27, 25, fill=shade(BLUE, 0.5)))
    c.add(circle(26, 26, 24, fill=c.linear([(0, shade(BLUE, 1.35)), (1, BLUE)])))
    ui.gear(c, 26, 26, 34)


@picture("sprite/plus.png", 20, 20)
def _plus(c):
    ui.plus_sign(c, 10, 10, 18, color=shade(GREEN, 0.5), width=6)
    ui.plus_sign(c, 10, 10, 18, color=WHITE, width=3)


@picture("sprite/arrow_up.png", 14, 16)
def _arrow_up(c):
    c.add(polygon([(7, 1), (13.5, 9), (9.5, 9), (9.5, 15), (4.5, 15), (4.5, 9), (0.5, 9)], fill="#3fd34a",
                  stroke="#1a6b20", stroke_width=1, stroke_linejoin="round"))


@picture("sprite/arrow_down.png", 14, 16)
def _arrow_down(c):
    c.add(polygon([(7, 15), (13.5, 7), (9.5, 7), (9.5, 1), (4.5, 1), (4.5, 7), (0.5, 7)], fill="#ff4a4a",
                  stroke="#7a1010", stroke_width=1, stroke_linejoin="round"))


@picture("sprite/icon_gold.png", 40, 40)
def _icon_gold(c):
    ui.coin(c, 20, 20, 36)


@picture("sprite/icon_cash.png", 40, 40)
def _icon_cash(c):
    ui.gem(c, 20, 21, 36)


@picture("sprite/icon_selection.png", 36, 36)
def _tick(c):
    ui.check_mark(c, 18, 18, 30, color=shade(GREEN, 0.45), width=8)
    ui.check_mark(c, 18, 18, 30, color="#5fe06a", width=4.5)


@picture("sprite/icon_upgrade.png", 44, 44)
def _icon_upgrade(c):
    c.add(circle(22, 23, 20, fill=shade(ORANGE, 0.5)))
    c.add(circle(22, 22, 19, fill=c.linear([(0, YELLOW), (1, ORANGE)])))
    c.add(polygon([(22, 8), (33, 21), (26, 21), (26, 34), (18, 34), (18, 21), (11, 21)], fill=WHITE,
                  stroke=shade(ORANGE, 0.45), stroke_width=1.5, stroke_linejoin="round"))


def badge(color, mark=None, mark_size=18):
    def draw(c):
        r = c.w / 2
        c.add(circle(r, r + 1, r - 1, fill=shade(color, 0.5)))
        c.add(circle(r, r, r - 2, fill=c.linear([(0, shade(color, 1.35)), (1, color)]), stroke=WHITE, stroke_width=2))
        if mark:
            caption(c, r, r, mark, mark_size, outline=shade(color, 0.4), width=2.5)
    return draw


picture("sprite/info_1.png", 34, 34)(badge(RED))                  # the gift count is written on it
picture("sprite/info_2.png", 34, 34)(badge(RED, "N", 19))         # something new waits
picture("sprite/info_3.png", 34, 34)(badge(ORANGE, "!", 21))      # no training running


def result_badge(number, color):
    def draw(c):
        ui.medal(c, 22, 20, 40, color=color, number=number)
    return draw


picture("sprite/result_1.png", 44, 44)(result_badge(1, ui.GOLD))
picture("sprite/result_2.png", 44, 44)(result_badge(2, "#b9c6d3"))
picture("sprite/result_3.png", 44, 44)(result_badge(3, ui.BRONZE))


# -- captions ---------------------------------------------------------------------------------------------

def word(words, size, fill=WHITE, outline=NAVY, width=None):
    def draw(c):
        caption(c, c.w / 2, c.h / 2, words, size, fill=fill, outline=outline, width=width)
    return draw


picture("sprite/font_5.png", 150, 44)(word("보상받기", 30, outline="#8a4a00", width=5))
picture("sprite/font_6.png", 280, 52)(word("무료 골드 받기", 34, fill=YELLOW, outline="#6b3a00", width=6))
picture("sprite/font_7.png", 280, 52)(word("상점 갱신", 34, fill=WHITE, outline=NAVY, width=6))


@picture("sprite/game_ready.png", 360, 160)
def _ready(c):
    ui.rays(c, 180, 80, 120, 12, YELLOW, opacity=0.35)
    caption(c, 180, 80, "준비!", 96, fill=YELLOW, outline="#7a3a00", width=12)


@picture("sprite/game_go.png", 360, 160)
def _go(c):
    ui.rays(c, 180, 80, 140, 16, "#ffffff", opacity=0.4)
    caption(c, 180, 80, "출발!", 104, fill="#ff5a3a", outline=WHITE, width=12)
    c.add(text(180, 80, "출발!", 104, fill="none", stroke="#7a1a00", stroke_width=2))


# -- the desktop host's stand-ins for the phone's own screens -----------------------------------------------
# One panel for all of them (the title on its bar, a picture of what stands in, the message and a hint line),
# the text dialog's field, and the banner strip. LayerHostOverlay and LayerHostTextInput place their nodes on
# these: the panel is 460 x 380 (title bar centred 41 from its top), the pictures 150 x 110.

@picture("sprite/host_panel.png", 460, 380)
def _host_panel(c):
    ui.panel(c, 0, 0, 460, 380, fill=ui.CREAM, border=BLUE, r=28)
    ui.title_bar(c, 70, 16, 320, 50, color=BLUE)


def _screen(c, x, y, w, h, top, bottom):
    c.add(rect(x, y, w, h, rx=12, fill=shade(NAVY, 0.8)))
    c.add(rect(x + 5, y + 5, w - 10, h - 10, rx=8, fill=c.linear([(0, top), (1, bottom)])))


@picture("sprite/host_board.png", 150, 110)
def _host_board(c):
    # A cork board with the players' notes pinned to it.
    c.add(rect(6, 6, 138, 98, rx=10, fill=ui.BROWN))
    c.add(rect(12, 12, 126, 86, rx=6, fill="#d9a86a"))
    for x, y, w, h, col, rot in ((20, 20, 44, 34, "#fff6b0", -6), (74, 18, 52, 30, "#bfe6ff", 4),
                                 (24, 60, 50, 30, "#ffd0e0", 3), (84, 54, 42, 38, WHITE, -4)):
        cx, cy = x + w / 2, y + h / 2
        c.add(rect(x, y, w, h, rx=3, fill=col, transform=f"rotate({rot} {cx} {cy})"))
        for k in range(2):
            c.add(rect(x + 6, y + 10 + k * 9, w - 14, 3, rx=1.5, fill=shade(col, 0.6),
                       transform=f"rotate({rot} {cx} {cy})"))
        c.add(circle(cx, y + 4, 3.5, fill=RED, stroke=shade(RED, 0.6), stroke_width=1))


@picture("sprite/host_notice.png", 150, 110)
def _host_notice(c):
    # The notices: a page of news and the megaphone that calls them out.
    c.add(rect(52, 10, 80, 92, rx=8, fill=WHITE, stroke=shade(BLUE, 0.6), stroke_width=3))
    c.add(rect(62, 22, 60, 10, rx=4, fill=BLUE))
    for k in range(4):
        c.add(rect(62, 42 + k * 13, 60 - (k % 2) * 14, 5, rx=2.5, fill="#c4cfdc"))
    ui.megaphone(c, 44, 60, 66)


@picture("sprite/host_coupon.png", 150, 110)
def _host_coupon(c):
    # A coupon ticket with its star and the dashed tear line.
    m = c.mask(rect(0, 0, 150, 110, fill=WHITE) + circle(10, 55, 12, fill="#000000") +
               circle(140, 55, 12, fill="#000000"))
    c.add(rect(4, 18, 142, 76, rx=12, fill=shade(ui.PINK, 0.6), mask=m))
    c.add(rect(7, 21, 136, 70, rx=10, fill=c.linear([(0, shade(ui.PINK, 1.3)), (1, ui.PINK)]), mask=m))
    for y in range(26, 88, 10):
        c.add(rect(102, y, 3, 6, rx=1.5, fill=WHITE, fill_opacity=0.85))
    ui.star(c, 56, 56, 46, color=YELLOW, outline="#e08a00")
    c.add(text(124, 57, "%", 26, fill=WHITE, stroke=shade(ui.PINK, 0.5), stroke_width=3))


@picture("sprite/host_ad.png", 150, 110)
def _host_ad(c):
    # An advertisement: a screen playing, with its badge.
    _screen(c, 8, 8, 134, 90, "#5cc3ff", "#2f86e8")
    ui.glow(c, 75, 52, 40, color=WHITE, strength=0.5)
    ui.play_icon(c, 75, 53, 54, back=RED)
    c.add(rect(14, 14, 34, 20, rx=6, fill=YELLOW, stroke=shade(YELLOW, 0.6), stroke_width=1.5))
    c.add(text(31, 24, "AD", 14, fill=NAVY))
    c.add(rect(40, 98, 70, 8, rx=4, fill=shade(NAVY, 0.8)))


@picture("sprite/host_field.png", 400, 64)
def _host_field(c):
    # The text dialog's field: sunk into the panel, white inside.
    c.add(rect(0, 0, 400, 64, rx=14, fill=shade(BLUE, 0.6)))
    c.add(rect(3, 3, 394, 58, rx=12, fill="#e8eef6"))
    c.add(rect(4, 6, 392, 54, rx=11, fill=WHITE))


@picture("sprite/host_banner.png", 540, 32)
def _host_banner(c):
    # The banner advertisement's strip along the top edge, with its badge at the left.
    c.add(rect(0, 0, 540, 32, fill=c.linear([(0, "#3a3f63"), (1, "#23263f")])))
    for x in range(-20, 560, 28):
        c.add(polygon([(x, 32), (x + 14, 0), (x + 24, 0), (x + 10, 32)], fill=WHITE, fill_opacity=0.05))
    c.add(rect(0, 30, 540, 2, fill=YELLOW, fill_opacity=0.7))
    c.add(rect(8, 6, 34, 20, rx=6, fill=YELLOW))
    c.add(text(25, 16, "AD", 13, fill=NAVY))

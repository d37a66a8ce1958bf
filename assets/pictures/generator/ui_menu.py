"""The wardrobe, the store, training and their dialogs."""

import figure
import ui
from catalogue import picture
from svg import circle, ellipse, group, line, path, polygon, rect, text
from ui import BLUE, CREAM, GREEN, INK, ORANGE, PURPLE, RED, WHITE, YELLOW, button_face, caption, panel, shade


# -- wardrobe (character tab) ---------------------------------------------------------------------------

CATEGORIES = {
    "deco": ("장식", lambda c, x, y, s: ui.bow_icon(c, x, y, s)),
    "hat": ("모자", lambda c, x, y, s: ui.cap_icon(c, x, y, s)),
    "hair": ("헤어", lambda c, x, y, s: ui.hair_icon(c, x, y, s)),
    "face": ("얼굴", lambda c, x, y, s: ui.face_icon(c, x, y, s)),
    "skin": ("피부", lambda c, x, y, s: ui.face_icon(c, x, y, s, color="#e8b48a")),
    "top": ("상의", lambda c, x, y, s: ui.tshirt(c, x, y, s, color="#ff7a7a")),
    "pants": ("하의", lambda c, x, y, s: ui.shorts(c, x, y, s, color=BLUE)),
    "pet": ("펫", lambda c, x, y, s: ui.paw(c, x, y, s)),
    "vehicle": ("탈것", lambda c, x, y, s: ui.wheel_icon(c, x, y, s)),
    "wing": ("날개", lambda c, x, y, s: ui.wing_icon(c, x, y, s)),
}


def category_button(key, on, locked=False):
    words, icon = CATEGORIES[key]

    def draw(c):
        colour = "#2f86e8" if on else ("#9aa6b4" if locked else "#eef3f9")
        button_face(c, 0, 0, 100, 44, colour, r=14)
        icon(c, 24, 20, 26)
        ink = WHITE if on or locked else "#2c4a70"
        c.add(text(64, 20, words, 20, fill=ink, stroke=shade(colour, 0.45) if on or locked else None,
                   stroke_width=3 if on or locked else None))
        if locked:
            ui.lock(c, 88, 10, 14, color="#4a5563")
    return draw


for _key in ("deco", "hat", "hair", "face", "skin", "top", "pants"):
    picture(f"sprite/btn_shop_{_key}_off.png", 100, 44)(category_button(_key, False))
    picture(f"sprite/btn_shop_{_key}_on.png", 100, 44)(category_button(_key, True))
for _key in ("pet", "vehicle", "wing"):
    picture(f"sprite/btn_shop_{_key}_off.png", 100, 44)(category_button(_key, False, locked=True))


@picture("sprite/shop_info.png", 262, 420)
def _shop_info(c):
    panel(c, 0, 0, 262, 420, fill="#f4f8ff", border=BLUE, r=22)
    ui.title_bar(c, 56, 10, 150, 38, color=BLUE)           # "내 정보" is written here
    c.add(ellipse(131, 250, 78, 18, fill="#cfe0f5"))
    for k, x in enumerate((44, 104, 164, 224)):
        c.add(rect(x - 27, 228, 54, 54, rx=12, fill=WHITE, stroke="#9fbde0", stroke_width=2))
    ui.inset(c, 14, 296, 234, 110, fill="#e3ecf8")


@picture("sprite/shop_item.png", 262, 260)
def _shop_item(c):
    panel(c, 0, 0, 262, 260, fill=CREAM, border=ORANGE, r=22)
    c.add(rect(18, 40, 90, 90, rx=16, fill=WHITE, stroke="#f0c890", stroke_width=2))
    ui.inset(c, 116, 40, 132, 94, fill="#fff0d8")
    ui.inset(c, 14, 142, 234, 50, fill="#fff0d8")


def list_entry(fill, border):
    def draw(c):
        c.add(rect(0, 0, 263, 114, rx=16, fill=shade(border, 0.8)))
        c.add(rect(2, 2, 259, 108, rx=14, fill=fill))
        c.add(rect(8, 8, 98, 98, rx=12, fill=WHITE, stroke=border, stroke_width=2))
        c.add(rect(114, 62, 140, 44, rx=10, fill="#1b2538", fill_opacity=0.8))
    return draw


picture("sprite/shop_list.png", 263, 114)(list_entry("#f4f8ff", "#9fbde0"))
picture("sprite/shop_color_1.png", 263, 114)(list_entry("#fff6ea", "#f0c890"))


@picture("sprite/shop_color_2.png", 90, 90)
def _swatch(c):
    # Tinted with the colour of the entry: white with a light rim.
    c.add(rect(2, 2, 86, 86, rx=18, fill=WHITE, stroke="#d0d0d0", stroke_width=3))
    c.add(ellipse(30, 24, 18, 8, fill="#f0f0f0"))


@picture("sprite/shop_level.png", 64, 24)
def _level(c):
    c.add(rect(0, 0, 64, 24, rx=12, fill="#1b2538"))
    c.add(rect(2, 2, 60, 20, rx=10, fill="none", stroke="#ffd23c", stroke_width=1.5))


@picture("sprite/shop_mounting.png", 70, 28)
def _worn(c):
    c.add(rect(0, 0, 70, 28, rx=14, fill=shade(GREEN, 0.5)))
    c.add(rect(1.5, 1.5, 67, 24, rx=12, fill=GREEN))
    c.add(text(35, 13, "장착중", 16, fill=WHITE))


@picture("sprite/shop_select.png", 263, 114)
def _select(c):
    c.add(rect(2, 2, 259, 110, rx=15, fill="none", stroke="#ffd23c", stroke_width=4))
    c.add(rect(5, 5, 253, 104, rx=13, fill="none", stroke=WHITE, stroke_width=1.5))


# -- store --------------------------------------------------------------------------------------------

@picture("sprite/shop_tap.png", 520, 780)
def _store_panel(c):
    panel(c, 0, 56, 520, 724, fill="#f4f8ff", border=PURPLE, r=26)
    for x, words in ((20, "아이템"), (210, "업그레이드")):
        c.add(rect(x, 4, 180, 60, rx=18, fill=shade(PURPLE, 0.6)))
        c.add(rect(x + 2, 6, 176, 54, rx=16, fill="#c9b6ee"))
        c.add(text(x + 90, 32, words, 24, fill="#5a3d9a"))


def store_tab(words):
    def draw(c):
        c.add(rect(0, 0, 180, 56, rx=18, fill=shade(PURPLE, 0.5)))
        c.add(rect(2, 2, 176, 54, rx=16, fill=c.linear([(0, shade(PURPLE, 1.4)), (1, PURPLE)])))
        caption(c, 90, 28, words, 26, outline=shade(PURPLE, 0.4))
    return draw


picture("sprite/shop_tap_btn_1.png", 180, 56)(store_tab("아이템"))
picture("sprite/shop_tap_btn_3.png", 180, 56)(store_tab("업그레이드"))


@picture("sprite/shop_img1.png", 200, 240)
def _clerk(c):
    ui.glow(c, 100, 130, 100, color="#fff2c0", strength=0.6)
    c.add(rect(10, 190, 180, 46, rx=12, fill="#a0603a", stroke="#5a3018", stroke_width=3))
    c.add(rect(10, 190, 180, 10, rx=5, fill="#c07a4a"))
    figure.whole_figure(c, (255, 228, 219), (255, 152, 71), (38, 38, 38), hair=11, face=13, head=46, deco=4,
                        transform="translate(100 236) scale(1.75) translate(-60 -150)", shadow_on=False)


@picture("sprite/shop_tap_popup.png", 300, 150)
def _clerk_bubble(c):
    ui.speech_bubble(c, 20, 6, 274, 136, fill=WHITE, outline="#5a3d9a", tail="left", r=24)


@picture("sprite/shop_sell.png", 135, 200)
def _slot(c):
    c.add(rect(0, 0, 135, 200, rx=18, fill=shade(PURPLE, 0.7)))
    c.add(rect(2, 2, 131, 194, rx=16, fill=c.linear([(0, "#ffffff"), (1, "#ece4fa")])))
    c.add(rect(8, 30, 119, 110, rx=14, fill="#f7f3ff", stroke="#d6c8f2", stroke_width=2))


@picture("sprite/store_item_blind.png", 135, 200)
def _slot_blind(c):
    c.add(rect(0, 0, 135, 200, rx=18, fill="#000000", fill_opacity=0.6))


@picture("sprite/sale_compelete.png", 130, 64)
def _sold(c):
    g = [rect(6, 10, 118, 44, rx=10, fill="none", stroke=RED, stroke_width=5),
         text(65, 32, "판매완료", 28, fill=RED)]
    c.add(group(g, transform="rotate(-12 65 32)"))


def grade_light(colour, n, strength):
    def draw(c):
        cx = c.w / 2
        if n:
            ui.rays(c, cx, cx, cx, n, colour, opacity=strength)
        ui.glow(c, cx, cx, cx * 0.8, color=colour, strength=strength)
    return draw


picture("sprite/light_grade1.png", 120, 120)(grade_light("#ffffff", 0, 0.8))
picture("sprite/light_grade2.png", 120, 120)(grade_light("#9fd8ff", 10, 0.7))
picture("sprite/light_grade3.png", 130, 130)(grade_light("#ffd84a", 14, 0.85))


@picture("sprite/shop_upgrade.png", 520, 600)
def _upgrade_back(c):
    # It lies on the tab panel (shop_tap.png, as wide): a frame of its own would stand inside the panel's
    # frame, so it is only a soft wash behind the two boosters, within the panel's border.
    c.add(rect(16, 14, 488, 572, rx=20, fill="#ebe3fa", fill_opacity=0.6))


@picture("sprite/shop_upgrade_list_1.png", 490, 200)
def _upgrade_row(c):
    c.add(rect(0, 0, 490, 200, rx=20, fill=shade(PURPLE, 0.75)))
    c.add(rect(2, 2, 486, 194, rx=18, fill=c.linear([(0, "#ffffff"), (1, "#efe8fb")])))
    c.add(rect(14, 40, 130, 130, rx=18, fill="#fff7e0", stroke="#f0c890", stroke_width=2))


@picture("sprite/shop_upgrade_1.png", 110, 110)
def _tap_booster(c):
    ui.glow(c, 55, 55, 54, color="#fff2a0", strength=0.7)
    c.add(circle(55, 58, 36, fill=shade(BLUE, 1.5), stroke=BLUE, stroke_width=3))
    figure_hand = [path("M48,30 Q48,22 55,22 Q62,22 62,30 L62,56 Q70,52 76,58 L78,82 Q76,94 62,94 L50,94 "
                        "Q40,92 38,80 L36,62 Q36,56 44,58 Z", fill=WHITE, stroke=INK, stroke_width=3,
                        stroke_linejoin="round")]
    c.add(group(figure_hand))
    ui.lightning(c, 86, 30, 26)
    c.add(text(30, 28, "TAP", 16, fill=RED, stroke=WHITE, stroke_width=3))


@picture("sprite/shop_upgrade_2.png", 110, 110)
def _timed_booster(c):
    ui.glow(c, 55, 55, 54, color="#ffd0a0", strength=0.7)
    ui.flame(c, 55, 56, 84)
    ui.stopwatch(c, 55, 64, 44, color=WHITE, hand=INK, rim="#3a4a5e")


def name_caption(words, colour):
    def draw(c):
        c.add(rect(0, 4, 220, 38, rx=19, fill=shade(colour, 0.5)))
        c.add(rect(2, 6, 216, 33, rx=16, fill=c.linear([(0, shade(colour, 1.35)), (1, colour)])))
        caption(c, 110, 23, words, 24, outline=shade(colour, 0.4), width=4)
    return draw


picture("sprite/shop_upgrade_name_1.png", 220, 44)(name_caption("훈련 부스터", BLUE))
picture("sprite/shop_upgrade_name_2.png", 220, 44)(name_caption("경기 부스터", ORANGE))


@picture("sprite/progress_upgrade_0.png", 260, 20)
def _progress_back(c):
    ui.gauge_frame(c, 0, 0, 260, 20)


@picture("sprite/progress_upgrade_1.png", 260, 20)
def _progress_fill(c):
    ui.bar(c, 0, 0, 260, 20, ORANGE)


# -- store dialogs -------------------------------------------------------------------------------------

@picture("sprite/store_item_buy.png", 380, 330)
def _item_dialog(c):
    panel(c, 0, 0, 380, 330, fill=CREAM, border=PURPLE, r=26)
    ui.title_bar(c, 40, 12, 300, 42, color=PURPLE)
    c.add(circle(66, 120, 50, fill=WHITE, stroke="#d6c8f2", stroke_width=3))
    ui.inset(c, 122, 70, 238, 94, fill="#2c2250", opacity=0.9)
    # The description's inset, centred at (190, 125) from the bottom, where the level-up dialog puts it: its
    # text box is 326 wide and left-aligned there, so the inset reaches 13 points past it on each side.
    ui.inset(c, 14, 170, 352, 70, fill="#2c2250", opacity=0.9)


@picture("sprite/popup_ad.png", 430, 320)
def _ad_dialog(c):
    panel(c, 0, 0, 430, 320, fill=CREAM, border=ORANGE, r=26)
    ui.title_bar(c, 70, 14, 290, 52, color=ORANGE)
    ui.inset(c, 24, 82, 382, 130, fill="#fff0d8")


@picture("sprite/popup_gold.png", 406, 330)
def _gold_dialog(c):
    panel(c, 0, 0, 406, 330, fill=CREAM, border="#f2a516", r=26)
    ui.title_bar(c, 78, 14, 250, 46, color="#f2a516")
    caption(c, 203, 36, "골드 교환", 28, outline="#7a4a00")
    # The knob slides from x 50 to 356 at y 215 (from the bottom): y 115 here.
    ui.gauge_frame(c, 40, 106, 326, 18)
    c.add(rect(44, 110, 318, 10, rx=5, fill="#ffd23c", fill_opacity=0.5))
    for x in (50, 203, 356):
        c.add(line(x, 128, x, 136, stroke="#7a4a00", stroke_width=2))
    ui.inset(c, 30, 150, 346, 54, fill="#fff0d8")
    c.add(polygon([(203 - 10, 168), (203 + 10, 177), (203 - 10, 186)], fill="#f2a516"))


# -- training ------------------------------------------------------------------------------------------

@picture("sprite/training_popup.png", 500, 720)
def _training_panel(c):
    panel(c, 0, 0, 500, 720, fill="#eef7ff", border=GREEN, r=28)
    c.add(rect(20, 90, 460, 330, rx=22, fill=c.linear([(0, "#cfeaff"), (1, "#e8f6ff")])))
    for x in range(40, 480, 70):
        c.add(rect(x, 110, 40, 90, rx=8, fill=WHITE, fill_opacity=0.6))
    c.add(rect(20, 340, 460, 80, rx=0, fill="#b8c8d8"))
    c.add(rect(20, 336, 460, 6, fill="#8fa3b8"))
    ui.inset(c, 30, 440, 440, 120, fill="#e3ecf8")
    ui.inset(c, 30, 572, 440, 130, fill="#e3ecf8")


@picture("sprite/training_title.png", 320, 60)
def _training_title(c):
    c.add(path("M18,6 H302 L316,30 L302,54 H18 L4,30 Z", fill=shade(GREEN, 0.5)))
    c.add(path("M20,9 H300 L312,30 L300,51 H20 L8,30 Z", fill=c.linear([(0, shade(GREEN, 1.35)), (1, GREEN)])))
    caption(c, 160, 30, "트레이닝 센터", 30, outline=shade(GREEN, 0.4), width=5)


def treadmill(frame):
    def draw(c):
        # The runner stands at (115, 178) (its middle); the belt top is at y 98 from the bottom (162 here).
        c.add(path("M40,40 L60,40 L74,150", fill="none", stroke="#5a6b80", stroke_width=10, stroke_linecap="round"))
        c.add(path("M190,40 L170,40 L156,150", fill="none", stroke="#5a6b80", stroke_width=10, stroke_linecap="round"))
        c.add(rect(24, 30, 182, 20, rx=10, fill="#3a4a5e"))
        c.add(rect(86, 22, 58, 28, rx=6, fill="#1b2538", stroke="#5a6b80", stroke_width=2))
        c.add(rect(92, 28, 46, 16, rx=3, fill="#43d14a" if frame == 1 else "#2fa83a"))
        c.add(rect(6, 160, 218, 40, rx=20, fill="#2a3444"))
        stripes = [rect(14 + ((i * 26 + (13 if frame == 2 else 0)) % 208), 164, 12, 32, fill="#3c4a5e") for i in range(8)]
        c.add(group(stripes, clip_path=c.clip(rect(10, 164, 210, 32, rx=16))))
        c.add(rect(6, 158, 218, 8, rx=4, fill="#4a5a70"))
        for x in (26, 204):
            c.add(circle(x, 180, 14, fill="#7d8b9c", stroke="#3a4a5e", stroke_width=3))
            c.add(line(x - 8, 180, x + 8, 180, stroke="#3a4a5e", stroke_width=2,
                       transform=f"rotate({45 if frame == 2 else 0} {x} 180)"))
        c.add(rect(0, 198, 230, 24, rx=8, fill="#5a6b80"))
        c.add(rect(20, 222, 30, 36, rx=6, fill="#3a4a5e"))
        c.add(rect(180, 222, 30, 36, rx=6, fill="#3a4a5e"))
    return draw


picture("sprite/training_1.png", 230, 260)(treadmill(1))
picture("sprite/training_2.png", 230, 260)(treadmill(2))


def run_effect(frame):
    def draw(c):
        off = 0 if frame == 1 else 14
        for i, (y, ln) in enumerate(((20, 60), (44, 90), (68, 70), (92, 100))):
            x = 130 - ln - ((i * 9 + off) % 24)
            c.add(line(x, y, x + ln, y, stroke=WHITE, stroke_width=6, stroke_linecap="round", stroke_opacity=0.9))
            c.add(line(x, y, x + ln, y, stroke="#5cb8ff", stroke_width=2.5, stroke_linecap="round"))
    return draw


picture("sprite/run_effect_1.png", 140, 120)(run_effect(1))
picture("sprite/run_effect_2.png", 140, 120)(run_effect(2))


@picture("sprite/training_gauge.png", 400, 26)
def _training_gauge(c):
    ui.bar(c, 0, 0, 400, 26, GREEN)


@picture("sprite/sweat.png", 16, 22)
def _sweat(c):
    c.add(path("M8,1 Q15,12 14,15 A6,6 0 0 1 2,15 Q1,12 8,1 Z", fill="#8fd8ff", stroke="#2f86e8", stroke_width=1.5))
    c.add(ellipse(6, 14, 1.6, 2.6, fill=WHITE, fill_opacity=0.8))


@picture("sprite/training_popup_2.png", 408, 330)
def _duration_dialog(c):
    panel(c, 0, 0, 408, 330, fill=CREAM, border=GREEN, r=26)
    ui.title_bar(c, 84, 12, 240, 44, color=GREEN)        # "훈련선택" is written here
    # Stops at x 45, 151, 257, 363; the cursor rides at y 186 from the bottom (144 here).
    ui.gauge_frame(c, 35, 136, 338, 16)
    c.add(rect(39, 140, 330, 8, rx=4, fill=shade(GREEN, 1.4)))
    for x in (45, 151, 257, 363):
        c.add(circle(x, 144, 9, fill=WHITE, stroke=shade(GREEN, 0.5), stroke_width=3))
    ui.inset(c, 24, 70, 360, 48, fill="#e7f6e2")


@picture("sprite/cursor.png", 44, 52)
def _cursor(c):
    c.add(polygon([(22, 50), (12, 34), (32, 34)], fill=shade(ORANGE, 0.5)))
    c.add(circle(22, 22, 19, fill=shade(ORANGE, 0.5)))
    c.add(circle(22, 21, 17, fill=c.linear([(0, YELLOW), (1, ORANGE)]), stroke=WHITE, stroke_width=3))
    ui.stopwatch(c, 22, 21, 18, color=WHITE, hand=shade(ORANGE, 0.4), rim=shade(ORANGE, 0.4))

"""Pictures of the runner figure under sprite/character/."""

import figure
from catalogue import picture
from figure import H, TYPE_PANTS, TYPE_SHIRTS, W

BASE = "sprite/character/base/"


@picture(BASE + "shadow.png", W, H)
def _shadow(c):
    figure.shadow(c)


@picture(BASE + "booster.png", W, H)
def _booster(c):
    figure.booster(c)


@picture(BASE + "shirts_0.png", W, H)
def _shirts(c):
    figure.shirts_base(c)


@picture(BASE + "shirts_1.png", W, H)
def _shirts_1(c):
    # Second colour base, like the pants' pose 1. The shirt does not change with the pose, so it is the
    # same white shirt as shirts_0 (which is what the figure opens).
    figure.shirts_base(c)


@picture(BASE + "pants_0.png", W, H)
def _pants0(c):
    figure.pants_base(c, 0)


@picture(BASE + "pants_1.png", W, H)
def _pants1(c):
    figure.pants_base(c, 1)


for _pose in (0, 1, 2):
    picture(BASE + f"skin_{_pose}.png", W, H)(lambda c, p=_pose: figure.skin(c, p))

# The AI runner's monitor head is hand-written (assets/pictures/svg/sprite/character/ai/monitor.svg); this
# entry only fixes its canvas, the figure's.
picture("sprite/character/ai/monitor.png", W, H)(lambda c: None)


def equipment_pictures(rows):
    """(name, w, h, draw) for every equipment row: its item picture and, for shirts and pants, the worn one."""
    out = []
    for row in rows:
        i, t, g = row["equipID"], row["equipType"], row["equipGrade"]
        out.append((f"sprite/character/{i}.png", W, H,
                    lambda c, i=i, t=t, g=g: figure.draw_item_picture(c, i, t, g)))
        if t == TYPE_SHIRTS:
            out.append((BASE + f"shirts_{i}.png", W, H, lambda c, i=i, t=t, g=g: figure.draw_worn(c, i, t, g)))
        elif t == TYPE_PANTS:
            out.append((BASE + f"pants_{i}.png", W, H, lambda c, i=i, t=t, g=g: figure.draw_worn(c, i, t, g)))
    return out

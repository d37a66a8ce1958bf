"""Every picture the game opens: its size and how it is drawn.

Fixed pictures register themselves with @picture in the family modules (ui_*.py, race.py); the pictures
that exist once per equipment row are added from the equipment table.
"""

from svg import Canvas


class Picture:
    def __init__(self, name, w, h, draw):
        self.name, self.size, self.draw = name, (w, h), draw

    def svg(self):
        c = Canvas(*self.size)
        self.draw(c)
        return c.svg()


_FIXED = {}


def picture(name, w, h):
    def register(fn):
        if name in _FIXED:
            raise ValueError(f"picture drawn twice: {name}")
        _FIXED[name] = Picture(name, w, h, fn)
        return fn
    return register


def pictures(equipment):
    # The family modules fill _FIXED when imported.
    import figure_pictures, ui_common, ui_lobby, ui_menu, ui_rewards, race  # noqa: F401
    out = dict(_FIXED)
    for name, w, h, draw in figure_pictures.equipment_pictures(equipment):
        out[name] = Picture(name, w, h, draw)
    return out

"""Interface art: panels, buttons, bars, icons and the level-target tiles.

Icons share one look: a dark outline, a vertical colour ramp and a soft gloss on the upper
half, so they stay legible at 64 px and sit well on both light and dark panels.
"""
import math

import numpy as np

from raster import (Arc, Canvas, Circle, Ellipse, Fn, Poly, RRect, Ring, Seg, Union, blur,
                    edge, rgb, rotate_pts, smoothstep, star_points, vgrad, bbox_y)
from balls import ball, draw_bolt, palette, sphere_shade
from board import bomb_art, gold_star, ice, rocket_art

OUTLINE = '#2a1846'


def filled(c, shape, top, bottom, outline=OUTLINE, ow=5.0, gloss=0.28):
    """Outlined, ramp-filled, glossed shape: the house style of every icon."""
    if outline:
        c.paint(shape.mask(c, grow=ow), outline)
    m = shape.mask(c)
    y0, y1 = bbox_y(m, c)
    c.paint(m, vgrad(c, y0, y1, top, bottom))
    if gloss:
        inset = shape.mask(c, grow=-ow * 0.6)
        band = smoothstep(y0 + (y1 - y0) * 0.55, y0 + (y1 - y0) * 0.3, c.Y)
        c.paint(inset * band, '#ffffff', gloss)
    return m


def glyph(c, shape, ow=5.0):
    """White symbol with outline, for icons that sit on coloured buttons."""
    return filled(c, shape, '#ffffff', '#dcd6f0', ow=ow, gloss=0)


# ---------------------------------------------------------------- panels, buttons, bars

def panel(dark=False, size=256):
    c = Canvas(size, size)
    m = 6
    outer = RRect(m, m, size - m, size - m, 44)
    if dark:
        c.paint(outer.mask(c, grow=2), '#120b33')
        c.paint(outer.mask(c), '#8a73ff')
        inner = RRect(m + 8, m + 8, size - m - 8, size - m - 8, 36)
        c.paint(inner.mask(c), vgrad(c, m, size - m, '#3a2d86', '#221a5c'))
        c.paint(edge(np.abs(inner.dist(c.X, c.Y) + 3) - 1.2, c.ss), '#ffffff', 0.12)
    else:
        c.paint(outer.mask(c, grow=2), '#2a1846')
        c.paint(outer.mask(c), '#7a5cf0')
        inner = RRect(m + 8, m + 8, size - m - 8, size - m - 8, 36)
        c.paint(inner.mask(c), vgrad(c, m, size - m, '#fffaf2', '#eadff8'))
        c.paint(edge(np.abs(inner.dist(c.X, c.Y) + 3) - 1.5, c.ss), '#ffffff', 0.9)
    return c.image()


BUTTONS = {
    'green': ('#8cf06a', '#2fb53c', '#17702a'),
    'blue': ('#7fd0ff', '#2f7dea', '#1b3f9e'),
    'red': ('#ff8a86', '#e8344a', '#8e1029'),
    'yellow': ('#fff07a', '#ffb81f', '#b06a00'),
    'grey': ('#e4e2ef', '#9a97b0', '#55536b'),
}


def button(name, w=256, h=112):
    top, mid, lip = BUTTONS[name]
    c = Canvas(w, h)
    m = 4
    r = 40
    base = RRect(m, m + 6, w - m, h - m, r)
    c.paint(base.mask(c, grow=1.5), OUTLINE)
    c.paint(base.mask(c), lip)  # the darker lip below makes it read as pressable
    face = RRect(m, m, w - m, h - m - 10, r)
    c.paint(face.mask(c, grow=1.5), OUTLINE)
    c.paint(face.mask(c), vgrad(c, m, h - m - 10, top, mid))
    gl = RRect(m + 16, m + 6, w - m - 16, m + (h - 10) * 0.42, 20)
    c.paint(gl.mask(c), '#ffffff', 0.35)
    c.paint(Circle(m + 24, m + 18, 5).mask(c), '#ffffff', 0.8)
    return c.image()


def bar(fill, w=256, h=40):
    c = Canvas(w, h)
    r = RRect(3, 3, w - 3, h - 3, (h - 6) / 2)
    if fill:
        c.paint(r.mask(c, grow=1), OUTLINE)
        c.paint(r.mask(c), vgrad(c, 3, h - 3, '#b6ff6a', '#2fb53c'))
        g = RRect(14, 8, w - 14, h * 0.42, 6)
        c.paint(g.mask(c), '#ffffff', 0.45)
    else:
        c.paint(r.mask(c, grow=1), '#120b33')
        c.paint(r.mask(c), vgrad(c, 3, h - 3, '#140d3a', '#2f2470'))
        c.paint(edge(np.abs(r.dist(c.X, c.Y) + 1.5) - 1, c.ss) * (c.Y > h / 2), '#8a73ff', 0.6)
    return c.image()


def loading(size=128):
    """The loading spinner: a ring of dots that brighten round the circle, so a turn reads."""
    c = Canvas(size, size)
    cx = cy = size / 2
    n = 10
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = cx + math.cos(a) * size * 0.36, cy - math.sin(a) * size * 0.36
        r = size * (0.05 + 0.045 * i / (n - 1))
        c.paint(Circle(x, y, r).mask(c, grow=3), OUTLINE, 0.35 + 0.65 * i / (n - 1))
        c.paint(Circle(x, y, r).mask(c), '#ffffff', 0.3 + 0.7 * i / (n - 1))
    return c.image()


def circle(size=128):
    c = Canvas(size, size)
    c.paint(Circle(size / 2, size / 2, size / 2 - 1).mask(c), '#ffffff')
    return c.image()


# ---------------------------------------------------------------- icons (128 px)

def heart_pts(cx, cy, s, n=120):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * s, cy - y * s))
    return pts


def i_heart(c):
    filled(c, Poly(heart_pts(64, 62, 3.3)), '#ff7a8a', '#e0102e')
    c.paint(Ellipse(42, 40, 12, 7, -35).mask(c), '#ffffff', 0.8)


def coin_art(c, cx, cy, R):
    c.paint(Circle(cx, cy, R).mask(c, grow=4), OUTLINE)
    c.paint(Circle(cx, cy + 3, R).mask(c), '#b86b00')
    c.paint(Circle(cx, cy, R - 3).mask(c), vgrad(c, cy - R, cy + R, '#fff07a', '#ffb300'))
    c.paint(Ring(cx, cy, R * 0.72, 3).mask(c), '#c97e00', 0.8)
    P = Poly(star_points(cx, cy + 1, R * 0.45, R * 0.2, n=5))
    c.paint(P.mask(c), '#e39400')
    c.paint(Ellipse(cx - R * 0.4, cy - R * 0.45, R * 0.28, R * 0.14, -35).mask(c), '#ffffff', 0.8)


def i_coin(c):
    coin_art(c, 64, 62, 50)


def i_star(c):
    gold_star(c, 64, 68, 58, outline=OUTLINE, ow=5)


def i_lock(c):
    shackle = Arc(64, 52, 26, 12, 0, 180) | Seg(38, 52, 38, 66, 6) | Seg(90, 52, 90, 66, 6)
    c.paint(shackle.mask(c, grow=4.5), OUTLINE)
    c.paint(shackle.mask(c), vgrad(c, 20, 70, '#f0eefa', '#8e8ba8'))
    filled(c, RRect(24, 60, 104, 118, 14), '#ffd84a', '#e08a00')
    hole = Circle(64, 82, 8) | Seg(64, 84, 64, 100, 4)
    c.paint(hole.mask(c), OUTLINE)


def gear(cx, cy, R, teeth=8, depth=0.2, hole=0.36):
    def d(X, Y):
        x, y = X - cx, Y - cy
        rho = np.hypot(x, y)
        a = np.arctan2(y, x) * teeth / (2 * math.pi)
        f = np.abs(((a % 1.0) - 0.5)) * 2  # 0 mid-gap, 1 mid-tooth
        rr = R * (1 - depth) + R * depth * smoothstep(0.35, 0.55, f)
        return np.maximum(rho - rr, -(rho - R * hole)) * 0.9
    return Fn(d)


def i_settings(c):
    filled(c, gear(64, 64, 56), '#f4f2ff', '#a7a3c4')
    c.paint(Ring(64, 64, 28, 4).mask(c), '#8e8ba8', 0.6)


def i_close(c):
    filled(c, Circle(64, 64, 56), '#ff7a7a', '#d0142e')
    x = Seg(42, 42, 86, 86, 9) | Seg(86, 42, 42, 86, 9)
    glyph(c, x, ow=3)


def arrow(direction):
    pts = [(20, 64), (62, 20), (62, 46), (108, 46), (108, 82), (62, 82), (62, 108)]
    if direction > 0:
        pts = [(128 - x, y) for x, y in pts]
    return Poly(pts)


def i_arrow_left(c):
    filled(c, arrow(-1), '#fff07a', '#ffb300')


def i_arrow_right(c):
    filled(c, arrow(1), '#fff07a', '#ffb300')


def i_play(c):
    filled(c, Circle(64, 64, 56), '#8cf06a', '#22a23a')
    glyph(c, Poly([(50, 36), (92, 64), (50, 92)]), ow=3)


def i_music(c):
    note = (Ellipse(40, 94, 15, 11, -20) | Ellipse(90, 84, 15, 11, -20) | Seg(52, 90, 52, 30, 5)
            | Seg(102, 80, 102, 20, 5) | Poly([(48, 26), (106, 14), (106, 32), (48, 44)]))
    filled(c, note, '#ffffff', '#d9d2f5', gloss=0)


def speaker():
    return Poly([(16, 48), (40, 48), (68, 22), (68, 106), (40, 80), (16, 80)])


def i_sound(c):
    waves = Arc(66, 64, 22, 9, -45, 45) | Arc(66, 64, 42, 9, -45, 45)
    c.paint(waves.mask(c, grow=4.5), OUTLINE)
    c.paint(waves.mask(c), '#ffffff')
    glyph(c, speaker())


def i_vibrate(c):
    ph = RRect(42, 16, 86, 112, 10)
    filled(c, ph, '#ffffff', '#d9d2f5', gloss=0)
    c.paint(RRect(48, 26, 80, 96, 4).mask(c), '#6a5ad8')
    c.paint(Circle(64, 104, 3.5).mask(c), OUTLINE)
    for sx in (-1, 1):
        z = [(64 + sx * 30, 36), (64 + sx * 38, 48), (64 + sx * 30, 60), (64 + sx * 38, 72), (64 + sx * 30, 84),
             (64 + sx * 38, 96)]
        lines = Union(*[Seg(ax, ay, bx, by, 3.5) for (ax, ay), (bx, by) in zip(z, z[1:])])
        c.paint(lines.mask(c, grow=3.5), OUTLINE)
        c.paint(lines.mask(c), '#ffffff')


def i_booster_single(c):
    handle = RRect(58, 40, 72, 122, 6, angle=-40)
    filled(c, handle, '#e0a060', '#9a5a20', ow=4.5)
    # rotate the head about the same pivot as the handle so they stay joined
    head_pts = rotate_pts([(28, 30), (100, 30), (100, 60), (28, 60)], 64, 64, -40)
    head = Poly(head_pts)
    filled(c, head, '#f0eefa', '#7d7a98', ow=4.5)
    face = Poly(rotate_pts([(28, 30), (40, 30), (40, 60), (28, 60)], 64, 64, -40))
    c.paint(face.mask(c), '#5d5a78', 0.8)


def i_booster_bomb(c):
    bomb_art(c, 58, 72, 44)


def i_booster_rocket(c):
    rocket_art(c, 64, 64, 118, angle=-45)


def i_booster_swap(c):
    a1 = Arc(64, 64, 36, 13, 30, 160)
    a2 = Arc(64, 64, 36, 13, 210, 340)
    for arc, hd, top, bot in ((a1, Poly([(14, 56), (46, 56), (30, 82)]), '#7fd0ff', '#2f7dea'),
                              (a2, Poly([(114, 72), (82, 72), (98, 46)]), '#ffb36a', '#ff6a1f')):
        s = arc | hd
        filled(c, s, top, bot, ow=4.5, gloss=0.2)


def i_plus(c):
    filled(c, Circle(64, 64, 56), '#8cf06a', '#22a23a')
    p = Seg(64, 36, 64, 92, 10) | Seg(36, 64, 92, 64, 10)
    glyph(c, p, ow=3)


def i_check(c):
    t = Seg(22, 66, 50, 94, 11) | Seg(50, 94, 106, 32, 11)
    filled(c, t, '#9cff6a', '#22a23a', ow=5)


def i_home(c):
    roof = Poly([(10, 62), (64, 14), (118, 62), (104, 72), (64, 36), (24, 72)])
    body = Poly([(28, 60), (64, 30), (100, 60), (100, 114), (28, 114)])
    filled(c, body, '#fff5d8', '#e6cfa0')
    c.paint(RRect(54, 78, 74, 114, 4).mask(c), '#9a5a20')
    filled(c, roof, '#ff7a6a', '#d0142e', ow=4.5)
    c.paint(RRect(84, 20, 98, 46, 2).mask(c, grow=4), OUTLINE)
    c.paint(RRect(84, 20, 98, 46, 2).mask(c), '#d0142e')
    filled(c, roof, '#ff7a6a', '#d0142e', ow=4.5)


def i_retry(c):
    a = Arc(64, 66, 38, 16, -200, 80)
    filled(c, a | Poly([(56, 6), (56, 50), (82, 28)]), '#ffffff', '#d9d2f5', gloss=0)


def i_pause(c):
    filled(c, RRect(30, 24, 54, 104, 8) | RRect(74, 24, 98, 104, 8), '#ffffff', '#d9d2f5', gloss=0)


def i_video(c):
    filled(c, RRect(10, 20, 118, 96, 14), '#7a5cf0', '#3a2aa8')
    c.paint(RRect(20, 30, 108, 86, 8).mask(c), vgrad(c, 30, 86, '#4e6cff', '#1d2a80'))
    c.paint(RRect(48, 96, 80, 110, 3).mask(c, grow=4), OUTLINE)
    c.paint(RRect(48, 96, 80, 110, 3).mask(c), '#5a48c8')
    c.paint(RRect(34, 106, 94, 116, 4).mask(c, grow=4), OUTLINE)
    c.paint(RRect(34, 106, 94, 116, 4).mask(c), '#7a5cf0')
    tri = Poly([(54, 40), (84, 58), (54, 76)])
    c.paint(tri.mask(c, grow=3), OUTLINE)
    c.paint(tri.mask(c), '#ffe14a')


def i_chest(c):
    lid = RRect(12, 22, 116, 62, 22)
    box = RRect(12, 52, 116, 114, 8)
    filled(c, box, '#c9823a', '#7a4214')
    filled(c, lid, '#e0a060', '#9a5a20')
    for x in (30, 98):
        band = RRect(x - 7, 24, x + 7, 112, 3)
        c.paint(band.mask(c, grow=2), OUTLINE)
        c.paint(band.mask(c), vgrad(c, 24, 112, '#fff07a', '#d08a00'))
    c.paint(RRect(12, 54, 116, 62, 2).mask(c), OUTLINE)
    lk = RRect(52, 50, 76, 78, 6)
    c.paint(lk.mask(c, grow=3), OUTLINE)
    c.paint(lk.mask(c), vgrad(c, 50, 78, '#fff07a', '#d08a00'))
    c.paint((Circle(64, 60, 4) | Seg(64, 62, 64, 70, 2)).mask(c), OUTLINE)


def i_piggy(c):
    body = Ellipse(62, 72, 50, 38)
    legs = Union(RRect(30, 96, 46, 118, 6), RRect(76, 96, 92, 118, 6))
    ear = Poly([(38, 40), (46, 16), (62, 38)])
    filled(c, legs, '#ff9cc0', '#e0608e', gloss=0)
    filled(c, ear, '#ff9cc0', '#e0608e', gloss=0)
    tail = Arc(114, 66, 7, 4, -90, 200)
    c.paint(tail.mask(c, grow=3.5), OUTLINE)
    c.paint(tail.mask(c), '#ff9cc0')
    filled(c, body, '#ffc4da', '#ff7aa8')
    snout = Ellipse(22, 78, 12, 15)
    filled(c, snout, '#ffb0cc', '#ff7aa8', ow=4, gloss=0)
    c.paint((Ellipse(19, 73, 2.5, 4) | Ellipse(19, 84, 2.5, 4)).mask(c), OUTLINE)
    c.paint(Circle(42, 60, 5).mask(c), OUTLINE)
    c.paint(Circle(40.5, 58.5, 1.6).mask(c), '#ffffff')
    c.paint(RRect(56, 38, 82, 45, 3).mask(c), OUTLINE)


def i_gift(c):
    box = RRect(18, 56, 110, 116, 8)
    lid = RRect(10, 40, 118, 62, 8)
    filled(c, box, '#ff7a8a', '#d0142e')
    filled(c, lid, '#ff9aa6', '#e8344a')
    rib = RRect(56, 40, 72, 116, 2)
    c.paint(rib.mask(c, grow=2), OUTLINE)
    c.paint(rib.mask(c), vgrad(c, 40, 116, '#fff07a', '#ffb300'))
    bow = Ellipse(46, 28, 18, 11, 25) | Ellipse(82, 28, 18, 11, -25)
    filled(c, bow, '#fff07a', '#ffb300', ow=4.5, gloss=0)
    c.paint(Circle(64, 36, 8).mask(c, grow=4), OUTLINE)
    c.paint(Circle(64, 36, 8).mask(c), '#ffc400')


def i_shop(c):
    body = RRect(18, 52, 110, 116, 6)
    filled(c, body, '#fff5d8', '#e6cfa0')
    door = RRect(30, 70, 58, 116, 4)
    c.paint(door.mask(c, grow=3), OUTLINE)
    c.paint(door.mask(c), '#4e6cff')
    win = RRect(68, 70, 100, 96, 4)
    c.paint(win.mask(c, grow=3), OUTLINE)
    c.paint(win.mask(c), vgrad(c, 70, 96, '#bff0ff', '#7fd0ff'))
    # striped awning with scalloped edge
    aw = RRect(10, 22, 118, 54, 8)
    c.paint(aw.mask(c, grow=4.5), OUTLINE)
    scal = Union(*[Circle(19 + 18 * i, 54, 9) for i in range(6)])
    c.paint(scal.mask(c, grow=4.5), OUTLINE)
    stripes = (np.floor((c.X - 10) / 18) % 2 == 0).astype(np.float32)
    m = np.maximum(aw.mask(c), scal.mask(c))
    c.paint(m, '#ffffff')
    c.paint(m * stripes, '#e8344a')
    c.paint(aw.mask(c, grow=-3) * (c.Y < 34), '#ffffff', 0.3)


ICONS = {
    'heart': i_heart, 'coin': i_coin, 'star': i_star, 'lock': i_lock, 'settings': i_settings,
    'close': i_close, 'arrow_left': i_arrow_left, 'arrow_right': i_arrow_right, 'play': i_play,
    'music': i_music, 'sound': i_sound, 'vibrate': i_vibrate, 'booster_single': i_booster_single,
    'booster_bomb': i_booster_bomb, 'booster_rocket': i_booster_rocket, 'booster_swap': i_booster_swap,
    'plus': i_plus, 'check': i_check, 'home': i_home, 'retry': i_retry, 'pause': i_pause,
    'video': i_video, 'chest': i_chest, 'piggy': i_piggy, 'gift': i_gift, 'shop': i_shop,
}


def icon(name, size=128):
    c = Canvas(size, size)
    ICONS[name](c)
    return c.image()


# ---------------------------------------------------------------- level-target tiles

def target(name, size=128):
    """Target tiles are shown small, so each gets a dark ring that separates it from the panel."""
    c = Canvas(size, size)
    cx = cy = size / 2
    if name == 'ice':
        c.paint(RRect(10, 10, size - 10, size - 10, 22).mask(c, grow=4), OUTLINE)
        c.paint(RRect(10, 10, size - 10, size - 10, 22).mask(c), vgrad(c, 10, size - 10, '#bfe9ff', '#4aa6e0'))
        img = ice(1, 160).resize((size - 12, size - 12), 1)
        c.paste(img, 6, 6)
        return c.image()
    c.paint(Circle(cx, cy, size * 0.45).mask(c, grow=3), OUTLINE)
    img = ball(size, 'lightning' if name == 'thunder' else name, radius_frac=0.45)
    c.paste(img, 0, 0)
    return c.image()


TARGETS = ['blue', 'green', 'red', 'yellow', 'any', 'thunder', 'ice']


def all_ui():
    out = {'UI/panel': panel(False), 'UI/panel_dark': panel(True)}
    for n in ['green', 'blue', 'red', 'yellow', 'grey']:
        out['UI/button_' + n] = button(n)
    out['UI/bar_bg'] = bar(False)
    out['UI/bar_fill'] = bar(True)
    out['UI/circle'] = circle()
    out['UI/loading'] = loading()
    for n in ICONS:
        out['UI/' + n] = icon(n)
    for n in TARGETS:
        out['Target/' + n] = target(n)
    return out
